/*
 * Builds the scripts' pages from the templates under htdocs. Each run reads a template, keeps the
 * part CutTemplateBlock selects by whether the server runs, fills the "%%name%%" placeholders and
 * writes the result into the temporary folder. A page is opened or uploaded only after its write
 * succeeded. Standard runs hand their FTP script to the single FtpRunner member, whose finished
 * signal shows the transcript for test runs only. Everything else the class needs from the program
 * comes in through the PublishEnv held in m_env.
 */
#include "publish/Publisher.h"

#include "common/AppState.h"
#include "common/UiBusyScope.h"
#include "common/EventLog.h"
#include "common/FileCopy.h"
#include "publish/Templates.h"
#include "common/Messages.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

using Templates::Fill;

namespace {

// The label that marks a test upload; runs with any other label finish without a box.
const QString kTestRunLabel = QStringLiteral("test");

QString fileNameOf(const QString &path) { return QFileInfo(path).fileName(); }

// The bare capture size; the listing test page adds 4 to each value on its own.
QList<Fill> sizeFills(const PublishEnv &env)
{
    return {{"%%groesse_w%%", QByteArray::number(env.captureWidth())},
            {"%%groesse_h%%", QByteArray::number(env.captureHeight())}};
}

} // namespace

Publisher::Publisher(PublishEnv env, QObject *parent) : QObject(parent), m_env(std::move(env))
{
    // The test run shows its outcome; queued, so that a box does not hold up the next run.
    connect(&m_ftp, &FtpRunner::finished, this, [this](const QString &label, bool ok) {
        if (label == kTestRunLabel)
            showTestRunOutcome(ok);
    }, Qt::QueuedConnection);
}

void Publisher::showTestRunOutcome(bool ok)
{
    constexpr int kShownLines = 30;
    QStringList lines = m_ftp.lastTranscript().split(u'\n');
    if (lines.size() > kShownLines)
        lines = lines.mid(lines.size() - kShownLines);
    const QString outcome = ok ? Messages::text("FtpTestDone", "FTP upload (test) done.") : m_ftp.lastFailure();
    app().prompts().ask(outcome + QStringLiteral("\r\n\r\n") + lines.join(QStringLiteral("\r\n")), PromptButtons::Ok,
                        ok ? PromptIcon::Information : PromptIcon::Warning);
}

// Returns true at once, without logging, when no upload runs; otherwise it returns the runner's
// result after waiting at most boundMs.
bool Publisher::finishUploadsAtExit(int boundMs)
{
    if (m_ftp.isIdle())
        return true;
    LogStatus(Messages::text("WaitingForUpload", "waiting for the FTP upload to finish"));
    return m_ftp.finishRuns(boundMs, [](int secondsLeft) {
        app().lblDriver.setText(Messages::text("UploadSecondsLeft", "FTP upload: %1 s left").arg(secondsLeft));
    });
}

int Publisher::random100000() const
{
    // bounded(100000) yields 0 to 99999, the same range the environment's generator promises.
    return m_env.random100000 ? m_env.random100000() : int(QRandomGenerator::global()->bounded(100000));
}

void Publisher::warn(const QString &text)
{
    app().prompts().ask(text, PromptButtons::Ok, PromptIcon::Warning);
}

QString Publisher::scriptAddress() const
{
    const QString ip = app().CurrentIp.isEmpty() ? QStringLiteral("127.0.0.1") : app().CurrentIp;
    return ip + u':' + QString::number(m_env.serverPort());
}

QString Publisher::testPageAddress() const
{
    const QString &cur = app().CurrentIp;
    const bool local = cur.isEmpty() || cur.startsWith(QStringLiteral("IP"));
    return (local ? QStringLiteral("127.0.0.1") : cur) + u':' + QString::number(m_env.serverPort());
}

void Publisher::RunFastScript(const QString &templatePath, bool preview)
{
    UiBusyScope busy;
    if (!QFileInfo(templatePath).isFile()) {
        warn(templatePath + QStringLiteral(" dont exists !"));
        return;
    }
    const QString temp = Templates::tempFolder(app().AppPath);
    QByteArray text = Templates::CutTemplateBlock(Templates::readTemplate(templatePath), app().flags.ServerRunning);
    QList<Fill> fills{{"%%ip%%", scriptAddress().toUtf8()}};
    fills += sizeFills(m_env);
    text = Templates::applyFills(text, fills);
    // A page that could not be written is not shown: the old one would pass for it.
    if (!Templates::writeProcessed(temp + u'/' + fileNameOf(templatePath), text))
        return;
    if (preview)
        m_env.shellOpen(QStringLiteral("http://%1/%2?reload=%3")
                            .arg(scriptAddress(), fileNameOf(templatePath))
                            .arg(random100000()));
}

void Publisher::fast_vorschau_btn_Click(const QString &fastTemplateBox)
{
    // Neither warning stops the preview.
    if (!m_env.isOnline())
        warn(m_env.text(QStringLiteral("main"), QStringLiteral("Fehler20")));
    if (!app().flags.ServerRunning)
        warn(m_env.text(QStringLiteral("main"), QStringLiteral("Fehler16")));
    RunFastScript(fastTemplateBox, true);
}

void Publisher::fast_Camtest_btn_Click(const QString &offlinePictureBox)
{
    runTestPages(offlinePictureBox, QStringLiteral("fast"));
}

void Publisher::std_Camtest_btn_Click(const QString &offlinePictureBox)
{
    runTestPages(offlinePictureBox, QStringLiteral("standard"));
}

// Writes the German ("d") and English ("e") test pages for the given prefix, such as
// "fast_Test_Server_d.html", after copying the off-line picture next to them. It then opens the
// page for the current language if that page was written.
void Publisher::runTestPages(const QString &offlinePictureBox, const QString &prefix)
{
    UiBusyScope busy;
    const QString appPath = app().AppPath;
    const QString temp = Templates::tempFolder(appPath);
    copyFileOver(offlinePictureBox, temp + QStringLiteral("/offline.jpg"));
    const bool running = app().flags.ServerRunning;
    QString opened;
    for (const QString &suffix : {QStringLiteral("d"), QStringLiteral("e")}) {
        const QString name = QStringLiteral("%1_Test_Server_%2.html").arg(prefix, suffix);
        QByteArray text = Templates::CutTemplateBlock(
            Templates::readTemplate(appPath + QStringLiteral("/htdocs/") + name), running);
        // Fehler25 appears at most once per call: on the German pass, when the server runs and
        // CurrentIp starts with "IP".
        if (suffix == u"d" && running && app().CurrentIp.startsWith(QStringLiteral("IP")) && m_env.showMessages())
            app().prompts().ask(m_env.text(QStringLiteral("main"), QStringLiteral("Fehler25")), PromptButtons::Ok,
                                PromptIcon::Information);
        QList<Fill> fills{{"%%ip%%", testPageAddress().toUtf8()}};
        fills += sizeFills(m_env);
        // Single-percent names show the placeholder names to the reader of a test page.
        fills += {{"%ip%", "%%ip%%"}, {"%groesse_w%", "%%groesse_w%%"}, {"%groesse_h%", "%%groesse_h%%"}};
        const bool written = Templates::writeProcessed(temp + u'/' + name, Templates::applyFills(text, fills));
        // The German language picks "d" and any other language picks "e": for English, the "e"
        // pass gives false == false and is opened.
        if (written && (suffix == u"d") == (app().LanguageName == QStringLiteral("Deutsch")))
            opened = temp + u'/' + name;
    }
    if (!opened.isEmpty())
        m_env.shellOpen(opened);
}

// Each value is escaped by FtpRunner::escapeWord, whose flag reports a value it cannot carry. Any
// such value makes *ok false, though the text is still built. An empty remote folder becomes ".".
// The page values share okPage, and the picture and style sheet share okPic.
QByteArray Publisher::buildScript(const StandardScriptInputs &in, const QString &pagePath, bool *ok) const
{
    const QString temp = QFileInfo(pagePath).absolutePath();
    bool okServer = true, okUser = true, okPass = true, okPath = true, okPage = true, okPic = true;
    const QString folder = in.remoteFolder.isEmpty() ? QStringLiteral(".") : in.remoteFolder;
    QList<Fill> fills{{"%%ip%%", scriptAddress().toUtf8()},
                      {"%%ftp%%", FtpRunner::escapeWord(in.ftpServer, &okServer)},
                      {"%%user%%", FtpRunner::escapeWord(in.ftpUser, &okUser)},
                      {"%%pass%%", FtpRunner::escapeWord(in.ftpPass, &okPass)},
                      {"%%pfad%%", FtpRunner::escapeWord(folder, &okPath)}};
    fills += sizeFills(m_env);
    fills += {{"%%von1%%", FtpRunner::escapeWord(pagePath, &okPage)},
              {"%%von2%%", FtpRunner::escapeWord(fileNameOf(pagePath), &okPage)},
              {"%%von3%%", FtpRunner::escapeWord(temp + QStringLiteral("/offline.jpg"), &okPic)},
              {"%%von4%%", "offline.jpg"},
              {"%%von5%%", FtpRunner::escapeWord(temp + QStringLiteral("/style.css"), &okPic)},
              {"%%von6%%", "style.css"}};
    *ok = okServer && okUser && okPass && okPath && okPage && okPic;
    QByteArray text = Templates::CutTemplateBlock(
        Templates::readTemplate(app().AppPath + QStringLiteral("/htdocs/script.txt")), app().flags.ServerRunning);
    text = Templates::applyFills(text, fills);
    if (in.testMode) {
        // The test run keeps the session open: drop the lines that are exactly "bye".
        QList<QByteArray> lines = text.split('\n');
        lines.removeIf([](const QByteArray &l) { return l.trimmed() == "bye"; });
        text = lines.join('\n');
    }
    return text;
}

// The steps run in order: the sources are checked, the picture copied, the script built and the
// page written, and only then is the upload started. The label is "test" in test mode, otherwise
// "on-line" or "off-line" by server state.
bool Publisher::RunStandardScript(const StandardScriptInputs &in)
{
    UiBusyScope busy;
    const QString appPath = app().AppPath;
    const QString scriptTemplate = appPath + QStringLiteral("/htdocs/script.txt");
    for (const QString &source : {scriptTemplate, in.pageTemplate, in.offlinePicture}) {
        if (!QFileInfo(source).isFile()) {
            warn(source + QStringLiteral(" dont exists !"));
            return false;
        }
    }
    // The page links its style sheet: the one the server itself serves goes up with it (the
    // temporary folder gets the shipped one when it has none).
    const QString temp = Templates::tempFolder(appPath);
    const QString pagePath = temp + u'/' + fileNameOf(in.pageTemplate);
    const QString label = in.testMode ? kTestRunLabel
        : app().flags.ServerRunning   ? QStringLiteral("on-line")
                                      : QStringLiteral("off-line");
    QStringList notWritten;
    // A failed copy is collected rather than returned at once, so the page is still written and
    // both names can be reported together.
    if (!copyFileOver(in.offlinePicture, temp + QStringLiteral("/offline.jpg"))) {
        LogStatus(Messages::text("CannotWrite", "cannot write %1").arg(temp + QStringLiteral("/offline.jpg")));
        notWritten << QStringLiteral("offline.jpg");
    }

    bool ok = true;
    const QByteArray script = buildScript(in, pagePath, &ok);
    // Leaves before the page is written, though the picture may already have been copied.
    if (!ok) {
        LogStatus(Messages::text("FtpLineBreaks", "FTP values must not hold line breaks; nothing uploaded"));
        return false;
    }
    // The page is published: its password placeholder stays empty, and the FTP data is not
    // filled in with the script's escaping.
    QList<Fill> pageFills{{"%%ip%%", scriptAddress().toUtf8()},
                          {"%%ftp%%", in.ftpServer.toUtf8()},
                          {"%%user%%", in.ftpUser.toUtf8()},
                          {"%%pass%%", QByteArray()},
                          {"%%pfad%%", (in.remoteFolder.isEmpty() ? QStringLiteral(".") : in.remoteFolder).toUtf8()}};
    pageFills += sizeFills(m_env);
    pageFills += {{"%%von1%%", pagePath.toUtf8()},
                  {"%%von2%%", fileNameOf(in.pageTemplate).toUtf8()},
                  {"%%von3%%", (temp + QStringLiteral("/offline.jpg")).toUtf8()},
                  {"%%von4%%", "offline.jpg"},
                  {"%%von5%%", (temp + QStringLiteral("/style.css")).toUtf8()},
                  {"%%von6%%", "style.css"}};
    QByteArray page = Templates::CutTemplateBlock(Templates::readTemplate(in.pageTemplate), app().flags.ServerRunning);
    page = Templates::applyFills(page, pageFills);
    // Test mode drops the "bye" lines from the page as well, as buildScript does for the script.
    if (in.testMode) {
        QList<QByteArray> lines = page.split('\n');
        lines.removeIf([](const QByteArray &l) { return l.trimmed() == "bye"; });
        page = lines.join('\n');
    }
    if (!Templates::writeProcessed(pagePath, page))
        notWritten.prepend(fileNameOf(pagePath));
    // What could not be written here would go up as an older copy (the off-line page of the
    // last stop while the camera runs) or not at all: nothing is uploaded, and the run fails.
    if (!notWritten.isEmpty()) {
        const QString failure = Messages::text("UploadNotStarted", "FTP upload (%1) not started: %2 could not be written")
                                    .arg(label, notWritten.join(QStringLiteral(", ")));
        LogStatus(failure);
        // At the program's end the event log closes with the window: the line also goes to the
        // system log.
        if (app().flags.StopRequested)
            qWarning("%s", qPrintable(failure));
        if (in.testMode)
            warn(failure);
        return false;
    }
    // The site's own style sheet, where the folder has one, is the owner's choice: the
    // program's goes up only where there is none.
    m_ftp.run(script, label, {temp + QStringLiteral("/style.css")});
    return true;
}

// Runs a copy with test mode on, so the upload carries the test label and its outcome is shown.
void Publisher::std_vorschau_btn_Click(const StandardScriptInputs &boxes)
{
    if (!m_env.isOnline())
        warn(m_env.text(QStringLiteral("main"), QStringLiteral("Fehler20")));
    StandardScriptInputs in = boxes;
    in.testMode = true;
    RunStandardScript(in);
}

QString Publisher::standard_txtbtn_ButtonClick(int index, const QString &boxText)
{
    // An index outside 0 to 2 or a missing chooser leaves the text as it is; index 1 asks for a
    // JPEG, the others for an HTML-type page.
    if (index < 0 || index > 2 || !m_env.chooseFile)
        return boxText;
    UiBusyScope busy;
    const QString filter = index == 1
        ? QStringLiteral("All Jpegs (*.jpg *.jpeg)")
        : QStringLiteral("All HTML Files (*.html *.htm *.php *.php3 *.php4 *.php5 *.asp)");
    const QString chosen = m_env.chooseFile(filter, boxText);
    // An empty choice also keeps the box's text.
    return chosen.isEmpty() ? boxText : chosen;
}
