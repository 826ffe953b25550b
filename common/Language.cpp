/*
 * Loads the interface language. LoadLanguage reads the chosen language file once through
 * IniReading, puts its texts into settings().texts and onto the option controls, then builds the
 * effect table from the same file plus the values stored in the program's settings file. Order
 * matters: the frame captions come from texts read just before them, and slider captions are
 * rebuilt only after applyGenerally has stored the new file's generally entries. ListLanguages
 * fills the language list from the Language folder, and filePath turns a chosen name into a file
 * path, refusing names that are not one plain folder name.
 */
#include "common/Language.h"

#include "common/AppState.h"
#include "common/EventLog.h"
#include "common/IniFile.h"
#include "common/LanguageKeys.h"
#include "common/SettingsCodec.h"
#include "common/SettingsStore.h"
#include "common/Messages.h"

#include <QCollator>
#include <algorithm>
#include <QDir>
#include <QLocale>

namespace {

// A bad language file must not make the program build millions of effects.
constexpr int kMaxEffects = 100;
// Caps the parameters read for each effect, as kMaxEffects caps the effects.
constexpr int kMaxParams = 32;

// Five frame controls, captioned in LoadLanguage from the pic_menue keys framemenuecaption0 to
// framemenuecaption4, in this order.
const QString kFrames[] = {QStringLiteral("Frame_Cam"), QStringLiteral("Frame_Script"), QStringLiteral("Frame_Server"),
                           QStringLiteral("Frame_Overlay"), QStringLiteral("Frame_Help")};

// One reading of a settings-format file (the language file, Webcam.ini) for a whole load:
// nothing writes it meanwhile, and reading it key by key would look at the file again for each
// of its several hundred values.
class IniReading {
public:
    // There is one IniFile::load per file; a missing or refused file gives an empty document, so
    // every read from it is empty.
    explicit IniReading(const QString &path) : m_doc(IniFile::load(path)) {}
    QString read(const QString &section, const QString &key) const
    {
        return m_doc.value(section, key).value_or(QString());
    }

private:
    IniDocument m_doc;
};

void readInto(const IniReading &file, const QString &section, const QStringList &keys)
{
    // Every key is set, an empty text included, so a key the file lacks keeps no text from an
    // earlier language.
    for (const QString &key : keys)
        settings().texts.set(section, key, file.read(section, key));
}

QString fastLabelPart(const IniReading &file, const QString &key)
{
    QString t = file.read(QStringLiteral("Help"), key);
    // The file spells line breaks as the literal word vbCrLf. The match is case-sensitive:
    // "Line1vbCrLfLine2" becomes two lines, but "VBCRLF" stays as it is.
    t.replace(QStringLiteral("vbCrLf"), QStringLiteral("\r\n"), Qt::CaseSensitive);
    return t;
}

void applyGenerally(const IniReading &file)
{
    using Use = LanguageKeys::GenerallyKey::Use;
    OptionsModel &m = settings().model();
    for (const auto &g : LanguageKeys::generally()) {
        const QString v = file.read(QStringLiteral("generally"), g.key);
        switch (g.use) {
        case Use::Caption:
        case Use::TabCaption: m.c(g.control).setCaption(v); break;
        case Use::DefaultText: m.c(g.control).setText(v); break;
        // Fills only a control whose text is still empty, so text it already holds is kept.
        case Use::DefaultWhenEmpty:
            if (m.c(g.control).text().isEmpty())
                m.c(g.control).setText(SettingsCodec::crlfText(v));
            break;
        // A left position is applied only when the number parses and fits 32 bits; otherwise the
        // control keeps its place. LeftDecimal uses the strict parse and LeftLeading the lenient
        // one.
        case Use::LeftDecimal:
            if (const auto left = SettingsCodec::strict(v); left && SettingsCodec::fit32(*left))
                m.c(g.control).setLeftTwips(int(*left));
            break;
        case Use::LeftLeading:
            if (const auto left = SettingsCodec::fit32(SettingsCodec::lenient(v)))
                m.c(g.control).setLeftTwips(*left);
            break;
        // Stored under generally, the section UpdateSliderCaptions reads its unit texts from.
        case Use::UnitText: settings().texts.set(QStringLiteral("generally"), g.key, v); break;
        }
    }
}

int readBoundedCount(const IniReading &file, const QString &key, int limit)
{
    const long long n = SettingsCodec::lenient(file.read(QStringLiteral("OV"), key));
    // The count is clamped to 0..limit, so OVcount=250 gives 100 effects and a negative count
    // gives none.
    return int(qBound(0LL, n, static_cast<long long>(limit)));
}

int readInt32(const IniReading &file, const QString &key)
{
    // A number outside the 32-bit range reads as 0.
    return SettingsCodec::fit32(SettingsCodec::lenient(file.read(QStringLiteral("OV"), key))).value_or(0);
}

// Keys are built from both numbers: for effect 3, parameter 2, the caption is 3_OV_PC2 in the
// language file and the stored value is 3_OV_P_value2 in the settings file.
EffectParam readParam(const IniReading &languageFile, const IniReading &iniFile, int n, int p)
{
    const QString np = QString::number(n);
    const QString ps = QString::number(p);
    EffectParam param;
    param.caption = languageFile.read(QStringLiteral("OV"), np + QStringLiteral("_OV_PC") + ps);
    param.kind = languageFile.read(QStringLiteral("OV"), np + QStringLiteral("_OV_CV") + ps);
    param.minimum = readInt32(languageFile, np + QStringLiteral("_OV_Pmin") + ps);
    param.maximum = readInt32(languageFile, np + QStringLiteral("_OV_Pmax") + ps);
    param.defaultValue = readInt32(languageFile, np + QStringLiteral("_OV_Pdef") + ps);
    const QString stored = iniFile.read(QStringLiteral("OV"), np + QStringLiteral("_OV_P_value") + ps);
    // The default stands unless the settings file holds a value that parses and fits 32 bits.
    param.value = param.defaultValue;
    if (!stored.isEmpty()) {
        if (const auto v = SettingsCodec::fit32(SettingsCodec::lenient(stored)))
            param.value = *v;
    }
    // A hand-edited value beyond the parameter's range would reach the effect unchecked and
    // show on a slider that cannot hold it: it is brought to the nearer end. A parameter whose
    // language file gives no range keeps its value.
    if (param.minimum < param.maximum && (param.value < param.minimum || param.value > param.maximum)) {
        // Example: min 0, max 100 and stored 150 give 100, and the log line names the key, 150,
        // the range and 100.
        const double used = std::clamp(param.value, param.minimum, param.maximum);
        LogStatus(Messages::text("EffectValueOutside", "Webcam.ini [OV] %1=%2 is outside %3 to %4; %5 is used")
                      .arg(np + QStringLiteral("_OV_P_value") + ps)
                      .arg(param.value)
                      .arg(param.minimum)
                      .arg(param.maximum)
                      .arg(used));
        param.value = used;
    }
    return param;
}

} // namespace

namespace Language {

bool isSafeName(const QString &name)
{
    // The name is rejected when it is blank or holds a slash, a backslash, ".." or NUL. ".." is
    // matched anywhere, so "a..b" is refused too.
    return !name.trimmed().isEmpty() && !name.contains(u'/') && !name.contains(u'\\') && !name.contains(QStringLiteral(".."))
        && !name.contains(QChar(0));
}

QString filePath(const QString &appPath, const QString &name)
{
    // A refused name gives an empty path, which LoadLanguage logs and then reads from.
    if (!isSafeName(name))
        return {};
    return appPath + QStringLiteral("/Language/") + name + QStringLiteral("/language.ini");
}

EffectTableType buildEffectTable(const QString &languageFilePath, const QString &iniFilePath, int *effectCount)
{
    const IniReading languageFile(languageFilePath), iniFile(iniFilePath);
    const int count = readBoundedCount(languageFile, QStringLiteral("OVcount"), kMaxEffects);
    // Entry 0 stays unused so effect n sits at index n; params are sized paramCount + 1 for the
    // same reason.
    EffectTableType table(count + 1);
    for (int n = 1; n <= count; ++n) {
        const QString ns = QString::number(n);
        EffectDef &def = table[n];
        def.caption = languageFile.read(QStringLiteral("OV"), ns + QStringLiteral("_OV_C"));
        // Whether an effect is on comes from OVE<n> in the settings file; a value that does not
        // fit 16 bits gives 0.
        def.enabled = SettingsCodec::fit16(SettingsCodec::lenient(iniFile.read(QStringLiteral("OV"), QStringLiteral("OVE") + ns)))
                          .value_or(0);
        def.paramCount = readBoundedCount(languageFile, ns + QStringLiteral("_OV_P"), kMaxParams);
        def.params.resize(def.paramCount + 1);
        for (int p = 1; p <= def.paramCount; ++p)
            def.params[p] = readParam(languageFile, iniFile, n, p);
    }
    // effectCount may be null when only the table is wanted.
    if (effectCount)
        *effectCount = count;
    return table;
}

} // namespace Language

void ListLanguages()
{
    OptionControl &list = settings().model().c(QStringLiteral("Combo_Sprache"));
    list.clear();
    const QDir dir(app().AppPath + QStringLiteral("/Language"));
    // Hidden and system entries are listed, and then every name starting with "." is dropped, as
    // FileTests treats such names as hidden. Files are kept as well as folders.
    QStringList names = dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    names.erase(std::remove_if(names.begin(), names.end(), [](const QString &n) { return n.startsWith(u'.'); }),
                names.end());
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    // Names are compared case-insensitively, and plain comparison decides only between names the
    // collator finds equal, so "English" always comes before "english".
    std::sort(names.begin(), names.end(), [&collator](const QString &a, const QString &b) {
        const int r = collator.compare(a, b);
        return r != 0 ? r < 0 : a < b;
    });
    for (const QString &n : names)
        list.addItem(n);
}

void LoadLanguage()
{
    SettingsStore &s = settings();
    const QString name = app().LanguageName;
    const QString file = Language::filePath(app().AppPath, name);
    // Only a refused non-empty name is logged; an empty name is not.
    if (file.isEmpty() && !name.isEmpty())
        LogStatus(Messages::text("LanguageRefused", "language name refused: %1").arg(name));
    // Cleared first so the previous language's texts do not outlive this load.
    s.texts.clear();
    const IniReading texts(file);
    readInto(texts, QStringLiteral("pic_menue"), LanguageKeys::picMenue());
    readInto(texts, QStringLiteral("main"), LanguageKeys::mainTexts());
    readInto(texts, QStringLiteral("registration"), {QStringLiteral("Fehler1")});
    readInto(texts, QStringLiteral("Help"), LanguageKeys::helpHoverTexts());
    const QString fast = fastLabelPart(texts, QStringLiteral("fast_label"));
    // The two halves are joined with nothing between them; any break must come from vbCrLf in the
    // file.
    s.model().c(QStringLiteral("fast_label")).setCaption(fast + fastLabelPart(texts, QStringLiteral("fast_label2")));
    // This must follow the pic_menue read above, because the captions are taken from those stored
    // texts.
    for (int i = 0; i < 5; ++i)
        s.model().c(kFrames[i]).setCaption(s.texts.text(QStringLiteral("pic_menue"), QStringLiteral("framemenuecaption%1").arg(i)));
    applyGenerally(texts);
    // Runs after applyGenerally so the captions use the new file's generally texts.
    UpdateSliderCaptions();
    readInto(texts, QStringLiteral("Menue"), {QStringLiteral("Open"), QStringLiteral("Imagoria")});
    readInto(texts, QStringLiteral("Tray_Popup"), {QStringLiteral("Info")});
    readInto(texts, QStringLiteral("Program"), LanguageKeys::program());
    readInto(texts, QStringLiteral("Program"), LanguageKeys::pageCaptionKeys());
    readInto(texts, QStringLiteral("Messages"), LanguageKeys::messages());
    s.texts.PicOverlayCaption = texts.read(QStringLiteral("OV"), QStringLiteral("ovpic_cap"));
    s.texts.TextOverlayCaption = texts.read(QStringLiteral("OV"), QStringLiteral("ovtxt_cap"));
    // Names and ranges come from the language file, and the stored values and enabled flags come
    // from app().IniFile.
    s.mirror.EffectTable = Language::buildEffectTable(file, app().IniFile, &s.mirror.EffectCount);
    // Copy-on-write at every level: a change to the edited table never reaches the saved one.
    s.mirror.EffectTableEdit = s.mirror.EffectTable;
    s.model().announceLanguage();
}

void UpdateSliderCaptions()
{
    SettingsStore &s = settings();
    OptionsModel &m = s.model();
    // Only the first character of the locale's decimal point is used.
    const QChar point = QLocale::system().decimalPoint().at(0);
    auto caption = [&](const char *label, const char *unitKey, const char *slider, const QString &suffix) {
        QString number = SettingsCodec::decimalText(m.c(QLatin1String(slider)).value());
        // Example: with a comma decimal point, "2.5" from decimalText becomes "2,5", and the label
        // reads the unit text, a space, then 2,5.
        number.replace(u'.', point);
        m.c(QLatin1String(label))
            .setCaption(s.texts.text(QStringLiteral("generally"), QLatin1String(unitKey)) + u' ' + number + suffix);
    };
    caption("slider_value_pics", "slider_value_pics", "Slider_Pic_Puffer", QString());
    caption("slider_value_min", "slider_value_min", "Slider_Min_Puffer", QString());
    caption("slider_value_max", "slider_value_max", "Slider_Max_Puffer", QString());
    // Only the motion slider's caption ends in " %".
    caption("Slider_value_Pic_Bewegung", "slider_value_Pic_Bewegung", "Slider_Pic_Bewegung", QStringLiteral(" %"));
}
