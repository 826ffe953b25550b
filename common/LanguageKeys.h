#pragma once
// Every section and key the program reads from a language file, in reading order. The loader
// walks these lists, and a test checks that both shipped language files define every key here,
// so a text cannot go missing in one language unnoticed.

#include <QString>
#include <QStringList>
#include <QVector>

namespace LanguageKeys {

struct GenerallyKey {
    QString key;      // the [generally] key
    QString control;  // the control whose caption (or text) it sets; empty for unit texts
    enum class Use { Caption, DefaultText, DefaultWhenEmpty, LeftDecimal, LeftLeading, TabCaption, UnitText } use;
};

QStringList picMenue();          // menuecaption0, framemenuecaption0, ... 4
QStringList mainTexts();         // Fehler1..4, Fehler7..25, Fehler28, Message1, 3, 4, 5
QStringList help();              // the 81 hover texts, then fast_label and fast_label2
QStringList helpHoverTexts();    // help() without the last two
const QVector<GenerallyKey> &generally();
QStringList wizard();            // captions of the set-up wizard
QStringList ovFixed();           // ovpic_cap, ovtxt_cap, OVcount
QStringList program();           // [Program]: the texts the program shows beyond the option pages
// [Messages]: the program's own event-log lines and status texts (common/Messages.h).
QStringList messages();
// Controls of the option pages whose caption [generally] does not carry; each has the key
// pageCaptionKey(control) in [Program].
QStringList pageCaptions();
QString pageCaptionKey(const QString &control); // "caption.<control>"
QStringList pageCaptionKeys();                   // pageCaptionKey of every pageCaptions() entry
// Keys of one effect in the [OV] section, for a parameter count.
QStringList ovEffect(int effect, int paramCount);

// (section, key) pairs of every fixed key, in reading order; [OV] effects not included.
QVector<QPair<QString, QString>> allFixed();

} // namespace LanguageKeys
