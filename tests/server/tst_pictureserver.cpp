/*
 * Tests PictureServer end to end over loopback sockets through ServerRig, and checks its static
 * request parsers on their own. Requests go out through TestClient, and answers are compared byte
 * for byte against the HttpAnswers builders passed through rig.sent. The cases cover which file
 * under htdocs a path reads, refusing dot names and page names that leave htdocs, how a viewer
 * record per address walks the picture ring and gets 304 answers, capture on demand, the viewer
 * limit and arrival notices, the idle sweep, IPv4-only listening and stopping. init resets
 * AppState before each test.
 */
#include "helpers/ServerRig.h"

#include "common/AppPaths.h"
#include "common/AppState.h"
#include "common/EventLog.h"
#include "server/ConditionalRequest.h"
#include "server/HttpAnswers.h"
#include "server/PictureServer.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <QTest>

#include <sys/socket.h>
#include <unistd.h>

using Kind = PictureServer::RequestKind;
// Registering the enum lets it be a typed QTest data column in dispatch_data.
Q_DECLARE_METATYPE(PictureServer::RequestKind)

namespace {
void writeFile(const QString &path, const QByteArray &bytes)
{
    // Parent folders are made first, so tests can place files at any depth under the rig's folder.
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Fills the ring anew with a different picture in every slot, taken 1.5 s apart, so that
// each slot has its own entity tag and its own Last-Modified date.
void distinctPictures(ServerRig &rig)
{
    rig.frames.grabStepMs = 1500;
    // Each grab gets a picture seeded from the running grab count, so every slot's JPEG and entity
    // tag differ. The hook is cleared after the fill so later grabs keep the last picture.
    rig.frames.duringGrab = [&rig] { rig.frames.image = testPicture(64, 48, rig.frames.grabs); };
    rig.server.capture().FillPictureBuffer();
    rig.frames.duringGrab = nullptr;
}

QStringList loggedMessages()
{
    QStringList out;
    for (const EventLog::Row &row : app().log().rows())
        out << row.message;
    return out;
}
} // namespace

class TestPictureServer : public QObject {
    Q_OBJECT
private slots:
    void init() { AppState::resetForTests(); }

    void dispatch_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<Kind>("kind");
        // requestKind is given lowercased lines, and the rows fix which match wins when several
        // apply. cv.jpg anywhere beats .html, .class beats .html, .css beats offline.jpg, and the
        // root or another .jpg gives None.
        QTest::newRow("picture") << QByteArray("get /cv.jpg http/1.1") << Kind::Picture;
        QTest::newRow("picture beats html") << QByteArray("get /a.html?cv.jpg http/1.1") << Kind::Picture;
        QTest::newRow("applet") << QByteArray("get /j9webcam.class http/1.1") << Kind::AppletClass;
        QTest::newRow("class beats html") << QByteArray("get /x.class.html http/1.1") << Kind::AppletClass;
        QTest::newRow("any html") << QByteArray("get /whatever.html http/1.1") << Kind::HtmlPage;
        QTest::newRow("css beats offline picture") << QByteArray("get /offline.jpg.css http/1.1") << Kind::StyleSheet;
        QTest::newRow("offline picture") << QByteArray("get /offline.jpg http/1.1") << Kind::OfflinePicture;
        QTest::newRow("root path") << QByteArray("get / http/1.1") << Kind::None;
        QTest::newRow("other picture") << QByteArray("get /cam.jpg http/1.1") << Kind::None;
    }
    void dispatch()
    {
        QFETCH(QByteArray, line);
        QFETCH(Kind, kind);
        QCOMPARE(PictureServer::requestKind(line), kind);
    }

    void capitalsAndUnknownRequests()
    {
        ServerRig rig(ServerRig::settings(2));
        TestClient client(rig.port);
        client.get("/favicon.ico");  // an unknown request gets 404; the connection stays open
        // The capitalised path with a query is still the picture. The RequestLine kept for the
        // viewer is lowercased and ends after the path and query, before the protocol.
        client.get("/CV.JPG?x=12345");
        auto answer = client.read();
        QVERIFY(answer);
        // Answers come back in request order on one connection, so the 404 arrives first.
        QCOMPARE(answer->raw, rig.sent(HttpAnswers::notFoundAnswer()));
        answer = client.read();
        QVERIFY(answer);
        QCOMPARE(answer->status, 200);
        QVERIFY(answer->head.contains("Content-Type: image/jpeg\r\n"));
        QVERIFY(client.connected());
        // The viewer record is found by the client's address.
        const int v = rig.server.viewers().find(QStringLiteral("127.0.0.1"));
        QVERIFY(v >= 0);
        QCOMPARE(rig.server.viewers()[v].RequestLine, QStringLiteral("get /cv.jpg?x=12345 "));
    }

    void fileAnswers_data()
    {
        QTest::addColumn<QByteArray>("path");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QByteArray>("type");
        QTest::newRow("style sheet") << QByteArray("/style.css") << "htdocs/temp/style.css" << QByteArray("text/css");
        QTest::newRow("offline picture") << QByteArray("/offline.jpg") << "htdocs/temp/offline.jpg"
                                         << QByteArray("image/jpeg");
        QTest::newRow("applet") << QByteArray("/J9webcam.class") << "htdocs/J9webcam.class"
                                << QByteArray("application/octet-stream");
        // Only the file name of FastHtmlFile counts: a Windows path naming cam.html makes any
        // .html request read htdocs/temp/cam.html.
        QTest::newRow("page named by the fast script") << QByteArray("/anything.html") << "htdocs/temp/cam.html"
                                                       << QByteArray("text/html");
    }
    void fileAnswers()
    {
        QFETCH(QByteArray, path);
        QFETCH(QString, file);
        QFETCH(QByteArray, type);
        ServerSettings s = ServerRig::settings(1);
        s.FastHtmlFile = QStringLiteral("C:\\pages\\cam.html");
        ServerRig rig(s);
        // The body holds a NUL byte, so Content-Length 11 checks that every byte is sent, not a
        // string cut at the zero.
        const QByteArray body("body\0bytes\n", 11);
        TestClient client(rig.port);
        client.get(path);  // missing first
        auto answer = client.read();
        QVERIFY(answer);
        QCOMPARE(answer->raw, rig.sent(HttpAnswers::notFoundAnswer()));
        // The same connection then gets the file written after the first request, so the file is
        // read when requested, not when the server starts.
        writeFile(rig.dir.filePath(file), body);
        client.get(path);
        answer = client.read();
        QVERIFY(answer);
        QCOMPARE(answer->raw, rig.sent(QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 11\r\nContent-Type: ") + type
                                       + "\r\nServer: Corvala/J9\r\n\r\n" + body));
    }

    // The root is the fast script's page when one was written, else 404; either way the
    // connection serves the next request.
    void rootPage_data()
    {
        QTest::addColumn<QString>("pageSetting");
        QTest::addColumn<bool>("pageWritten");
        QTest::addColumn<QByteArray>("path");
        QTest::addColumn<int>("status");
        // Windows and Unix page paths both reduce to cam.html. A query on the root still gets the
        // page, while any other path, such as /index.php, gets 404.
        QTest::newRow("page written") << "C:\\pages\\cam.html" << true << QByteArray("/") << 200;
        QTest::newRow("page written, query") << "/home/u/cam.html" << true << QByteArray("/?reload=5") << 200;
        QTest::newRow("no page yet") << "C:\\pages\\cam.html" << false << QByteArray("/") << 404;
        QTest::newRow("no page name") << QString() << false << QByteArray("/") << 404;
        QTest::newRow("other path") << "C:\\pages\\cam.html" << true << QByteArray("/index.php") << 404;
    }
    void rootPage()
    {
        QFETCH(QString, pageSetting);
        QFETCH(bool, pageWritten);
        QFETCH(QByteArray, path);
        QFETCH(int, status);
        ServerSettings s = ServerRig::settings(1);
        s.FastHtmlFile = pageSetting;
        ServerRig rig(s);
        const QByteArray page("<html>cam</html>");
        if (pageWritten)
            writeFile(rig.dir.filePath(QStringLiteral("htdocs/temp/cam.html")), page);
        TestClient client(rig.port);
        client.get(path);
        auto answer = client.read();
        QVERIFY(answer);
        QCOMPARE(answer->status, status);
        if (status == 200)
            QCOMPARE(answer->raw, rig.sent(HttpAnswers::fileAnswer(page, "text/html")));
        else
            QCOMPARE(answer->raw, rig.sent(HttpAnswers::notFoundAnswer()));
        client.get("/cv.jpg");
        answer = client.read();
        QVERIFY(answer);
        QCOMPARE(answer->status, 200);
        QVERIFY(client.connected());
        // Asking for the root never logs a refused page name, not even with the empty name.
        // pageNameCannotLeaveHtdocs shows that the empty name is logged once an .html page is
        // asked for.
        QVERIFY(loggedMessages().filter(QStringLiteral("Page name not allowed")).isEmpty());
    }

    void servedFileFollowsItsChanges()
    {
        ServerSettings s = ServerRig::settings(1);
        s.FastHtmlFile = QStringLiteral("cam.html");
        ServerRig rig(s);
        const QString page = rig.dir.filePath(QStringLiteral("htdocs/temp/cam.html"));
        writeFile(page, "first");
        TestClient client(rig.port);
        // Two requests for the unchanged file give the same body.
        for (int i = 0; i < 2; ++i) {
            client.get("/cam.html");
            const auto answer = client.read();
            QVERIFY(answer);
            QCOMPARE(answer->body, QByteArray("first"));
        }
        // A page script writes a new page (new file, new time): the next answer carries it.
        QFile::remove(page);
        writeFile(page, "second page");
        client.get("/cam.html");
        auto answer = client.read();
        QVERIFY(answer);
        QCOMPARE(answer->body, QByteArray("second page"));
        // Once the page is removed the answer is 404, so a removed file is not served from what
        // was read before.
        QFile::remove(page);
        client.get("/cam.html");
        answer = client.read();
        QVERIFY(answer);
        QCOMPARE(answer->status, 404);
    }

    // The viewer page links "style.css"; a fresh program folder has it where it is served.
    void shippedStyleSheetIsServed()
    {
        ServerRig rig(ServerRig::settings(1));
        const QString program = rig.dir.filePath(QStringLiteral("fresh"));
        // The program-folder override holds only for the resolve call. resolve must succeed from
        // the source data folder, and the file served must be the shipped style.css byte for byte.
        qputenv("J9_APP_PATH", program.toLocal8Bit());
        const AppPaths::Resolution r = AppPaths::resolve(QStringLiteral(J9_SOURCE_DIR "/data"), {});
        qunsetenv("J9_APP_PATH");
        QVERIFY(r.error.isEmpty());
        app().setAppPath(r.appPath);
        QFile shipped(QStringLiteral(J9_SOURCE_DIR "/data/htdocs/style.css"));
        QVERIFY(shipped.open(QIODevice::ReadOnly));
        TestClient client(rig.port);
        client.get("/style.css");
        const auto answer = client.read();
        QVERIFY(answer);
        QCOMPARE(answer->raw, rig.sent(HttpAnswers::fileAnswer(shipped.readAll(), "text/css")));
    }

    void dotNames_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<bool>("dotName");
        // namesDotFile is true when any path step begins with a dot. This includes the "." and
        // ".." steps, a dot escaped as %2e, and a step after the host of an absolute-form URL.
        QTest::newRow("leftover of a cut write") << QByteArray("get /.j9webcam.html.j9_server-save-abc123 http/1.1") << true;
        QTest::newRow("hidden file") << QByteArray("get /.hidden http/1.1") << true;
        QTest::newRow("hidden file in a folder") << QByteArray("get /temp/.x http/1.1") << true;
        QTest::newRow("hidden folder") << QByteArray("get /.git/cv.jpg http/1.1") << true;
        QTest::newRow("dot step") << QByteArray("get /./style.css http/1.1") << true;
        QTest::newRow("dot dot step") << QByteArray("get /../style.css http/1.1") << true;
        QTest::newRow("escaped dot") << QByteArray("get /%2estyle.css http/1.1") << true;
        QTest::newRow("absolute form") << QByteArray("get http://cam:3080/.x.html http/1.1") << true;
        // Dots inside a name, or anywhere in the query, do not count.
        QTest::newRow("plain page") << QByteArray("get /j9webcam.html http/1.1") << false;
        QTest::newRow("dot inside a name") << QByteArray("get /a.b/cam.v2.html http/1.1") << false;
        QTest::newRow("dot in the query") << QByteArray("get /cv.jpg?x=.5&/.y http/1.1") << false;
        QTest::newRow("absolute form, dot in the query") << QByteArray("get http://cam?/.x http/1.1") << false;
        QTest::newRow("root") << QByteArray("get / http/1.1") << false;
    }
    void dotNames()
    {
        QFETCH(QByteArray, line);
        QFETCH(bool, dotName);
        QCOMPARE(PictureServer::namesDotFile(line), dotName);
    }

    // A name beginning with a dot is answered as a missing file, though the line names a
    // page, a style sheet or the picture; the connection serves on.
    void dotNamesAnsweredAsMissing_data()
    {
        QTest::addColumn<QByteArray>("path");
        QTest::addColumn<int>("status");
        // The paths keep their capitals. The leftover page exists on disk and still gets 404,
        // while the 200 rows show that ordinary names and dots in the query pass.
        QTest::newRow("leftover of a cut write") << QByteArray("/.J9webcam.html.J9_Server-save-abc123") << 404;
        QTest::newRow("hidden file") << QByteArray("/.hidden") << 404;
        QTest::newRow("hidden file in a folder") << QByteArray("/temp/.x") << 404;
        QTest::newRow("hidden style sheet") << QByteArray("/.style.css") << 404;
        QTest::newRow("escaped dot") << QByteArray("/%2Estyle.css") << 404;
        QTest::newRow("dot dot step") << QByteArray("/../temp/style.css") << 404;
        QTest::newRow("hidden picture") << QByteArray("/.cv.jpg") << 404;
        QTest::newRow("absolute form") << QByteArray("http://127.0.0.1/.J9webcam.html") << 404;
        QTest::newRow("page") << QByteArray("/J9webcam.html") << 200;
        QTest::newRow("style sheet, dot in the query") << QByteArray("/style.css?v=.1") << 200;
        QTest::newRow("dot inside a step") << QByteArray("/a.b/style.css") << 200;
    }
    void dotNamesAnsweredAsMissing()
    {
        QFETCH(QByteArray, path);
        QFETCH(int, status);
        ServerSettings s = ServerRig::settings(1);
        s.FastHtmlFile = QStringLiteral("J9webcam.html");
        ServerRig rig(s);
        writeFile(rig.dir.filePath(QStringLiteral("htdocs/temp/J9webcam.html")), "<html>page</html>");
        // The leftover from a cut write sits next to the real page, so refusing it cannot be put
        // down to a missing file.
        writeFile(rig.dir.filePath(QStringLiteral("htdocs/temp/.J9webcam.html.J9_Server-save-abc123")), "<html>cut");
        writeFile(rig.dir.filePath(QStringLiteral("htdocs/temp/style.css")), "p { }");
        TestClient client(rig.port);
        client.get(path);
        auto answer = client.read();
        QVERIFY(answer);
        QCOMPARE(answer->status, status);
        if (status == 404)
            QCOMPARE(answer->raw, rig.sent(HttpAnswers::notFoundAnswer()));
        // Neither a refused dot name nor a page or style sheet request creates a viewer record.
        QVERIFY(rig.server.viewers().find(QStringLiteral("127.0.0.1")) < 0);
        client.get("/cv.jpg");
        answer = client.read();
        QVERIFY(answer);
        QCOMPARE(answer->status, 200);
    }

    void pageNameCannotLeaveHtdocs_data()
    {
        QTest::addColumn<QString>("name");
        // Each name either climbs out of htdocs/temp, starts with a dot or is empty; all of them
        // get 404 and log the refusal.
        QTest::newRow("dot dot") << QStringLiteral("..");
        QTest::newRow("dot dot after a folder") << QStringLiteral("C:\\x\\..");
        QTest::newRow("hidden name") << QStringLiteral(".J9webcam.html");
        QTest::newRow("empty") << QString();
    }
    void pageNameCannotLeaveHtdocs()
    {
        QFETCH(QString, name);
        ServerSettings s = ServerRig::settings(1);
        s.FastHtmlFile = name;
        ServerRig rig(s);
        // This page sits one folder above htdocs/temp, where a ".." name would point, and must
        // stay unserved.
        writeFile(rig.dir.filePath(QStringLiteral("htdocs/secret.html")), "secret");
        TestClient client(rig.port);
        client.get("/x.html");
        const auto answer = client.read();
        QVERIFY(answer);
        QCOMPARE(answer->status, 404);
        QVERIFY(!loggedMessages().filter(QStringLiteral("Page name not allowed")).isEmpty());
    }

    void ringWalkNotModifiedAndKeepAlive()
    {
        ServerRig rig(ServerRig::settings(2));
        TestClient client(rig.port);
        client.get("/cv.jpg");
        auto a = client.read();
        QVERIFY(a);
        QCOMPARE(a->status, 200);
        QCOMPARE(a->body, rig.slotJpeg(1));  // admitted at the oldest picture, sent the next
        client.get("/cv.jpg");
        a = client.read();
        QVERIFY(a);
        QCOMPARE(a->body, rig.slotJpeg(2));
        // The browser asks with the date it was sent: it holds the newest picture.
        client.get("/cv.jpg", "If-Modified-Since: " + HttpAnswers::headerValue(a->head, "Last-Modified") + "\r\n");
        a = client.read();
        QVERIFY(a);
        QCOMPARE(a->raw, rig.sent(HttpAnswers::notModifiedAnswer(HttpAnswers::pictureETag(rig.slotJpeg(2)))));
        rig.frames.image = testPicture(64, 48, 99);
        rig.server.capture().Timer1_Timer();  // a new picture lands in the oldest slot, 0
        client.get("/cv.jpg");
        a = client.read();
        QVERIFY(a);
        QCOMPARE(a->status, 200);
        QCOMPARE(a->body, rig.slotJpeg(0));
        QCOMPARE(a->body, jpegOf(testPicture(64, 48, 99), app().JpegQuality));
        // Three pictures count because the 304 is not a send. NextSlot points past slot 0, the
        // slot just sent.
        QCOMPARE(rig.server.viewers()[0].PicsSent, 3);
        QCOMPARE(rig.server.viewers()[0].NextSlot, 1);
    }

    // Viewers are kept per address, so what a request holds decides, not the address: only a
    // validator that names the newest picture gets 304; a request without one, with another
    // date or with another tag (a second browser, a curl from a watching address, a made-up
    // date) gets the newest picture.
    void notModifiedOnlyForTheNewestPicture_data()
    {
        QTest::addColumn<QByteArray>("validator");
        QTest::addColumn<int>("status");
        QTest::newRow("no validator") << QByteArray() << 200;
        QTest::newRow("old date") << QByteArray("If-Modified-Since: Mon, 01 Jan 2024 00:00:00 GMT") << 200;
        QTest::newRow("the picture's date") << QByteArray("If-Modified-Since: %date%") << 304;
        QTest::newRow("the picture's date, old form") << QByteArray("If-Modified-Since: %date850%") << 304;
        QTest::newRow("a future date") << QByteArray("If-Modified-Since: Fri, 01 Jan 2100 00:00:00 GMT") << 200;
        QTest::newRow("no date") << QByteArray("If-Modified-Since: yesterday") << 200;
        QTest::newRow("matching tag") << QByteArray("if-none-match: %etag%") << 304;
        QTest::newRow("matching tag in a list") << QByteArray("If-None-Match: \"1\", W/%etag%") << 304;
        QTest::newRow("any tag") << QByteArray("If-None-Match: *") << 304;
        QTest::newRow("the older picture's date") << QByteArray("If-Modified-Since: %olddate%") << 200;
        QTest::newRow("stale tag") << QByteArray("If-None-Match: %oldetag%") << 200;
        QTest::newRow("stale tag beats the picture's date")
            << QByteArray("If-None-Match: %oldetag%\r\nIf-Modified-Since: %date%") << 200;
    }
    void notModifiedOnlyForTheNewestPicture()
    {
        QFETCH(QByteArray, validator);
        QFETCH(int, status);
        ServerRig rig(ServerRig::settings(2));
        distinctPictures(rig);
        TestClient watching(rig.port);
        QByteArray olderHead, newestHead;
        // The watching client fetches slots 1 and 2 in turn, so after the loop olderHead holds
        // slot 1's head and newestHead holds slot 2's.
        for (int i = 0; i < 2; ++i) {
            watching.get("/cv.jpg");
            const auto a = watching.read();
            QVERIFY(a);
            olderHead = newestHead;
            newestHead = a->head;
        }
        // Slot 2 went last; nothing newer exists.
        const QByteArray date = HttpAnswers::headerValue(newestHead, "Last-Modified");
        QCOMPARE(HttpAnswers::headerValue(newestHead, "ETag"), HttpAnswers::pictureETag(rig.slotJpeg(2)));
        const QDateTime time = QDateTime::fromSecsSinceEpoch(*ConditionalRequest::parseHttpDate(date), Qt::UTC);
        // The placeholders are filled from those heads. The old form writes the same time with
        // full weekday names and a two-digit year in the C locale.
        validator.replace("%date%", date)
            .replace("%olddate%", HttpAnswers::headerValue(olderHead, "Last-Modified"))
            .replace("%date850%", QLocale::c().toString(time, QStringLiteral("dddd, dd-MMM-yy hh:mm:ss 'GMT'")).toLatin1())
            .replace("%etag%", HttpAnswers::pictureETag(rig.slotJpeg(2)))
            .replace("%oldetag%", HttpAnswers::pictureETag(rig.slotJpeg(1)));
        TestClient second(rig.port);
        // The second client comes from the same address, so it shares the watcher's record, which
        // is looked up below at index 0. Each validator line gets its own line ending.
        second.get("/cv.jpg", validator.isEmpty() ? QByteArray() : validator + "\r\n");
        const auto a = second.read();
        QVERIFY(a);
        QCOMPARE(a->status, status);
        const ViewerRecord &viewer = rig.server.viewers()[0];
        if (status == 304) {
            QCOMPARE(a->raw, rig.sent(HttpAnswers::notModifiedAnswer(HttpAnswers::pictureETag(rig.slotJpeg(2)))));
            // A 304 leaves the count at the two pictures the watcher fetched.
            QCOMPARE(viewer.PicsSent, 2);
            QCOMPARE(viewer.NextSlot, 0);
        } else {
            QCOMPARE(a->body, rig.slotJpeg(2));
            QCOMPARE(viewer.PicsSent, 3);
            // The newest picture is sent again to the second client: the count rises to 3, and
            // LastStamp is slot 2's stamp.
            QCOMPARE(viewer.LastStamp, rig.server.buffer()[2].Stamp);
            QCOMPARE(viewer.NextSlot, 0);
        }
        QCOMPARE(rig.server.viewers().count(), 1);
    }

    // "If-None-Match: *" asks for the picture only if there is none: while there is a current
    // picture, whichever a client holds or however far behind it is, the answer is "not
    // modified"; with nothing captured, the client is told to come back.
    void anyTagWhileThereIsAPicture_data()
    {
        QTest::addColumn<int>("fetchedBefore");  // pictures the address fetched first
        QTest::addColumn<bool>("captured");
        QTest::addColumn<int>("status");
        QTest::newRow("a new client") << 0 << true << 304;
        QTest::newRow("a viewer with something newer to get") << 1 << true << 304;
        QTest::newRow("a viewer with the newest") << 3 << true << 304;
        QTest::newRow("nothing captured yet") << 0 << false << 503;
    }
    void anyTagWhileThereIsAPicture()
    {
        QFETCH(int, fetchedBefore);
        QFETCH(bool, captured);
        QFETCH(int, status);
        ServerRig rig(ServerRig::settings(2));
        // Without a capture the ring is reallocated, so no slot holds a picture.
        if (captured)
            distinctPictures(rig);
        else
            rig.server.buffer().allocate(2, true);
        TestClient client(rig.port);
        for (int i = 0; i < fetchedBefore; ++i) {
            client.get("/cv.jpg");
            QVERIFY(client.read());
        }
        client.get("/cv.jpg", "If-None-Match: *\r\n");
        const auto a = client.read();
        QVERIFY(a);
        QCOMPARE(a->status, status);
        if (status == 304)
            QVERIFY(a->body.isEmpty());
        else
            QCOMPARE(a->raw, rig.sent(HttpAnswers::noPictureAnswer()));
        // The "*" request is never counted as a send, whatever the answer.
        QCOMPARE(rig.server.viewers()[0].PicsSent, fetchedBefore);
    }

    // A HEAD request gets the picture's header only, so it does not count as fetched: the
    // viewer's next GET still gets that picture, never a 304 for a body it was not sent.
    void headDoesNotCountAsFetched()
    {
        ServerRig rig(ServerRig::settings(2));
        distinctPictures(rig);
        TestClient client(rig.port);
        client.get("/cv.jpg");
        auto a = client.read();
        QVERIFY(a);
        QCOMPARE(a->body, rig.slotJpeg(1));
        const QByteArray held = HttpAnswers::headerValue(a->head, "ETag");
        client.send("HEAD /cv.jpg HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
        a = client.read(10000, true);
        QVERIFY(a);
        QCOMPARE(a->status, 200);
        QCOMPARE(HttpAnswers::headerValue(a->head, "ETag"), HttpAnswers::pictureETag(rig.slotJpeg(2)));
        // The HEAD reports slot 2, the picture next in line, yet PicsSent and NextSlot stay where
        // the first GET left them.
        QCOMPARE(rig.server.viewers()[0].PicsSent, 1);
        QCOMPARE(rig.server.viewers()[0].NextSlot, 2);
        // The browser still holds the first picture and says so.
        client.get("/cv.jpg", "If-None-Match: " + held + "\r\n");
        a = client.read();
        QVERIFY(a);
        // The held tag is slot 1's, so slot 2 comes in full and counts as the second send.
        QCOMPARE(a->status, 200);
        QCOMPARE(a->body, rig.slotJpeg(2));
        QCOMPARE(rig.server.viewers()[0].PicsSent, 2);
    }

    void captureOnDemand()
    {
        ServerRig rig(ServerRig::settings(2, 1));
        TestClient client(rig.port);
        // The third request makes exactly one grab of its own, checked against the count taken
        // before it.
        for (int i = 0; i < 2; ++i) {
            client.get("/cv.jpg");
            QVERIFY(client.read());
        }
        const int grabs = rig.frames.grabs;
        client.get("/cv.jpg");
        const auto a = client.read();
        QVERIFY(a);
        QCOMPARE(a->status, 200);
        QCOMPARE(rig.frames.grabs, grabs + 1);
    }

    void captureOnDemandWithoutPictureAnswersNotModified()
    {
        ServerRig rig(ServerRig::settings(1, 1));
        TestClient client(rig.port);
        client.get("/cv.jpg");
        QVERIFY(client.read());
        // From here on, the on-demand capture yields no picture.
        rig.frames.failExport = true;
        // Slot 1's tag is what the first fetch delivered, so holding it earns a 304 when no new
        // picture can be made.
        client.get("/cv.jpg", "If-None-Match: " + HttpAnswers::pictureETag(rig.slotJpeg(1)) + "\r\n");
        auto a = client.read();
        QVERIFY(a);
        QCOMPARE(a->status, 304);
        // A client that holds something else gets the newest picture instead.
        client.get("/cv.jpg", "If-None-Match: \"1\"\r\n");
        a = client.read();
        QVERIFY(a);
        QCOMPARE(a->status, 200);
        QCOMPARE(a->body, rig.slotJpeg(1));
    }

    void oneSlotResendsTheSamePicture()
    {
        ServerRig rig(ServerRig::settings(0));
        TestClient client(rig.port);
        QByteArray first;
        // With a single slot, every request gets byte for byte the same answer, headers included.
        for (int i = 0; i < 3; ++i) {
            client.get("/cv.jpg");
            const auto a = client.read();
            QVERIFY(a);
            QCOMPARE(a->status, 200);
            if (i == 0)
                first = a->raw;
            QCOMPARE(a->raw, first);
        }
    }

    void emptySlotAsksToComeBack()
    {
        ServerRig rig(ServerRig::settings(1));
        rig.server.buffer().allocate(1, true);  // as at program start: nothing captured
        TestClient client(rig.port);
        // Both requests are written before any read, so the no-picture answer must leave the
        // connection open for the second request.
        client.get("/cv.jpg");
        client.get("/style.css");
        auto a = client.read();
        QVERIFY(a);
        QCOMPARE(a->raw, rig.sent(HttpAnswers::noPictureAnswer()));  // an empty slot is not sent
        a = client.read();
        QVERIFY(a);
        QCOMPARE(a->status, 404);  // the style sheet's, on the same connection
        QCOMPARE(rig.server.viewers()[0].PicsSent, 0);
    }

    void viewerLimit()
    {
        ServerRig rig(ServerRig::settings(1));
        // There is one viewer place, and the first client takes it with its picture request.
        app().UserLimit = 1;
        TestClient first(rig.port);
        first.get("/cv.jpg");
        QVERIFY(first.read());
        TestClient refused(rig.port, QStringLiteral("127.0.0.2"));
        QVERIFY(refused.connected());  // connecting alone takes no place and is not refused
        refused.get("/style.css");
        auto a = refused.read();
        QVERIFY(a);
        QCOMPARE(a->status, 404);  // files need no place either
        refused.get("/cv.jpg");
        a = refused.read();
        QVERIFY(a);
        QCOMPARE(a->raw, rig.sent(HttpAnswers::viewerLimitAnswer()));
        // After the limit answer the server closes that connection, and the refusal is logged with
        // the address.
        QVERIFY(refused.waitClosed());
        QVERIFY(loggedMessages().contains(QStringLiteral("Userlimit reached ! (127.0.0.2)")));
        TestClient again(rig.port);  // a listed address is admitted at any count
        again.get("/cv.jpg");
        QVERIFY(again.read());
        QCOMPARE(rig.server.viewers().count(), 1);
    }

    void refusedWhileSwitching()
    {
        ServerRig rig(ServerRig::settings(1));
        // While the server is switching, a new connection is closed without any request and no
        // record is made.
        app().flags.ServerSwitching = true;
        TestClient client(rig.port);
        QVERIFY(client.waitClosed());
        QCOMPARE(rig.server.viewers().count(), 0);
    }

    void arrivalAnnouncedOnce()
    {
        ServerSettings s = ServerRig::settings(1);
        s.UserTracker = 1;
        s.UserSound = 1;
        ServerRig rig(s);
        // A sound file is placed in the rig folder for the arrival sound.
        writeFile(rig.dir.filePath(QStringLiteral("beep.wav")), "RIFF");
        TestClient client(rig.port);
        for (int i = 0; i < 4; ++i) {
            client.get("/cv.jpg");
            QVERIFY(client.read());
        }
        TestClient second(rig.port);
        second.get("/cv.jpg");
        QVERIFY(second.read());
        // Four fetches and a second connection from the same address still give one spoken notice,
        // one popup and one sound.
        QCOMPARE(rig.notices.spoken, QStringList{QStringLiteral("new webcam user")});
        QCOMPARE(rig.notices.popups, 1);
        QCOMPARE(rig.notices.sounds.size(), 1);
        QVERIFY(loggedMessages().contains(QStringLiteral("new Camuser: 127.0.0.1")));
    }

    void pictureCountAnnouncesOnceAfterTheCount()
    {
        ServerSettings s = ServerRig::settings(0);
        s.UserTracker = 1;
        s.PicLimit = 1;
        s.PicLimitCount = 3;
        ServerRig rig(s);
        TestClient client(rig.port);
        for (int i = 1; i <= 5; ++i) {
            client.get("/cv.jpg");
            QVERIFY(client.read());
            // Waiting for Progress 0 makes sure the send has finished before the popup count is
            // read.
            QVERIFY(waitUntil([&] { return rig.server.viewers()[0].Progress == 0; }));
            // With PicLimitCount 3 the popup comes with the third picture, and not again with the
            // fourth or fifth.
            QCOMPARE(rig.notices.popups, i >= 3 ? 1 : 0);
        }
    }

    void admissionSurvivesNestedArrival()
    {
        ServerRig rig(ServerRig::settings(1));
        std::unique_ptr<TestClient> nested;
        rig.notices.duringSpeak = [&] {
            if (nested)
                return;
            // Speaking yields: a second connection of the same address arrives meanwhile.
            nested = std::make_unique<TestClient>(rig.port);
            // The wait gives the listener time to accept the nested connection before its request
            // is sent; its result is not checked.
            waitUntil([&] { return rig.server.listener().connectionIds().size() == 2; }, 2000);
            nested->get("/cv.jpg");
        };
        TestClient client(rig.port);
        client.get("/cv.jpg");
        QVERIFY(client.read());
        // The nested arrival must not add a second record for the address.
        QCOMPARE(rig.server.viewers().count(), 1);
    }

    void progressAndList()
    {
        ServerRig rig(ServerRig::settings(1));
        TestClient client(rig.port);
        client.get("/cv.jpg");
        QVERIFY(client.read());
        QVERIFY(waitUntil([&] { return rig.server.viewerList().rowCount() == 1; }));
        QVERIFY(waitUntil([&] { return rig.server.viewerList().index(0, 3).data().toString() == "100%"; }));
        // Column 2 holds the pictures sent and column 3 the send progress. lblDriver names the
        // picture number and the address.
        QCOMPARE(rig.server.viewerList().index(0, 2).data().toString(), QStringLiteral("1"));
        QCOMPARE(app().lblDriver.text(), QStringLiteral("send Pic 1 to 127.0.0.1"));
    }

    // The status line shows the latest answer's "send Pic" without a text made per answer, and
    // a status written after an answer is never covered by that answer's late text.
    void sendStatusShowsTheLatestAndYieldsToNewerTexts()
    {
        ServerRig rig(ServerRig::settings(1));
        TestClient client(rig.port);
        for (int i = 0; i < 3; ++i) {
            client.get("/cv.jpg");
            QVERIFY(client.read());
        }
        QVERIFY(waitUntil([&] { return app().lblDriver.text() == QStringLiteral("send Pic 3 to 127.0.0.1"); }));
        client.get("/cv.jpg");
        QVERIFY(client.read());
        // This status is written after the fourth answer. The pause gives that answer's late text
        // time to arrive, and it must not replace this one.
        LogStatus(QStringLiteral("Bad request from 127.0.0.2: request too long"));
        QTest::qWait(300);
        QCOMPARE(app().lblDriver.text(), QStringLiteral("Bad request from 127.0.0.2: request too long"));
        client.get("/cv.jpg");
        QVERIFY(client.read());
        // The next answer's text takes the line again, numbered 5.
        QVERIFY(waitUntil([&] { return app().lblDriver.text() == QStringLiteral("send Pic 5 to 127.0.0.1"); }));
    }

    void sweepClosesIdleViewers()
    {
        ServerRig rig(ServerRig::settings(1));
        QList<int> checks;
        // setCheckIp records its argument, and the sweep must call it exactly once, with 0.
        rig.server.setCheckIp([&](int manual) { checks << manual; });
        TestClient client(rig.port);
        client.get("/cv.jpg");
        QVERIFY(client.read());
        // The fake clock is moved 30 s on and the sweep handler is called directly, so the viewer
        // counts as idle without any real waiting.
        rig.clock.ms += 30000;
        rig.server.Timer2_Timer();
        QVERIFY(client.waitClosed());
        QCOMPARE(rig.server.viewers().count(), 0);
        QCOMPARE(checks, QList<int>{0});
        QVERIFY(waitUntil([&] { return rig.server.viewerList().rowCount() == 0; }));
    }

    void listensOnIPv4Only()
    {
        PictureServer server;
        // listenIPv4 returns error text for an IPv6 or unparsable address and an empty string on
        // success. An empty address listens on any IPv4 address, and port 0 takes a free port,
        // read back with serverPort.
        QVERIFY(!server.listener().listenIPv4(QStringLiteral("::1"), 0).isEmpty());
        QVERIFY(!server.listener().listenIPv4(QStringLiteral("no address"), 0).isEmpty());
        QCOMPARE(server.listener().listenIPv4(QString(), 0), QString());
        QCOMPARE(server.listener().serverAddress(), QHostAddress(QHostAddress::AnyIPv4));
        TestClient client(server.listener().serverPort());
        client.get("/cv.jpg");
        QVERIFY(waitUntil([&] { return server.viewers().count() == 1; }));
        QCOMPARE(server.viewers()[0].Ip, QStringLiteral("127.0.0.1"));
    }

    void stopClosesConnectionsAndKeepsViewers()
    {
        ServerRig rig(ServerRig::settings(1));
        rig.server.capture().Timer1().start();
        rig.server.Timer2().start();
        TestClient client(rig.port);
        client.get("/cv.jpg");
        QVERIFY(client.read());
        rig.server.meters().setPicsPerSecondText(QStringLiteral("12.5"));
        // StopServer resets the rate text to "0", stops both timers, zeroes the meters and closes
        // open connections, but keeps the viewer records.
        rig.server.StopServer();
        QCOMPARE(rig.server.meters().picsPerSecondText(), QStringLiteral("0"));
        QVERIFY(client.waitClosed());
        QVERIFY(!rig.server.capture().Timer1().isActive());
        QVERIFY(!rig.server.Timer2().isActive());
        QCOMPARE(rig.server.meters().bufferShare(), 0);
        QCOMPARE(rig.server.meters().captureSpeed(), 0);
        QCOMPARE(rig.server.viewers().count(), 1);
        TestClient late(rig.port);
        // The listener is closed, so a new connection fails.
        QVERIFY(!late.connected());
        rig.server.clearViewers();
        // clearViewers empties the records, and the list model follows once events run.
        QVERIFY(waitUntil([&] { return rig.server.viewerList().rowCount() == 0; }));
    }

    // A viewer leaving in order says nothing; a broken connection (reset by the client) shows
    // "remote user drop Picture" on the status line only.
    void clientDropIsLoggedQuietly_data()
    {
        QTest::addColumn<bool>("reset");
        QTest::newRow("closed in order") << false;
        QTest::newRow("reset") << true;
    }
    void clientDropIsLoggedQuietly()
    {
        QFETCH(bool, reset);
        ServerRig rig(ServerRig::settings(1));
        {
            TestClient client(rig.port);
            client.get("/cv.jpg");
            QVERIFY(client.read());
        }
        // The first client's close is awaited first, so it cannot be taken for the reset below.
        QVERIFY(waitUntil([&] { return rig.server.listener().connectionIds().isEmpty(); }));
        if (reset) {
            // The raw connection sends no request, so it adds no viewer record.
            const int fd = rawConnect(rig.port, QStringLiteral("127.0.0.1"));
            QVERIFY(fd >= 0);
            QVERIFY(waitUntil([&] { return rig.server.listener().connectionIds().size() == 1; }));
            // SO_LINGER on with a zero timeout makes close reset the connection instead of closing
            // it in order.
            const linger abortive{1, 0};
            ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &abortive, sizeof abortive);
            ::close(fd);
            QVERIFY(waitUntil([&] { return rig.server.listener().connectionIds().isEmpty(); }));
        }
        // Only the reset row leaves the drop text on the status line, and neither row writes
        // "remote user" into the log.
        QCOMPARE(app().lblDriver.text() == QStringLiteral("remote user drop Picture"), reset);
        QVERIFY(loggedMessages().filter(QStringLiteral("remote user")).isEmpty());
        QCOMPARE(rig.server.viewers().count(), 1);  // the record outlives its connections
    }
};

QTEST_GUILESS_MAIN(TestPictureServer)
#include "tst_pictureserver.moc"
