/*
 * Builds the settings schema: one table of rows, each tying a Webcam.ini section and key to an
 * encoding, an option control and an accessor into SettingsMirror. Builder carries a current block
 * and section, so each group function sets them first and every row it adds inherits them;
 * cameraRows sets no section, so its rows take the "Options" left by serverRows, which must run
 * before it. rows() builds the table on its first call, in the order server, camera, scripts,
 * overlay, and the save loops walk it in that order. find looks a row up by section and key,
 * ignoring case.
 */
#include "common/SettingsSchema.h"

namespace SettingsSchema {

namespace {

// Capture-less lambdas that return a reference to one mirror field, so a row can read and write
// its stored value in whichever SettingsMirror it is handed.
#define INT(f) [](SettingsMirror &m) -> int & { return m.f; }
#define TXT(f) [](SettingsMirror &m) -> QString & { return m.f; }

struct Builder {
    QVector<Row> rows;
    Block block = Block::Server;
    QString section;

    // The returned reference points into the vector and holds only until the next append, so
    // callers set their extra fields before adding another row.
    Row &add(const QString &key, Encoding e, const QString &control)
    {
        Row r;
        r.block = block;
        r.section = section;
        r.key = key;
        r.encoding = e;
        r.control = control;
        rows.append(r);
        return rows.last();
    }
    Row &check(const QString &key, const QString &control, IntRef stored, Width w = Width::W16)
    {
        Row &r = add(key, Encoding::Check, control);
        r.stored = stored;
        r.width = w;
        return r;
    }
    // A slider row takes its own control as range control, so loading brings the file's number to
    // the slider's nearer bound; other encodings are clamped only where a range control is set by
    // hand (the port, txt_alpha).
    Row &number(const QString &key, Encoding e, const QString &control, IntRef stored, Width w = Width::W16)
    {
        Row &r = add(key, e, control);
        r.stored = stored;
        r.width = w;
        if (e == Encoding::Slider)
            r.rangeControl = control;
        return r;
    }
    // Width::Text makes loadRow hand the text to loadText instead of parsing a number.
    Row &text(const QString &key, const QString &control, TextRef stored, Encoding e = Encoding::Typed)
    {
        Row &r = add(key, e, control);
        r.storedText = stored;
        r.width = Width::Text;
        return r;
    }
    // Hashed rows are saved as PasswordHash::storedValue of the stored text and the typed text,
    // never as the box's text.
    Row &gatePassword(const QString &key, const QString &control, TextRef stored)
    {
        Row &r = text(key, control, stored);
        r.secret = true;
        r.hashed = true;
        return r;
    }
    // A twin has no control: loading sets the stored value and its edited twin and skips
    // setControlNumber, and saving writes the edited twin's number through the EditTwin source.
    Row &twin(const QString &key, IntRef stored, IntRef edit, Width w = Width::W16)
    {
        Row &r = number(key, Encoding::Number, QString(), stored, w);
        r.source = Source::EditTwin;
        r.edit = edit;
        return r;
    }
    // Colour rows are 32 bits wide, parsed strictly on load, and set the shape's fill colour; the
    // edited twin receives the same number.
    Row &colour(const QString &key, const QString &shape, IntRef stored, IntRef edit)
    {
        Row &r = number(key, Encoding::Colour, shape, stored, Width::W32);
        r.edit = edit;
        return r;
    }
};

void serverRows(Builder &b)
{
    b.block = Block::Server;
    b.section = QStringLiteral("Options");
    // Two keys for one list: this one holds the entry's text, chosen by text on load, the next one
    // its position; add sets no width, so Text is set here.
    b.add(QStringLiteral("Language"), Encoding::Typed, QStringLiteral("Combo_Sprache")).width = Width::Text;
    b.add(QStringLiteral("Language_Index"), Encoding::Index, QStringLiteral("Combo_Sprache"));
    // Typed into a text box and kept as 32 bits; on load a number outside txtport's minimum and
    // maximum becomes 3080 rather than the nearer bound, with a line in the event log.
    Row &port = b.number(QStringLiteral("ServerPort"), Encoding::Typed, QStringLiteral("txtport"), INT(ServerPort), Width::W32);
    port.rangeControl = QStringLiteral("txtport");
    port.outsideValue = 3080;
    // Saved from the entry of txtip1 last ticked; on load only the stored number changes, since
    // setControlNumber sets a Number control only for LenientText rows.
    b.number(QStringLiteral("usefirstip"), Encoding::Number, QStringLiteral("txtip1"), INT(FirstIpIndex)).source = Source::LastTicked;
    b.check(QStringLiteral("usesecondip"), QStringLiteral("chksecondip"), INT(UseSecondIp));
    // Pair: loading v sets button "getip2(v)" to 1; saving writes "0" when getip2(0) is set,
    // otherwise "1".
    b.number(QStringLiteral("manusecondip"), Encoding::Pair, QStringLiteral("getip2"), INT(ManualSecondIp));
    b.text(QStringLiteral("secondip"), QStringLiteral("txtip"), TXT(SecondIp));
    b.check(QStringLiteral("SavePicture"), QStringLiteral("chkpicsave"), INT(SavePicture));
    b.text(QStringLiteral("SavePath"), QStringLiteral("txtsavepath"), TXT(SavePath));
    b.check(QStringLiteral("DeletePicture"), QStringLiteral("chkverzclear"), INT(DeletePicture));
    b.number(QStringLiteral("PictureAnzahl"), Encoding::Typed, QStringLiteral("txtpicanz"), INT(PictureCount));
    b.check(QStringLiteral("Movement"), QStringLiteral("chkbewegung"), INT(Movement));
    b.number(QStringLiteral("MovementPerCent"), Encoding::Slider, QStringLiteral("Slider_Pic_Bewegung"), INT(MovementPerCent));
    b.check(QStringLiteral("MovementSound"), QStringLiteral("chksound"), INT(MovementSound));
    b.check(QStringLiteral("highperfcam"), QStringLiteral("chk_highperfcam"), INT(HighPerfCam));
    b.number(QStringLiteral("maxpicbuffer"), Encoding::Slider, QStringLiteral("Slider_Pic_Puffer"), INT(PicBufferCount));
    b.number(QStringLiteral("maxbufferspeed"), Encoding::Slider, QStringLiteral("Slider_Max_Puffer"), INT(MaxCaptureInterval), Width::W32);
    b.number(QStringLiteral("minpicbuffer"), Encoding::Slider, QStringLiteral("Slider_Min_Puffer"), INT(MinCaptureInterval), Width::W32);
    b.check(QStringLiteral("Autostart"), QStringLiteral("chkStart"), INT(Autostart));
    b.check(QStringLiteral("Ministart"), QStringLiteral("chkStart_minimiert"), INT(Ministart));
    b.check(QStringLiteral("optionpass"), QStringLiteral("chk_pass"), INT(OptionPass));
    b.gatePassword(QStringLiteral("optionpassword"), QStringLiteral("txtpass2"), TXT(OptionPassword));
    b.check(QStringLiteral("maxpass"), QStringLiteral("chkmax_pass"), INT(MaxPass));
    b.gatePassword(QStringLiteral("maxpassword"), QStringLiteral("txtpass"), TXT(MaxPassword));
    b.number(QStringLiteral("Speaker"), Encoding::Index, QStringLiteral("cmb_speakengines"), INT(SpeakerIndex));
    b.check(QStringLiteral("Sollsound"), QStringLiteral("speakcheck"), INT(SpeechOn));
    b.check(QStringLiteral("User_Sound"), QStringLiteral("chk_user_sound"), INT(UserSound));
    b.check(QStringLiteral("User_Tracker"), QStringLiteral("chk_user_tracker"), INT(UserTracker));
    b.check(QStringLiteral("piclimit"), QStringLiteral("piclimit"), INT(PicLimit));
    // LenientText: loading writes the number into the box, saving writes the lenient number of the
    // box's text.
    b.number(QStringLiteral("piclimitcount"), Encoding::Number, QStringLiteral("piclimitcount"), INT(PicLimitCount)).source =
        Source::LenientText;
    b.check(QStringLiteral("plfegeconnect"), QStringLiteral("asFlatCheck1"), INT(KeepConnection));
    b.check(QStringLiteral("reconnection"), QStringLiteral("einwahl"), INT(Reconnection));
    // A combo box, but loadText sets its text directly instead of choosing an entry by text.
    b.text(QStringLiteral("rasconnection"), QStringLiteral("rascombo"), TXT(RasConnection));
    // An empty key loads as 1, so messages are shown until the file says otherwise.
    b.check(QStringLiteral("schowerr_var"), QStringLiteral("schowerr"), INT(ShowMessages)).emptyDefault = QStringLiteral("1");
}

void cameraRows(Builder &b)
{
    // No section is set: these rows stay in "Options".
    b.block = Block::Camera;
    b.number(QStringLiteral("Cam_Driver_Index"), Encoding::Index, QStringLiteral("cbDriver"), INT(CamDriverIndex));
    b.number(QStringLiteral("Framerate"), Encoding::Slider, QStringLiteral("Slider_Framerate"), INT(Framerate));
    b.check(QStringLiteral("Preview"), QStringLiteral("chkPreview"), INT(Preview));
    b.check(QStringLiteral("StretchPreview"), QStringLiteral("chkStretch"), INT(StretchPreview));
    b.check(QStringLiteral("AutoCenter"), QStringLiteral("chkCenter"), INT(AutoCenter));
}

void scriptRows(Builder &b)
{
    b.block = Block::Scripts;
    b.section = QStringLiteral("Highend");
    // The control names carry an index in parentheses; the model resolves each to one box of the
    // highend_txt group.
    b.text(QStringLiteral("user"), QStringLiteral("highend_txt(0)"), TXT(ListingUser));
    b.text(QStringLiteral("pass"), QStringLiteral("highend_txt(1)"), TXT(ListingPass)).secret = true;
    b.text(QStringLiteral("email"), QStringLiteral("highend_txt(2)"), TXT(ListingEmail));
    b.text(QStringLiteral("name"), QStringLiteral("highend_txt(3)"), TXT(ListingName));
    // The description is a multi-line box: its line breaks are kept as "vbcrlf" like the
    // overlay text's, so that a typed line break cannot start a new key in the file.
    b.text(QStringLiteral("desc"), QStringLiteral("highend_txt(4)"), TXT(ListingDesc), Encoding::LineBreaks);
    b.text(QStringLiteral("offpic"), QStringLiteral("highend_txt(5)"), TXT(ListingOffPic));
    b.text(QStringLiteral("hp"), QStringLiteral("highend_txt(6)"), TXT(ListingHomepage));
    // Pair rows: the stored number picks which button of highend_listing (and highend_p18 below)
    // is set.
    b.number(QStringLiteral("list"), Encoding::Pair, QStringLiteral("highend_listing"), INT(ListingPromote));
    b.number(QStringLiteral("adult"), Encoding::Pair, QStringLiteral("highend_p18"), INT(ListingAdult));
    b.check(QStringLiteral("activ"), QStringLiteral("high_scriptactiv_chk"), INT(ListingActive), Width::W32);
    b.check(QStringLiteral("regeln"), QStringLiteral("regeln_chk"), INT(ListingRulesAccepted), Width::W32);
    // "user", "pass", "offpic" and "activ" occur under several sections; find tells them apart
    // only by section.
    b.section = QStringLiteral("Standard");
    b.text(QStringLiteral("server"), QStringLiteral("standard_txt(0)"), TXT(FtpServer));
    b.text(QStringLiteral("pfad"), QStringLiteral("standard_txt(1)"), TXT(FtpPath));
    b.text(QStringLiteral("user"), QStringLiteral("standard_txt(2)"), TXT(FtpUser));
    b.text(QStringLiteral("pass"), QStringLiteral("standard_txt(3)"), TXT(FtpPass)).secret = true;
    b.text(QStringLiteral("offpic"), QStringLiteral("standard_txtbtn(1)"), TXT(StandardOffPic));
    b.text(QStringLiteral("htmlfile"), QStringLiteral("standard_txtbtn(0)"), TXT(StandardHtmlFile));
    b.check(QStringLiteral("activ"), QStringLiteral("standard_scriptactiv_chk"), INT(StandardActive), Width::W32);
    b.section = QStringLiteral("Fast");
    b.check(QStringLiteral("activ"), QStringLiteral("fast_scriptactiv_chk"), INT(FastActive), Width::W32);
    b.text(QStringLiteral("htmlfile"), QStringLiteral("standard_txtbtn(2)"), TXT(FastHtmlFile));
}

void overlayRows(Builder &b)
{
    b.block = Block::Overlay;
    b.section = QStringLiteral("Overlay");
    // ov_text and ov_picture share ov_check_list: ov_text is saved from tick 1, ov_picture from
    // tick 0, and because their source is not Control, loading changes only the stored flag.
    b.check(QStringLiteral("ov_text"), QStringLiteral("ov_check_list"), INT(TextOverlayOn)).source = Source::Tick1;
    b.text(QStringLiteral("text"), QStringLiteral("txtoverlay"), TXT(OverlayText), Encoding::LineBreaks);
    // With the key missing or empty, a position loads as 0.
    b.twin(QStringLiteral("txt_top"), INT(TextTop), INT(TextTopEdit), Width::W32).emptyDefault = QStringLiteral("0");
    b.twin(QStringLiteral("txt_left"), INT(TextLeft), INT(TextLeftEdit), Width::W32).emptyDefault = QStringLiteral("0");
    b.number(QStringLiteral("txtsize"), Encoding::Typed, QStringLiteral("cmbFontSize"), INT(TextSize)).emptyDefault =
        QStringLiteral("14");
    b.check(QStringLiteral("ov_picture"), QStringLiteral("ov_check_list"), INT(PicOverlayOn)).source = Source::Tick0;
    b.text(QStringLiteral("picture"), QStringLiteral("picoverlay"), TXT(OverlayPicture));
    // Used as the loaded colour when the key is empty.
    b.colour(QStringLiteral("pictranscolor"), QStringLiteral("Shape2"), INT(TransColor), INT(TransColorEdit)).emptyDefault =
        QStringLiteral("16777215");
    b.twin(QStringLiteral("pic_top"), INT(PicTop), INT(PicTopEdit), Width::W32).emptyDefault = QStringLiteral("0");
    b.twin(QStringLiteral("pic_left"), INT(PicLeft), INT(PicLeftEdit), Width::W32).emptyDefault = QStringLiteral("0");
    b.check(QStringLiteral("Check_Transparentcolor"), QStringLiteral("Check_Transparentcolor"), INT(PicTransOn)).emptyDefault =
        QStringLiteral("1");
    b.check(QStringLiteral("Check_Opacity"), QStringLiteral("Check_Opacity"), INT(PicOpacityOn));
    b.number(QStringLiteral("Opaciti_Slider"), Encoding::Slider, QStringLiteral("Opaciti_Slider"), INT(PicOpacity), Width::W32);
    b.check(QStringLiteral("Check_Alpha0"), QStringLiteral("Check_Alpha(0)"), INT(PicAlphaFlags[0]));
    b.check(QStringLiteral("Check_Alpha1"), QStringLiteral("Check_Alpha(1)"), INT(PicAlphaFlags[1]));
    b.check(QStringLiteral("Check_Alpha2"), QStringLiteral("Check_Alpha(2)"), INT(PicAlphaFlags[2]));
    b.check(QStringLiteral("Check_Alpha3"), QStringLiteral("Check_Alpha(3)"), INT(PicAlphaFlags[3]));
    b.colour(QStringLiteral("alphacolor"), QStringLiteral("Shape3"), INT(AlphaColor), INT(AlphaColorEdit));
    // Saved through lineHeightText (the label font's pixel height over the overlay text's line
    // count), not from the control; loading sets only TextLineHeight.
    b.number(QStringLiteral("fontheight"), Encoding::Number, QStringLiteral("Labelfont"), INT(TextLineHeight));
    // The same key as the earlier txtsize row; find returns that earlier row, with its empty
    // default of 14, and a save writes this key once per row.
    b.number(QStringLiteral("txtsize"), Encoding::Typed, QStringLiteral("cmbFontSize"), INT(TextSize));
    b.text(QStringLiteral("txtface"), QStringLiteral("cmbfontname"), TXT(TextFace)).emptyDefault = QStringLiteral("Arial");
    b.colour(QStringLiteral("fontcolor"), QStringLiteral("Shape7"), INT(FontColor), INT(FontColorEdit));
    b.colour(QStringLiteral("fontbackcolor"), QStringLiteral("Shape1"), INT(FontBackColor), INT(FontBackColorEdit));
    // A check box with an edited twin: loading sets FontBackOn, FontBackOnEdit and the box alike.
    b.check(QStringLiteral("istfontbackcolor"), QStringLiteral("chkforebackcolor"), INT(FontBackOn)).edit = INT(FontBackOnEdit);
    b.twin(QStringLiteral("fonteffect0"), INT(FontEffect[0]), INT(FontEffectEdit[0]));
    b.twin(QStringLiteral("fonteffect1"), INT(FontEffect[1]), INT(FontEffectEdit[1]));
    b.twin(QStringLiteral("fonteffect2"), INT(FontEffect[2]), INT(FontEffectEdit[2]));
    // Loading clamps the number to txt_opaciti_slider's range, with a line in the event log when
    // it falls outside.
    b.twin(QStringLiteral("txt_alpha"), INT(TextAlpha), INT(TextAlphaEdit)).rangeControl = QStringLiteral("txt_opaciti_slider");
    b.twin(QStringLiteral("txt_antialias"), INT(TextAntialias), INT(TextAntialiasEdit));
}

#undef INT
#undef TXT

} // namespace

const QVector<Row> &rows()
{
    // A function-local static: the table is built once, on the first call, and the reference
    // returned stays valid for the whole run.
    static const QVector<Row> all = [] {
        Builder b;
        serverRows(b);
        cameraRows(b);
        scriptRows(b);
        overlayRows(b);
        return b.rows;
    }();
    return all;
}

// A linear search that returns the first match, or nullptr when no row has that section and key
// (SettingsRowLoader::load asserts on that case).
const Row *find(const QString &section, const QString &key)
{
    for (const Row &r : rows()) {
        if (r.section.compare(section, Qt::CaseInsensitive) == 0 && r.key.compare(key, Qt::CaseInsensitive) == 0)
            return &r;
    }
    return nullptr;
}

// Includes OV, which has no rows here: its keys are written by saveEffects from the edited effect
// table.
QStringList sectionOrder()
{
    return {QStringLiteral("Options"), QStringLiteral("Highend"), QStringLiteral("Standard"), QStringLiteral("Fast"),
            QStringLiteral("OV"), QStringLiteral("Overlay")};
}

} // namespace SettingsSchema
