/*
 * Turns the options model and the stored settings into lists of text lines, one per control,
 * schema row and effect, so a test can compare two loads as two string lists. The lines follow the
 * model's names and the schema's row order, so two snapshots line up entry by entry.
 */
#pragma once
// Text pictures of the options model and the stored values, for comparing two loads.

#include "common/AppState.h"
#include "common/SettingsSchema.h"
#include "common/SettingsStore.h"

#include <QStringList>

inline QString controlSnapshot(const OptionControl &c)
{
    QStringList ticks;
    for (int i = 0; i < c.count(); ++i)
        ticks << (c.isTicked(i) ? QStringLiteral("x") : QStringLiteral("-"));
    return QStringLiteral("%1 v=%2 t=[%3] i=%4 ticks=%5 fill=%6 en=%7 vis=%8 cap=[%9] items=%10")
        .arg(c.name())
        .arg(c.value())
        .arg(c.text())
        .arg(c.listIndex())
        .arg(ticks.join(QString()))
        .arg(c.fillColor())
        .arg(c.isEnabled())
        .arg(c.isVisible())
        .arg(c.caption())
        .arg(c.items().join(u'|'));
}

inline QStringList modelSnapshot()
{
    QStringList out;
    OptionsModel &m = settings().model();
    for (const QString &name : m.names())
        out << controlSnapshot(m.c(name));
    return out;
}

inline QStringList mirrorSnapshot()
{
    QStringList out;
    SettingsMirror &m = settings().mirror;
    for (const SettingsSchema::Row &r : SettingsSchema::rows()) {
        QString line = r.section + u'/' + r.key + u'=';
        // A row can have a text form, a numeric form, both or neither, and each form present is
        // appended in turn.
        if (r.storedText)
            line += r.storedText(m);
        if (r.stored)
            line += QString::number(r.stored(m));
        if (r.edit)
            line += QStringLiteral(" edit=") + QString::number(r.edit(m));
        out << line;
    }
    for (int n = 1; n <= m.EffectCount; ++n) {
        // Each effect is listed twice, once from the live table and once from its edit copy, with
        // params counted from 1.
        for (const EffectTableType *t : {&m.EffectTable, &m.EffectTableEdit}) {
            const EffectDef &d = t->at(n);
            QString line = QStringLiteral("effect %1 %2 on=%3").arg(n).arg(d.caption).arg(d.enabled);
            for (int p = 1; p <= d.paramCount; ++p)
                line += QStringLiteral(" p%1=%2").arg(p).arg(d.params.at(p).value);
            out << line;
        }
    }
    // The language and the two knob angles come from app(), not from the schema, so they are added
    // separately.
    out << QStringLiteral("language=") + app().LanguageName << QStringLiteral("knobs=%1,%2").arg(app().JpegKnobAngle).arg(app().UserKnobAngle);
    return out;
}
