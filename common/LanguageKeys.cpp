/*
 * Builds the names of every section and key that a language file must supply, one function per
 * section, each list in the order the loader reads it. Most lists are built fresh on each call
 * from literal names and numbered stems, while helpHoverTexts, generally and messages build theirs
 * once in a function-local static and return that list afterwards. allFixed joins the section
 * lists into (section, key) pairs, with the page caption keys following program() under [Program].
 * The [Messages] list ends with the keys of Messages' reason table, so a reason added there adds a
 * key here; ovEffect stays outside allFixed and gives one effect's keys on demand.
 */
#include "common/LanguageKeys.h"

#include "common/Messages.h"

namespace LanguageKeys {

namespace {
// Appends the decimal number to the stem for every i from `from` to `to` inclusive: ("Fehler", 1,
// 4) gives Fehler1, Fehler2, Fehler3, Fehler4, and a `from` above `to` gives an empty list.
QStringList numbered(const QString &stem, int from, int to)
{
    QStringList out;
    for (int i = from; i <= to; ++i)
        out << stem + QString::number(i);
    return out;
}
} // namespace

QStringList picMenue()
{
    QStringList out;
    // The two stems alternate for each index, so the list runs menuecaption0, framemenuecaption0,
    // menuecaption1 and so on to framemenuecaption4: ten keys in all.
    for (int i = 0; i <= 4; ++i)
        out << QStringLiteral("menuecaption%1").arg(i) << QStringLiteral("framemenuecaption%1").arg(i);
    return out;
}

QStringList mainTexts()
{
    // Fehler5, Fehler6 and Fehler27 are never read, and Fehler26 comes after Message5, so the
    // reading order is not the numeric one. The list holds 4 + 19 + 5 + 3 = 31 keys;
    // [registration] reads its own Fehler1 separately in allFixed.
    return numbered(QStringLiteral("Fehler"), 1, 4) + numbered(QStringLiteral("Fehler"), 7, 25)
        + QStringList{QStringLiteral("Fehler28"), QStringLiteral("Message1"), QStringLiteral("Message3"),
                      QStringLiteral("Message4"), QStringLiteral("Message5")}
        // What a save that writes nothing says, and the picture folder an emptied box keeps.
        + QStringList{QStringLiteral("Fehler26"), QStringLiteral("PortInvalid"), QStringLiteral("SavePathDefault")};
}

QStringList helpHoverTexts()
{
    // Split once on single spaces at the first call. Keys must be separated by exactly one space,
    // because split keeps empty parts and a double space would add an empty key.
    static const QStringList keys = QStringLiteral(
        "cmd_save cmd_vorschau chkpicsave chkverzclear chkbewegung chksound Slider_Pic_Bewegung Listhelp "
        "cmdVideoFormat cmdVideoSource cmdVideoDisplay chkPreview chkStretch chkCenter Slider_Framerate "
        "Frame_Vorschau mover color Check_Transparentcolor Check_Opacity Opaciti_Slider Check_Alpha "
        "Parameter_Slider Parameter_Check overlay_text txtport Slider_Pic_Puffer Slider_Min_Puffer "
        "Slider_Max_Puffer chkStart chkStart_minimiert high_userakt_btn high_Camtest_btn high_vorschau_btn "
        "highend_listing highend_p18 highend_txt0 highend_txt1 highend_txt2 highend_txt3 highend_txt4 "
        "highend_txt5 highend_txt6 high_scriptactiv_chk standard_scriptactiv_chk speakcheck cmd_default "
        "overlay_list standard_txt0 standard_txt1 standard_txt2 standard_txt3 std_Camtest_btn std_vorschau_btn "
        "txtip1 chksecondip txtip getip20 getip21 chkforebackcolor chk_user_sound chk_user_tracker chk_pass "
        "chk_password chkmax_pass chkmax_password asFlatCheck1 einwahl slider_opacity chk_Antialias bold "
        "kursiv underline piclimit schowerr fast_scriptactiv_chk fast_vorschau_btn highperfcam btn_getsecip "
        "regeln_chk asFlatCommand1").split(u' ');
    return keys;
}

QStringList help()
{
    // The two labels go after the hover texts, so every hover text keeps the same position in
    // help() as in helpHoverTexts().
    return helpHoverTexts() + QStringList{QStringLiteral("fast_label"), QStringLiteral("fast_label2")};
}

const QVector<GenerallyKey> &generally()
{
    using U = GenerallyKey::Use;
    // Built once by an immediately invoked lambda. Each entry pairs a [generally] key with the
    // control it fills and a Use that tells the loader how to apply the text; the order of the
    // append calls below is the reading order.
    static const QVector<GenerallyKey> keys = [] {
        QVector<GenerallyKey> k;
        // Adds a Caption entry whose control defaults to the key itself: cap("chksecondip") gives
        // {"chksecondip", "chksecondip", Caption}, and cap("label13", "Label13") keeps the
        // control's own spelling.
        auto cap = [&k](const QString &key, const QString &control = {}) {
            k.append({key, control.isEmpty() ? key : control, U::Caption});
        };
        cap(QStringLiteral("save"), QStringLiteral("cmd_save"));
        for (const char *n : {"fast_Camtest_btn", "std_Camtest_btn", "std_vorschau_btn", "asFlatFrame1",
                              "high_userakt_btn", "high_Camtest_btn", "high_vorschau_btn", "regeln_chk",
                              "asFlatCommand1", "Check_Opacity", "Check_Transparentcolor"})
            cap(QLatin1String(n));
        // The only DefaultWhenEmpty entry, so it is appended directly rather than through cap.
        k.append({QStringLiteral("txtoverlay"), QStringLiteral("txtoverlay"), U::DefaultWhenEmpty});
        for (const char *n : {"chkbewegung", "chksound", "chkpicsave", "chk_pass", "chkmax_pass", "cmd_vorschau",
                              "cmd_default", "chkStart", "chkStart_minimiert"})
            cap(QLatin1String(n));
        cap(QStringLiteral("ueberschrift1"), QStringLiteral("Ueberschrift1"));
        cap(QStringLiteral("chkpiclimit"), QStringLiteral("piclimit"));
        // The key and the control differ here: "piclimitcount_left" fills the control
        // "piclimitcount", applied as LeftDecimal.
        k.append({QStringLiteral("piclimitcount_left"), QStringLiteral("piclimitcount"), U::LeftDecimal});
        cap(QStringLiteral("label13"), QStringLiteral("Label13"));
        cap(QStringLiteral("label10"), QStringLiteral("Label10"));
        for (const char *n : {"Label19", "ueberschrift4", "ueberschrift3"})
            cap(QLatin1String(n));
        cap(QStringLiteral("verzclear"), QStringLiteral("chkverzclear"));
        k.append({QStringLiteral("txtpicanz"), QStringLiteral("txtpicanz"), U::LeftLeading});
        for (const char *n : {"cmdVideoFormat", "cmdVideoSource", "cmdVideoDisplay", "chkPreview", "chkStretch",
                              "chkCenter", "Label3", "Label5", "Label4", "speakcheck"})
            cap(QLatin1String(n));
        // The key carries the bare index and the control the indexed form: for i = 2 the key is
        // "standard_txt2" and the control "standard_txt(2)".
        for (int i = 0; i <= 3; ++i)
            k.append({QStringLiteral("standard_txt%1").arg(i), QStringLiteral("standard_txt(%1)").arg(i),
                      U::DefaultText});
        // Indices are read in exactly this order, 20 to 25, then 31, then 2.
        for (int i : {20, 21, 22, 23, 24, 25, 31, 2})
            cap(QStringLiteral("scriptlabel%1").arg(i), QStringLiteral("scriptlabel(%1)").arg(i));
        for (int i : {3, 4})
            k.append({QStringLiteral("highend_txt%1").arg(i), QStringLiteral("highend_txt(%1)").arg(i),
                      U::DefaultText});
        for (int i : {1, 2})
            cap(QStringLiteral("asFlatFrame2%1").arg(i), QStringLiteral("asFlatFrame2(%1)").arg(i));
        // The nested loops give highend_listing0, highend_listing1, highend_p180, highend_p181,
        // with the controls "highend_listing(0)" and so on; the index is glued straight onto the
        // stem.
        for (const char *arr : {"highend_listing", "highend_p18"})
            for (int i : {0, 1})
                cap(QLatin1String(arr) + QString::number(i), QStringLiteral("%1(%2)").arg(QLatin1String(arr)).arg(i));
        for (int i = 0; i <= 3; ++i)
            cap(QStringLiteral("Check_Alpha%1").arg(i), QStringLiteral("Check_Alpha(%1)").arg(i));
        for (const char *arr : {"mover", "color"})
            for (int i : {0, 1})
                cap(QLatin1String(arr) + QString::number(i), QStringLiteral("%1(%2)").arg(QLatin1String(arr)).arg(i));
        // A single entry whose key and control are written out by hand, not generated from a loop.
        cap(QStringLiteral("getip21"), QStringLiteral("getip2(1)"));
        cap(QStringLiteral("chksecondip"));
        cap(QStringLiteral("Label12"));
        // servertab1 and servertab2 fill "servertab(1)" and "servertab(2)" as TabCaption.
        for (int i : {1, 2})
            k.append({QStringLiteral("servertab%1").arg(i), QStringLiteral("servertab(%1)").arg(i), U::TabCaption});
        for (const char *n : {"asFlatCheck1", "einwahl", "schowerr", "Label14", "Label1"})
            cap(QLatin1String(n));
        // The only entries with an empty control; they are UnitText and name no control.
        for (const char *n : {"slider_value_pics", "slider_value_min", "slider_value_max", "slider_value_Pic_Bewegung"})
            k.append({QLatin1String(n), QString(), U::UnitText});
        return k;
    }();
    return keys;
}

QStringList wizard()
{
    // Sixteen named captions, then Label5 to Label26, for 38 keys. Label2 and Label3 sit in the
    // named part and Label4 is absent.
    QStringList out = QStringLiteral("Frame2 Frame1 Frame6 Frame7 Frame10 Command1 Command2 Command3 Frame5 "
                                     "Frame4 Frame3 Frame9 Frame8 Check2 Label2 Label3").split(u' ');
    return out + numbered(QStringLiteral("Label"), 5, 26);
}

QStringList ovFixed()
{
    return {QStringLiteral("ovpic_cap"), QStringLiteral("ovtxt_cap"), QStringLiteral("OVcount")};
}

// ovEffect(3, 2) gives 3_OV_C and 3_OV_P, then five keys per parameter: 3_OV_PC1, 3_OV_CV1,
// 3_OV_Pmin1, 3_OV_Pmax1, 3_OV_Pdef1, then the same with 2. That is 2 + 5 × paramCount = 12 keys;
// a paramCount of 0 or less gives only the first two.
QStringList ovEffect(int effect, int paramCount)
{
    const QString n = QString::number(effect);
    QStringList out{n + QStringLiteral("_OV_C"), n + QStringLiteral("_OV_P")};
    for (int p = 1; p <= paramCount; ++p) {
        const QString ps = QString::number(p);
        for (const char *stem : {"_OV_PC", "_OV_CV", "_OV_Pmin", "_OV_Pmax", "_OV_Pdef"})
            out << n + QLatin1String(stem) + ps;
    }
    return out;
}

QStringList program()
{
    // These keys are read under [Program]; allFixed appends pageCaptionKeys() to the same section
    // right after them.
    return {QStringLiteral("SettingsTooLarge"), QStringLiteral("SettingsNotSettings"),
            QStringLiteral("EventLog"),       QStringLiteral("Camera"),         QStringLiteral("Options"),
            QStringLiteral("Input"),          QStringLiteral("UserLog"),        QStringLiteral("Wizard"),
            QStringLiteral("MonitorHeading"), QStringLiteral("ViewersHeading"), QStringLiteral("QualityKnob"),
            QStringLiteral("ViewersKnob"),    QStringLiteral("Tagline"),        QStringLiteral("PicsPerSecond"),
            // the start-up, the wizard and the password window
            QStringLiteral("PasswordRefused"), QStringLiteral("WizardNoLookup"), QStringLiteral("DnsCheckDone"),
            QStringLiteral("Locale"), QStringLiteral("Unchanged")};
}

namespace {
// The keys of the refusal reasons that lower parts of the program give in English.
QStringList reasonKeys()
{
    QStringList keys;
    // Walks Messages' table from its begin pointer to its end pointer, so the keys come in table
    // order, for example WhyNoHost.
    for (const Messages::Reason *r = Messages::reasonsBegin(); r != Messages::reasonsEnd(); ++r)
        keys << QLatin1String(r->key);
    return keys;
}
} // namespace

QStringList messages()
{
    // Split once like the hover texts, and the reason keys are appended at that same first call.
    static const QStringList keys = QStringLiteral(
        "SettingsNotWritten ValueOutside EffectValueOutside LanguageRefused KnobAngleRefused SavePathRefused "
        "SavePathNotCreated AutostartNotWritten AutostartNotRemoved ListingNotUpdated ServiceHostUnusable "
        "ServiceHostQuery CannotOpen CannotStart ReadmeMissing RestoreGateUnasked OptionsGateUnasked "
        "CannotDelete TooManyConnections SlowReadersDropped CannotAccept NotALocalAddress AddressPageInvalid "
        "WhatIsMyIpInvalid ReachabilitySkipped KeepAliveSkipped DialupFailed NoPictureEncode NoPictureNoFrame "
        "BadRequest SoundFileMissing NoAudioOutput CameraFault ListingRequestFailed ListingRequestNotSent "
        "WaitingForUpload UploadSecondsLeft FtpLineBreaks NoScriptTab NoDefaultButton NoUserPage "
        "FtpClientMissing FtpClientNotStarted HiddenBrowserBusy RequestWindowBusy AccountUnknown "
        "TemplateUnreadable CannotWrite CannotCreate NotListening PortNotValid WaitingForNotice "
        "NoticeSecondsLeft OverlayNotLoaded SkinPictureMissing WizardDriverFailed WizardAddressInvalid "
        "SystemDatNotWritten QtTranslationsMissing SettingsRestricted SettingsNotRestricted "
        "SettingsLeftoverRemoved SettingsUnreadable NotAnIpv4Address FtpTestDone FtpTimedOut FtpClientEnded "
        "FtpClientExitCode FtpUploadFailed FtpUploadCut FtpCannotConnect FtpLoginRefused FtpUploadRefused "
        "FtpFileRefused FtpCommandRefused FtpNotConfirmed FtpNotWhole FtpNotPlaced PageNameRefused OutsideHtdocs "
        "FtpFolderRefused FtpNotStored FtpNotFinished "
        "CannotRead NmcliMissing NmcliNoList "
        "NoDialupEntry NmcliUnfinished NoUsableFormat FormatRefused NoStreamingBuffers CameraLost "
        "PicturesNotSaved PicturesSavedAgain WriteLeftoverRemoved UploadNotStarted "
        "NoFrameWithin FormatNotRepacked ShortFrame JpegDecoderMissing EmptyJpegFrame JpegFrameSize").split(u' ') + reasonKeys();
    return keys;
}

QStringList pageCaptions()
{
    // Control names are kept as they stand, parentheses included, so the [Program] key for
    // "scripttab(0)" becomes "caption.scripttab(0)".
    return {
        // the scripts page
        QStringLiteral("fast_scriptactiv_chk"),
        QStringLiteral("standard_scriptactiv_chk"),
        QStringLiteral("high_scriptactiv_chk"),
        QStringLiteral("scripttab(0)"),
        QStringLiteral("scripttab(1)"),
        QStringLiteral("scripttab(2)"),
        QStringLiteral("fast_vorschau_btn"),
        QStringLiteral("high_default_btn(0)"),
        QStringLiteral("high_default_btn(1)"),
        QStringLiteral("high_default_btn(2)"),
        QStringLiteral("high_default_btn(3)"),
        QStringLiteral("high_default_btn(5)"),
        QStringLiteral("highend_user_label"),
        QStringLiteral("highend_pass_label"),
        QStringLiteral("highend_label(3)"),
        QStringLiteral("highend_label(4)"),
        QStringLiteral("highend_label(5)"),
        QStringLiteral("highend_label(6)"),
        // the server page
        QStringLiteral("getip2(0)"),
        QStringLiteral("get_sec_ip"),
        QStringLiteral("chk_highperfcam"),
        QStringLiteral("asFlatFrame3"),
        QStringLiteral("Label6"),
        QStringLiteral("chk_user_sound"),
        QStringLiteral("chk_user_tracker"),
        // the overlay page
        QStringLiteral("Parameter_Frame(0)"),
        QStringLiteral("Parameter_Frame(1)"),
        QStringLiteral("Parameter_Frame(2)"),
        QStringLiteral("font_effect(0)"),
        QStringLiteral("font_effect(1)"),
        QStringLiteral("font_effect(2)"),
        QStringLiteral("fontcolour_frame"),
        QStringLiteral("color(2)"),
        QStringLiteral("backcolour_frame"),
        QStringLiteral("chkforebackcolor"),
        QStringLiteral("color(3)"),
        QStringLiteral("opacity_frame"),
        QStringLiteral("chkAntialias")
    };
}

QString pageCaptionKey(const QString &control)
{
    return QStringLiteral("caption.") + control;
}

QStringList pageCaptionKeys()
{
    QStringList keys;
    for (const QString &control : pageCaptions())
        keys << pageCaptionKey(control);
    return keys;
}

QVector<QPair<QString, QString>> allFixed()
{
    // The sections are appended in this fixed order. Only the [generally] key is taken from each
    // GenerallyKey; its control and use are dropped. Fehler1 appears twice, once under [main] and
    // once under [registration].
    QVector<QPair<QString, QString>> out;
    auto addAll = [&out](const QString &section, const QStringList &keys) {
        for (const QString &k : keys)
            out.append({section, k});
    };
    addAll(QStringLiteral("pic_menue"), picMenue());
    addAll(QStringLiteral("main"), mainTexts());
    out.append({QStringLiteral("registration"), QStringLiteral("Fehler1")});
    addAll(QStringLiteral("Help"), help());
    for (const GenerallyKey &g : generally())
        out.append({QStringLiteral("generally"), g.key});
    addAll(QStringLiteral("Menue"), {QStringLiteral("Open"), QStringLiteral("Imagoria")});
    out.append({QStringLiteral("Tray_Popup"), QStringLiteral("Info")});
    addAll(QStringLiteral("OV"), ovFixed());
    addAll(QStringLiteral("wizard"), wizard());
    addAll(QStringLiteral("Program"), program());
    // A second list under the same [Program] section, placed right after program()'s keys.
    addAll(QStringLiteral("Program"), pageCaptionKeys());
    addAll(QStringLiteral("Messages"), messages());
    return out;
}

} // namespace LanguageKeys
