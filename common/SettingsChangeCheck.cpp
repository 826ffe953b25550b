// CheckSettingsChanged: the option controls against the stored values. Most comparisons follow
// from the schema; the few with conditions of their own are spelled out below. Every
// comparison runs, so any failure (a box that is not a number) ends the check, whatever else
// differs.

#include "common/Settings.h"

#include "common/AppState.h"
#include "common/FileTests.h"
#include "common/PasswordHash.h"
#include "common/SettingsCodec.h"
#include "common/SettingsRowWriter.h"
#include "common/SettingsSchema.h"
#include "common/SettingsStore.h"

#include <QSet>

using namespace SettingsSchema;

namespace {

// differs stays true once any comparison notes a difference; failure keeps only the first
// description, so the message names the earliest failing comparison.
struct Outcome {
    bool differs = false;
    QString failure;
    void note(bool difference) { differs = differs || difference; }
    void fail(const QString &description)
    {
        if (failure.isEmpty())
            failure = description;
    }
};

OptionControl &c(const QString &name) { return settings().model().c(name); }

// Keys not compared through the schema: compared with conditions below, or not at all.
const QSet<QString> &specialKeys()
{
    // These keys skip the generic comparison unless their row is in the Scripts block, where
    // compareSchema's own test decides.
    static const QSet<QString> keys{QStringLiteral("Language"), QStringLiteral("Language_Index"),
                                    QStringLiteral("usesecondip"), QStringLiteral("manusecondip"),
                                    QStringLiteral("secondip"), QStringLiteral("SavePath"),
                                    QStringLiteral("fontheight"), QStringLiteral("list"),
                                    QStringLiteral("adult")};
    return keys;
}

int strictBox(const Row &row, Outcome &out)
{
    // A box that is not strictly a number records a failure; the 0 returned lets the comparison
    // finish, but the failure ends the whole check.
    const auto v = SettingsCodec::strict(c(row.control).text());
    if (!v) {
        out.fail(QStringLiteral("Type mismatch"));
        return 0;
    }
    return int(*v);
}

bool rowDiffers(const Row &row, Outcome &out)
{
    SettingsMirror &m = settings().mirror;
    if (row.width == Width::Text) {
        // A row without a stored accessor is never counted as changed.
        if (!row.storedText)
            return false;
        const QString box = c(row.control).text();
        // The file holds a gate password's hash, and an empty box keeps it.
        if (row.hashed)
            return PasswordHash::boxChanges(row.storedText(m), box);
        return box != row.storedText(m);
    }
    if (!row.stored)
        return false;
    const int stored = row.stored(m);
    switch (row.source) {
    // An edit twin compares the mirror's edit copy, not a control.
    case Source::EditTwin: return row.edit(m) != stored;
    case Source::Tick0: return (c(row.control).isTicked(0) ? 1 : 0) != stored;
    case Source::Tick1: return (c(row.control).isTicked(1) ? 1 : 0) != stored;
    case Source::LastTicked: return c(row.control).lastTicked() != stored;
    // The box text must equal the decimal form exactly, so "07" against 7 counts as a change.
    case Source::LenientText: return c(row.control).text() != QString::number(stored);
    case Source::Control: break;
    }
    switch (row.encoding) {
    case Encoding::Check:
    case Encoding::Slider: return c(row.control).value() != stored;
    // A row whose stored choice the writer keeps never counts as changed.
    case Encoding::Index: return !SettingsRowWriter::keepsStoredChoice(row) && c(row.control).listIndex() != stored;
    case Encoding::Typed: return strictBox(row, out) != stored;
    case Encoding::Colour: return int(c(row.control).fillColor()) != stored;
    default: return false;
    }
}

void compareSchema(Outcome &out)
{
    const bool scriptsShowing = c(QStringLiteral("Frame_Script")).isVisible();
    for (const Row &row : rows()) {
        if (specialKeys().contains(row.key) && row.block != Block::Scripts)
            continue;
        // Scripts rows are compared only while the script page is showing; list and adult are
        // skipped there because compareListingOptions checks the listing buttons instead.
        if (row.block == Block::Scripts && (!scriptsShowing || row.key == QLatin1String("list") || row.key == QLatin1String("adult")))
            continue;
        out.note(rowDiffers(row, out));
    }
}

void compareSecondAddress(Outcome &out)
{
    const SettingsMirror &m = settings().mirror;
    // A difference in the second-address tick is ignored while the second address is being looked
    // up.
    out.note(c(QStringLiteral("chksecondip")).intValue() != m.UseSecondIp && !app().flags.SecondIpLookup);
    // Each radio button counts when it is set against the stored choice; the typed address matters
    // only in manual mode.
    out.note(c(QStringLiteral("getip2(0)")).intValue() == 1 && m.ManualSecondIp == 1);
    out.note(c(QStringLiteral("getip2(1)")).intValue() == 1 && m.ManualSecondIp == 0);
    out.note(c(QStringLiteral("txtip")).text() != m.SecondIp && m.ManualSecondIp == 1);
    out.note(c(QStringLiteral("Combo_Sprache")).text() != app().LanguageName);
    const QString path = c(QStringLiteral("txtsavepath")).text();
    // The stored path may end with a slash the box lacks: "/pics" against "/pics/" is no change.
    out.note(path != m.SavePath && path + u'/' != m.SavePath);
}

void compareEffects(Outcome &out)
{
    const SettingsMirror &m = settings().mirror;
    // Entry 0 is skipped, and the loop stops at the shortest table, so entries missing from either
    // table are not compared.
    for (int n = 1; n <= m.EffectCount && n < m.EffectTable.size() && n < m.EffectTableEdit.size(); ++n) {
        const EffectDef &edit = m.EffectTableEdit.at(n);
        const EffectDef &saved = m.EffectTable.at(n);
        out.note(edit.enabled != saved.enabled);
        for (int p = 1; p < edit.params.size() && p < saved.params.size(); ++p)
            out.note(edit.params.at(p).value != saved.params.at(p).value);
    }
}

void compareListingOptions(Outcome &out)
{
    const SettingsMirror &m = settings().mirror;
    for (const auto &[array, index] : {std::pair{QStringLiteral("highend_listing"), m.ListingPromote},
                                       std::pair{QStringLiteral("highend_p18"), m.ListingAdult}}) {
        // Builds element names such as "highend_listing(2)"; the button of the stored index not
        // being set counts as a change.
        OptionControl *button = settings().model().find(QStringLiteral("%1(%2)").arg(array).arg(index));
        if (!button)
            out.fail(QStringLiteral("Control array element '%1' doesn't exist").arg(index));
        else
            out.note(button->intValue() != 1);
    }
}

Outcome compareAll()
{
    Outcome out;
    compareSchema(out);
    compareSecondAddress(out);
    compareEffects(out);
    if (c(QStringLiteral("Frame_Script")).isVisible())
        compareListingOptions(out);
    return out;
}

} // namespace

void CheckSettingsChanged()
{
    if (!FileExists(app().IniFile))
        return;
    // While the overlay page is showing, the preview is suppressed and unloaded before comparing.
    if (c(QStringLiteral("Frame_Overlay")).isVisible()) {
        app().flags.PreviewSuppressed = true;
        settings().hooks.unloadPreview();
    }
    const Outcome out = compareAll();
    // After a failure no save question is asked; the error is shown only when ShowMessages is 1.
    if (!out.failure.isEmpty()) {
        if (settings().mirror.ShowMessages == 1)
            app().prompts().ask(QStringLiteral("error: ") + out.failure, PromptButtons::Ok);
        return;
    }
    if (!out.differs)
        return;
    const PromptAnswer answer = app().prompts().ask(settings().texts.text(QStringLiteral("main"), QStringLiteral("Message1")),
                                                    PromptButtons::YesNo, PromptIcon::Question,
                                                    QStringLiteral("Corvala J9"));
    // Only Yes forces a save of every block; any other answer, including the default No from
    // ScriptedPrompts, reloads and drops the edits.
    if (answer == PromptAnswer::Yes)
        SaveSettings(true);
    else
        LoadSettings();
}
