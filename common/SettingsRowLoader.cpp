#include "common/SettingsRowLoader.h"

#include "common/AppState.h"
#include "common/EventLog.h"
#include "common/Ini.h"
#include "common/IniFile.h"
#include "common/SettingsCodec.h"
#include "common/SettingsStore.h"
#include "common/Numbers.h"
#include "common/Messages.h"

using namespace SettingsSchema;

namespace SettingsRowLoader {

namespace {

// Choosing a list entry by its text: every equal entry in turn, so the last one stays chosen;
// with no equal entry the list keeps its choice.
void chooseByText(OptionControl &list, const QString &text)
{
    if (list.text() == text)
        return;
    for (int i = 0; i < list.count(); ++i) {
        if (list.items().at(i) == text)
            list.setListIndex(i);
    }
}

void setControlNumber(const Row &row, int v)
{
    OptionsModel &m = settings().model();
    switch (row.encoding) {
    case Encoding::Check:
        // A check box holds 0 or 1; any other number cannot be set and leaves it as it is.
        if (row.source == Source::Control && (v == 0 || v == 1) && m.c(row.control).intValue() != v)
            m.c(row.control).setValue(v);
        break;
    case Encoding::Slider:
        if (m.c(row.control).value() != v)
            m.c(row.control).setValue(v);
        break;
    case Encoding::Index:
        if (m.c(row.control).listIndex() != v)
            m.c(row.control).setListIndex(v);
        break;
    case Encoding::Pair:
        if (OptionControl *button = m.find(QStringLiteral("%1(%2)").arg(row.control).arg(v)); button && button->intValue() != 1)
            button->setValue(1);
        break;
    case Encoding::Typed:
        if (m.c(row.control).kind() == OptionControl::Kind::ComboBox)
            chooseByText(m.c(row.control), QString::number(v));
        else
            m.c(row.control).setText(QString::number(v));
        break;
    case Encoding::Number:
        if (row.source == Source::LenientText)
            m.c(row.control).setText(QString::number(v));
        break;
    case Encoding::Colour:
        m.c(row.control).setFillColor(uint32_t(v));
        break;
    default: break;
    }
}

void loadText(const Row &row, const QString &text)
{
    if (!row.storedText)
        return;
    const QString v = row.encoding == Encoding::LineBreaks ? SettingsCodec::decodeLineBreaks(text) : text;
    row.storedText(settings().mirror) = v;
    OptionControl &ctl = settings().model().c(row.control);
    if (ctl.kind() == OptionControl::Kind::ComboBox && row.key != QLatin1String("rasconnection"))
        chooseByText(ctl, v);
    else if (ctl.text() != v)
        ctl.setText(v);
}

// A number outside its control's range is brought to the nearer bound, with one line in the
// event log: a hand-edited buffer size of -5 or 32767, or a negative capture interval, would
// otherwise leave the server without a picture, starve the computer, or spin the capture.
long long clampToRange(const Row &row, long long v, const QString &text)
{
    if (row.rangeControl.isEmpty())
        return v;
    const OptionControl &range = settings().model().c(row.rangeControl);
    const long long low = j9::roundToInt(range.minimum());
    const long long high = j9::roundToInt(range.maximum());
    if (v >= low && v <= high)
        return v;
    const long long used = row.outsideValue ? *row.outsideValue : v < low ? low : high;
    LogStatus(Messages::text("ValueOutside", "Webcam.ini [%1] %2=%3 is outside %4 to %5; %6 is used")
                  .arg(row.section, row.key, text.trimmed())
                  .arg(low)
                  .arg(high)
                  .arg(used));
    return used;
}

} // namespace

QString read(const QString &section, const QString &key)
{
    const std::optional<IniDocument> &kept = settings().refusedFileValues;
    if (kept && IniFile::isRefused(app().IniFile))
        return kept->value(section, key).value_or(QString());
    return ReadIni(app().IniFile, section, key);
}

std::optional<int> fitWidth(const Row &row, long long v)
{
    return row.width == Width::W32 ? SettingsCodec::fit32(v) : SettingsCodec::fit16(v);
}

QString loadRow(const Row &row)
{
    const QString raw = read(row.section, row.key);
    QString text = raw;
    if (text.isEmpty())
        text = row.emptyDefault;
    if (text.isEmpty())
        return raw;
    if (row.width == Width::Text) {
        loadText(row, text);
        return raw;
    }
    std::optional<long long> number;
    if (row.encoding == Encoding::Colour)
        number = SettingsCodec::strict(text);
    else
        number = SettingsCodec::lenient(text);
    if (!number)
        return raw;
    const std::optional<int> v = fitWidth(row, clampToRange(row, *number, text));
    if (!v)
        return raw;
    row.stored(settings().mirror) = *v;
    if (row.edit)
        row.edit(settings().mirror) = *v;
    if (!row.control.isEmpty())
        setControlNumber(row, *v);
    return raw;
}

QString load(const QString &section, const QString &key)
{
    const Row *row = find(section, key);
    Q_ASSERT(row);
    return row ? loadRow(*row) : QString();
}

} // namespace SettingsRowLoader
