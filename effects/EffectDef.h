#pragma once
// One image effect as the language file defines it and the settings store its values:
// `EffectTable` holds the saved effects, `EffectTableEdit` the ones being edited. Effects are
// numbered 1..14 by their position; index 0 of a table is unused.

#include <QString>
#include <QVector>

struct EffectParam {
    QString caption;
    QString kind;        // "slider" or "check"
    double minimum = 0;
    double maximum = 0;
    double defaultValue = 0;
    double value = 0;
};

struct EffectDef {
    QString caption;
    int enabled = 0;                // runs only when exactly 1
    int paramCount = 0;
    QVector<EffectParam> params;    // 1-based: params[0] unused
};

using EffectTableType = QVector<EffectDef>;  // 1-based: [0] unused, [1]..[14]
