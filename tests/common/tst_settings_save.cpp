// SaveSettings and CheckSettingsChanged: the blocks, the special save rules, the listing update
// and the change question.

#include "helpers/FileGrowthRefused.h"
#include "helpers/SettingsFixture.h"

#include "common/EventLog.h"
#include "common/Ini.h"
#include "common/PasswordGates.h"
#include "common/PasswordHash.h"
#include "common/Settings.h"

#include <QFile>
#include <QTest>

namespace {

// Records each listing request as one line of text: "set", "newip" or "offline" followed by the
// user name, and for "set" also the third argument. Every request returns false. ListingText
// always gives "text", which is why the expected set call in listingUpdate ends in "text".
class RecordingListing : public ListingRequests {
public:
    QStringList calls;
    QString ListingText() override { return QStringLiteral("text"); }
    bool ListingSet(const QString &u, const QString &, const QString &t) override
    {
        calls << QStringLiteral("set ") + u + u' ' + t;
        return false;
    }
    bool ListingNewIP(const QString &u, const QString &) override
    {
        calls << QStringLiteral("newip ") + u;
        return false;
    }
    bool ListingOffline(const QString &u, const QString &) override
    {
        calls << QStringLiteral("offline ") + u;
        return false;
    }
};

// Reads one key straight from the program's settings file through IniFile, so the tests check what
// SaveSettings actually wrote rather than what the mirror holds.
QString iniValue(const QString &section, const QString &key) { return IniFile::read(app().IniFile, section, key); }

} // namespace

// Each test slot gets a fresh SettingsFixture from init, which cleanup deletes again; data-driven
// slots run once per row of their _data function.
class TestSettingsSave : public QObject {
    Q_OBJECT
private:
    // Created in init and deleted in cleanup, so it is only valid while a test slot runs.
    SettingsFixture *f = nullptr;

    // A program that has run before: the file exists, the main window is activated, and the
    // given option page is showing.
    void activatedOn(const char *frame)
    {
        LoadSettings();
        f->fillOverlayList();
        // This first save creates the settings file. changeCheckWithoutFileDoesNothing shows the
        // change check doing nothing when this step is left out.
        SaveSettings(true);
        app().flags.MainActivated = true;
        // Exactly one of the five pages stays visible, the one whose name equals frame; a name
        // that is not in the list hides all five.
        for (const char *n : {"Frame_Cam", "Frame_Script", "Frame_Server", "Frame_Overlay", "Frame_Help"})
            f->c(QLatin1String(n)).setVisible(qstrcmp(n, frame) == 0);
        // Prompts raised by the setup saves are dropped, so each test counts only the boxes it
        // causes itself.
        app().scriptedPrompts().asked.clear();
    }

private slots:
    void init()
    {
        f = new SettingsFixture;
        f->setUp();
    }
    void cleanup()
    {
        // The listing pointer is reset before the fixture goes, because listingUpdate points it at
        // a stack object that no longer exists once the test returns.
        settings().setListing(nullptr);
        delete f;
    }

    // An address is kept only when it ends in ".jpg" written all in lower case, all in upper case,
    // or with a capital first letter. ".jPg" and ".jpeg" are replaced by the default. An empty
    // address is kept only when no service host is set.
    void offlinePictureEnding_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("serviceHost");
        QTest::addColumn<bool>("kept");
        QTest::newRow(".jpg") << "http://x/a.jpg" << "svc.test" << true;
        QTest::newRow(".JPG") << "http://x/a.JPG" << "svc.test" << true;
        QTest::newRow(".Jpg") << "http://x/a.Jpg" << "svc.test" << true;
        QTest::newRow(".jpeg") << "http://x/a.jpeg" << "svc.test" << false;
        QTest::newRow(".jPg") << "http://x/a.jPg" << "svc.test" << false;
        QTest::newRow("nothing") << "" << "svc.test" << false;
        // Without a service host the listing is off and its default is an empty box.
        QTest::newRow("nothing, no service host") << "" << "" << true;
        QTest::newRow(".jpeg, no service host") << "http://x/a.jpeg" << "" << false;
    }
    void offlinePictureEnding()
    {
        QFETCH(QString, address);
        QFETCH(QString, serviceHost);
        QFETCH(bool, kept);
        activatedOn("Frame_Script");
        // The host is written after activatedOn, so the setup save ran without it and only the
        // save under test sees it.
        IniFile::write(app().IniFile, QStringLiteral("Services"), QStringLiteral("ServiceHost"), serviceHost);
        // Messages are switched off both in the mirror and in the box, to show that the warning is
        // independent of that setting.
        settings().mirror.ShowMessages = 0;
        f->c(QStringLiteral("schowerr")).setValue(0);
        // Row 5 of the highend_txt list is the box whose text the save writes as the "offpic" key.
        settings().model().at(QStringLiteral("highend_txt"), 5).setText(address);
        SaveSettings(false);
        QCOMPARE(iniValue(QStringLiteral("Highend"), QStringLiteral("offpic")),
                 kept ? address : settings().hooks.defaultOfflinePicture);
        // The warning shows even with messages off.
        QCOMPARE(app().scriptedPrompts().asked.size(), kept ? 0 : 1);
    }

    void effectParameterOutOfRange_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("written");
        QTest::newRow("inside") << 30.0 << "30";
        QTest::newRow("maximum") << 100.0 << "100";
        QTest::newRow("above") << 101.0 << "50";
        QTest::newRow("below minimum") << 0.0 << "50";
    }
    void effectParameterOutOfRange()
    {
        QFETCH(double, value);
        QFETCH(QString, written);
        activatedOn("Frame_Overlay");
        // Only the edit copy is changed, and the row is enabled so the save writes it. Values
        // outside 1..100 are written as the default 50.
        settings().mirror.EffectTableEdit[11].params[1].value = value;  // Sharpen, 1..100, default 50
        settings().mirror.EffectTableEdit[11].enabled = 1;
        // Before the save, the saved table still holds the default; the edit copy is kept apart
        // from it.
        QCOMPARE(settings().mirror.EffectTable.at(11).params.at(1).value, 50.0);
        SaveSettings(false);
        QCOMPARE(iniValue(QStringLiteral("OV"), QStringLiteral("11_OV_P_value1")), written);
        QCOMPARE(iniValue(QStringLiteral("OV"), QStringLiteral("OVE11")), QStringLiteral("1"));
        // After the save, the saved table holds exactly what went to the file, in range or not.
        QCOMPARE(settings().mirror.EffectTable.at(11).params.at(1).value, written.toDouble());
    }

    // The rows fit height per line = twips / lines / 15. For example, 855 / 3 / 15 = 19; empty
    // text counts as one line, so 285 / 15 = 19; and 840 / 3 / 15 gives 18.66667, written with
    // five decimals.
    void fontHeight_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("twips");
        QTest::addColumn<QString>("written");
        QTest::newRow("three lines") << "a\r\nb\r\nc" << 855 << "19";
        QTest::newRow("empty text, one line") << "" << 285 << "19";
        QTest::newRow("fraction") << "a\r\nb\r\nc" << 840 << "18.66667";
    }
    void fontHeight()
    {
        QFETCH(QString, text);
        QFETCH(int, twips);
        QFETCH(QString, written);
        activatedOn("Frame_Overlay");
        f->c(QStringLiteral("txtoverlay")).setText(text);
        f->c(QStringLiteral("Labelfont")).setHeightTwips(twips);
        SaveSettings(false);
        QCOMPARE(iniValue(QStringLiteral("Overlay"), QStringLiteral("fontheight")), written);
    }

    void textAlphaZeroTakesSlider()
    {
        activatedOn("Frame_Overlay");
        settings().mirror.TextAlphaEdit = 0;
        f->c(QStringLiteral("txt_opaciti_slider")).setValue(0);
        // The slider is set to 0 first, so the move to 200 is a real change of value.
        f->c(QStringLiteral("txt_opaciti_slider")).setValue(200);
        // The edit value is forced back to 0 afterwards. The save must then take 200 from the
        // slider, and the last check shows that it also copies 200 back into TextAlphaEdit.
        settings().mirror.TextAlphaEdit = 0;
        SaveSettings(false);
        QCOMPARE(iniValue(QStringLiteral("Overlay"), QStringLiteral("txt_alpha")), QStringLiteral("200"));
        QCOMPARE(settings().mirror.TextAlphaEdit, 200);
    }

    void lineBreaksAsVbcrlf()
    {
        activatedOn("Frame_Script");
        // The description mixes a bare "\n" with "\r\n". Both are written as "vbcrlf", and both
        // come back into the mirror as "\r\n".
        settings().model().at(QStringLiteral("highend_txt"), 4).setText(QStringLiteral("one\ntwo\r\nthree"));
        // In the e-mail box the line breaks are dropped entirely, so a typed "[Options]" is glued
        // to the text and cannot become a section header of its own.
        settings().model().at(QStringLiteral("highend_txt"), 2).setText(QStringLiteral("me@example.com\r\n[Options]\r\nServerPort=1"));
        SaveSettings(false);
        QCOMPARE(iniValue(QStringLiteral("Highend"), QStringLiteral("desc")), QStringLiteral("onevbcrlftwovbcrlfthree"));
        QCOMPARE(settings().mirror.ListingDesc, QStringLiteral("one\r\ntwo\r\nthree"));
        QCOMPARE(iniValue(QStringLiteral("Highend"), QStringLiteral("email")), QStringLiteral("me@example.com[Options]ServerPort=1"));
        int headers = 0;
        // Only the real section header may start a line; a second one would mean the typed text
        // split the file.
        for (const QByteArray &line : f->iniBytes().split('\n'))
            headers += line.startsWith("[Options]") ? 1 : 0;
        QCOMPARE(headers, 1);
    }

    void overlayTextLimitedToWhatTheFileGivesBack()
    {
        activatedOn("Frame_Overlay");
        QString text;
        // Sixty lines of "abc\r\n" make 300 characters, more than the 254 that the stored key
        // holds.
        for (int i = 0; i < 60; ++i)
            text += QStringLiteral("abc\r\n");
        f->c(QStringLiteral("txtoverlay")).setText(text);
        SaveSettings(false);
        const QString stored = iniValue(QStringLiteral("Overlay"), QStringLiteral("text"));
        QVERIFY(stored.size() <= 254);
        // The mirror and the box must agree after the save, even though the text was too long for
        // the file.
        QCOMPARE(settings().mirror.OverlayText, f->c(QStringLiteral("txtoverlay")).text());
        QCOMPARE(stored.size(), 254);
    }

    // The picture just chosen in the box is kept even when the saved one is missing.
    void freshlyChosenOverlayPictureKept()
    {
        activatedOn("Frame_Overlay");
        const QString chosen = f->dir.filePath(QStringLiteral("logo.jpg"));
        // An empty file is enough; the save only needs the chosen picture to exist.
        QFile(chosen).open(QIODevice::WriteOnly);
        settings().mirror.OverlayPicture = QStringLiteral("/nonexistent/old.jpg");
        f->c(QStringLiteral("picoverlay")).setText(chosen);
        SaveSettings(false);
        QCOMPARE(iniValue(QStringLiteral("Overlay"), QStringLiteral("picture")), chosen);
        // A new path that does not exist falls back to Overlay/Overlay.jpg under the app path.
        f->c(QStringLiteral("picoverlay")).setText(QStringLiteral("/nonexistent/new.jpg"));
        SaveSettings(false);
        QCOMPARE(iniValue(QStringLiteral("Overlay"), QStringLiteral("picture")), f->appPath() + QStringLiteral("/Overlay/Overlay.jpg"));
    }

    void cameraPageWritesOnlyCameraKeys()
    {
        activatedOn("Frame_Cam");
        // The file is replaced by one key, so the comparison below shows exactly what a
        // camera-page save writes.
        f->writeIni("[Options]\nFramerate=3\n");
        f->c(QStringLiteral("Slider_Framerate")).setValue(7);
        // A port typed on the hidden server page must not reach the file while only the camera
        // page is showing.
        f->c(QStringLiteral("txtport")).setText(QStringLiteral("4000"));
        SaveSettings(false);
        // The existing key keeps its place and its "\n" line ends, gets the new value, and the
        // other camera keys are appended after it.
        QCOMPARE(f->iniBytes(), QByteArray("[Options]\nFramerate=7\nCam_Driver_Index=-1\nPreview=1\nStretchPreview=1\nAutoCenter=0\n"));
        QCOMPARE(app().lblmenue.text(), QStringLiteral("OK"));
    }

    void legacyKeysSurviveABlockSave()
    {
        // The hand-made file has a comment line, a lower-case section name, blanks around "=", a
        // key the program does not know and an unknown section, all with "\r\n" line ends.
        f->writeIni("; made by hand\r\n[options]\r\nServerPort = 3080\r\nMyOwnKey=keep me\r\n[Unknown]\r\nx=1\r\n[Highend]\r\nuser=bob\r\n");
        LoadSettings();
        app().flags.MainActivated = true;
        f->c(QStringLiteral("Frame_Cam")).setVisible(false);
        f->c(QStringLiteral("Frame_Server")).setVisible(true);
        f->c(QStringLiteral("txtport")).setText(QStringLiteral("8080"));
        SaveSettings(false);
        const QByteArray bytes = f->iniBytes();
        // The block save keeps the comment, the section's own spelling and the order of keys. Only
        // ServerPort is rewritten, now without blanks.
        QVERIFY(bytes.startsWith("; made by hand\r\n[options]\r\nServerPort=8080\r\nMyOwnKey=keep me\r\n"));
        QVERIFY(bytes.contains("[Unknown]\r\nx=1\r\n"));
        QVERIFY(bytes.contains("[Highend]\r\nuser=bob\r\n"));
        // A server-page save adds no section for another page.
        QVERIFY(!bytes.contains("[Overlay]"));
        QCOMPARE(settings().mirror.ServerPort, 8080);
    }

    void listingUpdate_data()
    {
        QTest::addColumn<bool>("listingTab");
        QTest::addColumn<bool>("online");
        QTest::addColumn<bool>("running");
        QTest::addColumn<QStringList>("calls");
        QTest::addColumn<int>("warnings");
        QTest::addColumn<bool>("serviceHost");
        // On the listing tab, a running server gives a set request followed by newip. Off line
        // gives set followed by offline, plus one warning box.
        QTest::newRow("listing tab, running") << true << true << true << QStringList{"set bob text", "newip bob"} << 0 << true;
        QTest::newRow("listing tab, off line") << true << false << false << QStringList{"set bob text", "offline bob"} << 1
                                               << true;
        QTest::newRow("other tab") << false << true << false << QStringList{} << 0 << true;
        // Without the listing service's host nothing could be sent: no requests, no boxes.
        QTest::newRow("listing tab, no service host") << true << false << false << QStringList{} << 0 << false;
    }
    void listingUpdate()
    {
        QFETCH(bool, listingTab);
        QFETCH(bool, online);
        QFETCH(bool, running);
        QFETCH(QStringList, calls);
        QFETCH(int, warnings);
        QFETCH(bool, serviceHost);
        RecordingListing listing;
        // The listing is set before activatedOn, so the setup save may already send requests; they
        // are cleared after the host is written.
        settings().setListing(&listing);
        activatedOn("Frame_Cam");
        if (serviceHost)
            QVERIFY(IniFile::write(app().IniFile, QStringLiteral("Services"), QStringLiteral("ServiceHost"),
                                   QStringLiteral("listing.example.org")));
        listing.calls.clear();
        f->hooks.online = online;
        app().flags.ServerRunning = running;
        // Row 0 is the user name that appears in every request. Row 5 is an offline picture ending
        // in ".jpg", so no offline-picture warning adds to the count.
        settings().model().at(QStringLiteral("highend_txt"), 0).setText(QStringLiteral("bob"));
        settings().model().at(QStringLiteral("highend_txt"), 5).setText(QStringLiteral("http://listing.example.org/off.jpg"));
        // The script page is shown with highend_frame inside it; whether that frame is visible
        // decides whether the listing tab counts as open.
        f->c(QStringLiteral("Frame_Script")).setVisible(true);
        f->c(QStringLiteral("Frame_Cam")).setVisible(false);
        f->c(QStringLiteral("highend_frame")).setVisible(listingTab);
        SaveSettings(false);
        QCOMPARE(listing.calls, calls);
        QCOMPARE(app().scriptedPrompts().asked.size(), warnings);
    }

    void changeCheck_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("asked");
        QTest::newRow("nothing changed") << "Frame_Server" << "" << "" << false;
        QTest::newRow("port changed") << "Frame_Server" << "txtport" << "4000" << true;
        // Blanks around the same number are not counted as a change, because the port is compared
        // as a number.
        QTest::newRow("port same number") << "Frame_Server" << "txtport" << " 3080 " << false;
        // Script fields count as changes only while the script page is showing.
        QTest::newRow("scripts, page showing") << "Frame_Script" << "standard_txt(0)" << "ftp.other" << true;
        QTest::newRow("scripts, other page") << "Frame_Server" << "standard_txt(0)" << "ftp.other" << false;
        // "@APP@" is replaced by the app path, so this row tests a save path built from the app
        // path with a slash, which is not counted as a change.
        QTest::newRow("save path with slash") << "Frame_Server" << "txtsavepath" << "@APP@/my picture" << false;
        // The overlay text counts as a change even while the camera page is showing.
        QTest::newRow("overlay text") << "Frame_Cam" << "txtoverlay" << "new" << true;
    }
    void changeCheck()
    {
        QFETCH(QString, page);
        QFETCH(QString, control);
        QFETCH(QString, text);
        QFETCH(bool, asked);
        // The QByteArray from toLatin1 lives until the end of this statement, which is long enough
        // because activatedOn uses the name only while it runs.
        activatedOn(page.toLatin1().constData());
        if (!control.isEmpty())
            f->c(control).setText(QString(text).replace(QStringLiteral("@APP@"), f->appPath()));
        CheckSettingsChanged();
        QCOMPARE(app().scriptedPrompts().asked.size(), asked ? 1 : 0);
        if (asked)
            QCOMPARE(app().scriptedPrompts().asked.first(), settings().texts.text(QStringLiteral("main"), QStringLiteral("Message1")));
    }

    void changeCheckNoReloads()
    {
        activatedOn("Frame_Server");
        f->c(QStringLiteral("chk_user_sound")).setValue(0);
        // Answering No reloads from the file: the box goes back to 1, and the file still holds 1.
        app().scriptedPrompts().answers << PromptAnswer::No;
        CheckSettingsChanged();
        QCOMPARE(f->c(QStringLiteral("chk_user_sound")).intValue(), 1);
        QCOMPARE(iniValue(QStringLiteral("Options"), QStringLiteral("User_Sound")), QStringLiteral("1"));
    }

    // Answering Yes saves every block, not only the one on the visible page. User_Sound is written
    // even though the camera page is showing.
    void changeCheckYesSavesEveryBlock()
    {
        activatedOn("Frame_Cam");
        f->c(QStringLiteral("chk_user_sound")).setValue(0);
        f->c(QStringLiteral("Slider_Framerate")).setValue(9);
        app().scriptedPrompts().answers << PromptAnswer::Yes;
        CheckSettingsChanged();
        QCOMPARE(iniValue(QStringLiteral("Options"), QStringLiteral("User_Sound")), QStringLiteral("0"));
        QCOMPARE(iniValue(QStringLiteral("Options"), QStringLiteral("Framerate")), QStringLiteral("9"));
    }

    // The server port is a whole number from 1 to 65535; anything else is refused with a
    // message and nothing is written, and the box keeps what was typed.
    void serverPortOnSave_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("written");  // empty: refused
        QTest::newRow("letters") << "abc" << "";
        QTest::newRow("zero") << "0" << "";
        QTest::newRow("above the highest port") << "65536" << "";
        QTest::newRow("negative") << "-1" << "";
        QTest::newRow("blank in front") << " 80" << "80";
        QTest::newRow("the usual port") << "3080" << "3080";
    }
    void serverPortOnSave()
    {
        QFETCH(QString, typed);
        QFETCH(QString, written);
        activatedOn("Frame_Server");
        // An extra edit on the same page shows that a refused port stops the whole save, while an
        // accepted one lets the rest through.
        f->c(QStringLiteral("chk_user_sound")).setValue(0);
        const QByteArray before = f->iniBytes();
        f->c(QStringLiteral("txtport")).setText(typed);
        // SaveSettings returns true only when the file was written.
        QCOMPARE(SaveSettings(false), !written.isEmpty());
        if (written.isEmpty()) {
            QCOMPARE(f->iniBytes(), before);
            QCOMPARE(app().lblmenue.text(), settings().texts.text(QStringLiteral("main"), QStringLiteral("PortInvalid")));
            QCOMPARE(f->c(QStringLiteral("txtport")).text(), typed);
            // The mirror keeps the port loaded during setup.
            QCOMPARE(settings().mirror.ServerPort, 3080);
            return;
        }
        QCOMPARE(iniValue(QStringLiteral("Options"), QStringLiteral("ServerPort")), written);
        QCOMPARE(iniValue(QStringLiteral("Options"), QStringLiteral("User_Sound")), QStringLiteral("0"));
        QCOMPARE(settings().mirror.ServerPort, written.toInt());
        QCOMPARE(app().lblmenue.text(), QStringLiteral("OK"));
    }

    // A save that cannot write the file says so instead of "OK", with a box when messages are
    // on; the page keeps its edits, and the change check still counts them as unsaved.
    void saveThatCannotWriteKeepsTheEdits_data()
    {
        QTest::addColumn<int>("showMessages");
        QTest::newRow("messages on") << 1;
        QTest::newRow("messages off") << 0;
    }
    void saveThatCannotWriteKeepsTheEdits()
    {
        QFETCH(int, showMessages);
        activatedOn("Frame_Server");
        settings().mirror.ShowMessages = showMessages;
        f->c(QStringLiteral("schowerr")).setValue(showMessages);
        const QByteArray before = f->iniBytes();
        f->c(QStringLiteral("txtport")).setText(QStringLiteral("4711"));
        f->c(QStringLiteral("chk_user_sound")).setValue(0);
        bool saved = true;
        {
            // File growth is refused only inside this block, so only this save fails; the checks
            // after it run with a normal file again.
            FileGrowthRefused full;
            saved = SaveSettings(false);
        }
        QVERIFY(!saved);
        const QString notWritten = settings().texts.text(QStringLiteral("main"), QStringLiteral("Fehler26"));
        QVERIFY(!notWritten.isEmpty());
        QCOMPARE(app().lblmenue.text(), notWritten);
        QCOMPARE(app().scriptedPrompts().asked, showMessages == 1 ? QStringList{notWritten} : QStringList());
        // The IniFile cache is cleared before the file's bytes are compared with the copy taken
        // before the save.
        IniFile::clearCache();
        QCOMPARE(f->iniBytes(), before);
        QCOMPARE(f->c(QStringLiteral("txtport")).text(), QStringLiteral("4711"));
        QCOMPARE(f->c(QStringLiteral("chk_user_sound")).intValue(), 0);
        QCOMPARE(settings().mirror.ServerPort, 3080);
        app().scriptedPrompts().asked.clear();
        // No is queued because the edits are still unsaved, so the check must ask once with
        // Message1.
        app().scriptedPrompts().answers << PromptAnswer::No;
        CheckSettingsChanged();
        QCOMPARE(app().scriptedPrompts().asked.size(), 1);
        QCOMPARE(app().scriptedPrompts().asked.first(), settings().texts.text(QStringLiteral("main"), QStringLiteral("Message1")));
    }

    void changeCheckLettersInPort_data()
    {
        QTest::addColumn<int>("showMessages");
        QTest::addColumn<int>("boxes");
        QTest::newRow("messages on") << 1 << 1;
        QTest::newRow("messages off") << 0 << 0;
    }
    void changeCheckLettersInPort()
    {
        QFETCH(int, showMessages);
        QFETCH(int, boxes);
        activatedOn("Frame_Server");
        const QByteArray before = f->iniBytes();
        // Only the mirror's ShowMessages is changed here; that alone decides whether the refused
        // port raises a box.
        settings().mirror.ShowMessages = showMessages;
        f->c(QStringLiteral("txtport")).setText(QStringLiteral("80a"));
        f->c(QStringLiteral("chk_user_sound")).setValue(0);
        // Yes leads to a save attempt, which is refused: the file stays as it was and the box
        // keeps "80a".
        app().scriptedPrompts().answers << PromptAnswer::Yes;
        CheckSettingsChanged();
        QCOMPARE(app().scriptedPrompts().asked.size(), boxes);
        if (boxes)
            QVERIFY(app().scriptedPrompts().asked.first().startsWith(QStringLiteral("error: ")));
        QCOMPARE(f->iniBytes(), before);
        QCOMPARE(f->c(QStringLiteral("txtport")).text(), QStringLiteral("80a"));
    }

    void changeCheckWithoutFileDoesNothing()
    {
        // There is no setup save here, so there is no file. With no file, the change check does
        // nothing, even with the overlay page showing and a port typed.
        LoadSettings();
        f->c(QStringLiteral("Frame_Overlay")).setVisible(true);
        f->c(QStringLiteral("txtport")).setText(QStringLiteral("1"));
        CheckSettingsChanged();
        QCOMPARE(f->hooks.previewUnloads, 0);
        QVERIFY(!app().flags.PreviewSuppressed);
        QVERIFY(app().scriptedPrompts().asked.isEmpty());
    }

    void changeCheckClosesPreviewOnOverlayPage()
    {
        activatedOn("Frame_Overlay");
        // On the overlay page, the change check unloads the preview once and sets
        // PreviewSuppressed, even when nothing changed and no box is raised.
        CheckSettingsChanged();
        QCOMPARE(f->hooks.previewUnloads, 1);
        QVERIFY(app().flags.PreviewSuppressed);
        QVERIFY(app().scriptedPrompts().asked.isEmpty());
    }

    void changeCheckSeesEditedEffectsAndTwins()
    {
        activatedOn("Frame_Cam");
        // The edit copies count as changes too. With no answer queued, PicLeftEdit ends at its
        // saved value 0 again.
        settings().mirror.PicLeftEdit = 40;
        CheckSettingsChanged();
        QCOMPARE(app().scriptedPrompts().asked.size(), 1);
        QCOMPARE(settings().mirror.PicLeftEdit, 0);
        // An edited effect parameter counts as a change as well. It is set back to its saved
        // value, 20.
        settings().mirror.EffectTableEdit[2].params[1].value = 33;
        CheckSettingsChanged();
        QCOMPARE(app().scriptedPrompts().asked.size(), 2);
        QCOMPARE(settings().mirror.EffectTableEdit.at(2).params.at(1).value, 20.0);
    }

    void passwordNeverInStatusLine()
    {
        activatedOn("Frame_Server");
        f->c(QStringLiteral("txtpass2")).setText(QStringLiteral("s3cr3t"));
        QStringList seen;
        // Every text the status line shows during the save is collected, so a password shown and
        // then overwritten would still be caught.
        QObject::connect(&app().lblmenue, &TextHolder::textChanged, [&seen](const QString &t) { seen << t; });
        SaveSettings(false);
        QVERIFY(PasswordHash::verify(iniValue(QStringLiteral("Options"), QStringLiteral("optionpassword")),
                                     QStringLiteral("s3cr3t")));
        QVERIFY(!seen.join(u'\n').contains(QStringLiteral("s3cr3t")));
        // The event log must not hold the typed password either.
        for (const auto &row : app().log().rows())
            QVERIFY(!row.message.contains(QStringLiteral("s3cr3t")));
    }

    // A typed gate password reaches the file only as its salted hash; the loaded hash opens the
    // gates for that password alone, after a new start too, and the saved state is no change.
    void gatePasswordsRoundTrip()
    {
        activatedOn("Frame_Server");
        f->c(QStringLiteral("chk_pass")).setValue(1);
        f->c(QStringLiteral("chkmax_pass")).setValue(1);
        f->c(QStringLiteral("txtpass2")).setText(QStringLiteral("Options pw"));
        f->c(QStringLiteral("txtpass")).setText(QStringLiteral("Restore pw"));
        SaveSettings(false);
        const QString options = iniValue(QStringLiteral("Options"), QStringLiteral("optionpassword"));
        const QString restore = iniValue(QStringLiteral("Options"), QStringLiteral("maxpassword"));
        QVERIFY2(PasswordHash::isHash(options) && PasswordHash::isHash(restore), qPrintable(options));
        QVERIFY(!f->iniBytes().contains("Options pw"));
        QVERIFY(!f->iniBytes().contains("Restore pw"));
        // The reload after the save puts the hashes in the boxes: nothing to ask about.
        QCOMPARE(f->c(QStringLiteral("txtpass2")).text(), options);
        CheckSettingsChanged();
        QCOMPARE(app().scriptedPrompts().asked, QStringList());

        // After the restart, only the loaded hashes can open the gates.
        f->restart();
        LoadSettings();
        QString typed;
        // The hook captures typed by reference, so each new value of typed becomes the next
        // answer.
        settings().hooks.askPassword = [&typed](const auto &) { return std::optional<QString>(typed); };
        typed = QStringLiteral("Options pw");
        QVERIFY(CheckOptionsPassword());
        QVERIFY(!CheckRestorePassword());
        // The comparison is case-sensitive.
        typed = QStringLiteral("options pw");
        QVERIFY(!CheckOptionsPassword());
        typed = QStringLiteral("Restore pw");
        QVERIFY(CheckRestorePassword());
        // Typing the stored hash text itself does not open the gate.
        typed = options;  // the stored text itself is no password
        QVERIFY(!CheckOptionsPassword());
    }

    // A settings file from before the hashing holds the plain password: it keeps opening the
    // gate, loading it is no change, a save of another page leaves it, and the next save of the
    // server page replaces it by its hash.
    void legacyPlainGatePassword()
    {
        activatedOn("Frame_Server");
        IniFile::write(app().IniFile, QStringLiteral("Options"), QStringLiteral("optionpass"), QStringLiteral("1"));
        IniFile::write(app().IniFile, QStringLiteral("Options"), QStringLiteral("optionpassword"), QStringLiteral("Old pw"));
        LoadSettings();
        // The hook always answers the plain password, so the gate must accept the plain value read
        // from the file.
        settings().hooks.askPassword = [](const auto &) { return std::optional<QString>(QStringLiteral("Old pw")); };
        QVERIFY(CheckOptionsPassword());
        CheckSettingsChanged();
        QCOMPARE(app().scriptedPrompts().asked, QStringList());

        // Only the camera page is showing, so the server block is not saved and the plain value
        // stays untouched.
        for (const char *n : {"Frame_Server", "Frame_Cam"})
            f->c(QLatin1String(n)).setVisible(qstrcmp(n, "Frame_Cam") == 0);
        SaveSettings(false);
        QCOMPARE(iniValue(QStringLiteral("Options"), QStringLiteral("optionpassword")), QStringLiteral("Old pw"));

        // Only the server page is showing now, and its save replaces the plain value with a hash
        // of it.
        for (const char *n : {"Frame_Server", "Frame_Cam"})
            f->c(QLatin1String(n)).setVisible(qstrcmp(n, "Frame_Server") == 0);
        SaveSettings(false);
        const QString stored = iniValue(QStringLiteral("Options"), QStringLiteral("optionpassword"));
        QVERIFY(PasswordHash::isHash(stored));
        QVERIFY(PasswordHash::verify(stored, QStringLiteral("Old pw")));
        QVERIFY(CheckOptionsPassword());
        QCOMPARE(app().scriptedPrompts().asked, QStringList());
    }

    // The options password box against the stored value, through the change check and the
    // save: "@" in box stands for the box left as the load filled it.
    void gatePasswordBox_data()
    {
        QTest::addColumn<QString>("stored");  // "#" stands for the hash of "Old pw"
        QTest::addColumn<QString>("box");
        QTest::addColumn<bool>("asked");
        QTest::addColumn<QString>("password"); // what the file stands for afterwards
        QTest::addColumn<bool>("sameValue");   // the file's value is exactly the one before
        const QString oldPw = QStringLiteral("Old pw");
        // A typed text shaped like a hash is still treated as a new password and hashed.
        const QString lookalike = QStringLiteral("$j9pbkdf2-sha256$1$AAAA$AAAA");
        QTest::newRow("hash, box unchanged") << "#" << "@" << false << oldPw << true;
        QTest::newRow("hash, box emptied") << "#" << "" << false << oldPw << true;
        QTest::newRow("hash, the same password typed") << "#" << oldPw << false << oldPw << false;
        QTest::newRow("hash, a new password typed") << "#" << "New pw" << true << "New pw" << false;
        QTest::newRow("hash, a typed text that looks like a hash") << "#" << lookalike << true << lookalike << false;
        QTest::newRow("plain, box unchanged") << oldPw << "@" << false << oldPw << false;
        QTest::newRow("plain, box emptied") << oldPw << "" << false << oldPw << false;
        QTest::newRow("plain, a new password typed") << oldPw << "New pw" << true << "New pw" << false;
        QTest::newRow("none, box empty") << "" << "" << false << "" << true;
        QTest::newRow("none, a password typed") << "" << "New pw" << true << "New pw" << false;
    }
    void gatePasswordBox()
    {
        QFETCH(QString, stored);
        QFETCH(QString, box);
        QFETCH(bool, asked);
        QFETCH(QString, password);
        QFETCH(bool, sameValue);
        activatedOn("Frame_Server");
        if (stored == QLatin1String("#"))
            stored = PasswordHash::make(QStringLiteral("Old pw"), 1000);
        IniFile::write(app().IniFile, QStringLiteral("Options"), QStringLiteral("optionpassword"), stored);
        LoadSettings();
        if (box != QLatin1String("@"))
            f->c(QStringLiteral("txtpass2")).setText(box);
        // Yes is queued so that, when the check asks, it saves; when it does not ask, the test
        // saves by itself just below.
        app().scriptedPrompts().answers << PromptAnswer::Yes;
        CheckSettingsChanged();
        QCOMPARE(app().scriptedPrompts().asked.size(), asked ? 1 : 0);
        if (!asked)
            SaveSettings(false);
        const QString now = iniValue(QStringLiteral("Options"), QStringLiteral("optionpassword"));
        // An unchanged hash stays byte for byte. Typing the same password again produces a
        // different hash value, and a plain value is replaced by its hash.
        QCOMPARE(now == stored, sameValue);
        // An empty password leaves the key empty after the save.
        if (password.isEmpty()) {
            QCOMPARE(now, QString());
            return;
        }
        QVERIFY2(PasswordHash::isHash(now), qPrintable(now));
        QVERIFY(PasswordHash::verify(now, password));
        QVERIFY(!PasswordHash::verify(now, QStringLiteral("Wrong")));
    }
};

// QTEST_GUILESS_MAIN creates a QCoreApplication, so these tests need no display.
QTEST_GUILESS_MAIN(TestSettingsSave)
#include "tst_settings_save.moc"
