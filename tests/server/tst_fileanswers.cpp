/*
 * Tests which files FileAnswers serves from htdocs/temp below a program folder in a QTemporaryDir.
 * Beside that folder sits an outside folder holding a same-named style sheet with other bytes, so
 * any leak shows. reshape puts a link, folder, pipe, oversized file or nothing in the sheet's
 * place, and whatIsServed runs every shape through both open routes, checking the answer, the
 * identity and whether an error was logged. pageNames checks how a page setting becomes a path. A
 * racing thread that keeps putting a link in the sheet's place checks that neither route nor the
 * cache ever serves the outside bytes, and cacheFollowsTheFile checks that the cache tracks
 * rewrites and replacements.
 */
#include "server/FileAnswers.h"
#include "server/HttpAnswers.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <thread>

#include <sys/stat.h>
#include <unistd.h>

using FileAnswers::Kind;
using FileAnswers::OpenRoute;
// Needed so OpenRoute can be a column of test data and be read back with QFETCH.
Q_DECLARE_METATYPE(FileAnswers::OpenRoute)

namespace {

const QByteArray kInside = "body { color: green }";
// Differs from kInside, so any answer containing these bytes came from the outside folder.
const QByteArray kOutside = "SECRET from outside htdocs";

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    QCOMPARE(f.write(bytes), bytes.size());
}

// A program folder with htdocs/temp/style.css, and beside it a folder that is not to be served.
struct Folders {
    QTemporaryDir dir;
    QString app() const { return dir.filePath(QStringLiteral("app")); }
    QString temp() const { return app() + QStringLiteral("/htdocs/temp"); }
    QString styleSheet() const { return temp() + QStringLiteral("/style.css"); }
    QString outside() const { return dir.filePath(QStringLiteral("outside")); }

    Folders()
    {
        QDir().mkpath(temp());
        QDir().mkpath(outside());
        writeFile(styleSheet(), kInside);
        writeFile(outside() + QStringLiteral("/style.css"), kOutside);
    }
};

// Turns a path into the local 8-bit form that the POSIX calls below take.
QByteArray path(const QString &name) { return QFile::encodeName(name); }

// Puts something else in the style sheet's place.
void reshape(const Folders &f, const QString &shape)
{
    const QByteArray sheet = path(f.styleSheet());
    if (shape == u"plain file")
        return;
    // Every shape other than the plain file starts by removing the sheet, so "missing" needs no
    // further step.
    QVERIFY(::unlink(sheet.constData()) == 0);
    if (shape == u"link to a file outside")
        QVERIFY(::symlink(path(f.outside() + QStringLiteral("/style.css")).constData(), sheet.constData()) == 0);
    else if (shape == u"link to a file inside") {
        writeFile(f.temp() + QStringLiteral("/real.css"), kInside);
        // A relative target inside the same folder; the test data expects even this link to be
        // refused.
        QVERIFY(::symlink("real.css", sheet.constData()) == 0);
    } else if (shape == u"temp a link to a folder outside") {
        QVERIFY(QDir(f.temp()).removeRecursively());
        QVERIFY(::symlink(path(f.outside()).constData(), path(f.temp()).constData()) == 0);
    } else if (shape == u"temp a link inside htdocs") {
        QVERIFY(QDir().rename(f.temp(), f.app() + QStringLiteral("/htdocs/real")));
        // Here the temp folder itself becomes a link, pointing at a renamed copy still inside
        // htdocs, while the sheet below it stays a plain file.
        QVERIFY(::symlink("real", path(f.temp()).constData()) == 0);
    } else if (shape == u"folder") {
        QVERIFY(QDir().mkdir(f.styleSheet()));
    } else if (shape == u"pipe") {
        QVERIFY(::mkfifo(sheet.constData(), 0600) == 0);
    } else if (shape == u"too large") {
        QFile big(f.styleSheet());
        QVERIFY(big.open(QIODevice::WriteOnly));
        // One byte over the limit, the smallest size that must be refused.
        QVERIFY(big.resize(FileAnswers::kMaxFileBytes + 1));
    } else if (shape != u"missing") {
        QFAIL(qPrintable(shape));
    }
}

// Ends the swapping thread on every way out of a test, a failed check too.
struct SwapperGuard {
    std::atomic<bool> &stop;
    std::thread &thread;
    // A failing QVERIFY returns from the test while the thread is still running, and destroying a
    // joinable std::thread calls std::terminate, so the guard stops and joins it. After the
    // explicit join in the test, joinable is false and nothing more is done.
    ~SwapperGuard()
    {
        stop = true;
        if (thread.joinable())
            thread.join();
    }
};

} // namespace

class TestFileAnswers : public QObject {
    Q_OBJECT
private slots:
    // Only a regular file below htdocs, reached without a link, is served; what is refused
    // for being a link or too large is worth a log line, a missing file is not.
    void whatIsServed_data()
    {
        QTest::addColumn<OpenRoute>("route");
        QTest::addColumn<QString>("shape");
        QTest::addColumn<bool>("served");
        QTest::addColumn<bool>("logged");
        const QList<std::tuple<const char *, bool, bool>> shapes{
            {"plain file", true, false},
            {"missing", false, false},
            {"link to a file outside", false, true},
            {"link to a file inside", false, true},
            {"temp a link to a folder outside", false, true},
            {"temp a link inside htdocs", false, true},
            {"folder", false, false},
            {"pipe", false, false},
            {"too large", false, true},
        };
        // Every shape runs through both open routes, giving 18 rows named like "openat2, plain
        // file".
        for (const auto &[route, routeName] : {std::pair{OpenRoute::Openat2, "openat2"}, std::pair{OpenRoute::Stepwise, "steps"}}) {
            for (const auto &[shape, served, logged] : shapes)
                QTest::addRow("%s, %s", routeName, shape) << route << QString::fromLatin1(shape) << served << logged;
        }
    }
    void whatIsServed()
    {
        QFETCH(OpenRoute, route);
        QFETCH(QString, shape);
        QFETCH(bool, served);
        QFETCH(bool, logged);
        const Folders f;
        reshape(f, shape);
        // A failed QVERIFY inside reshape only returned from reshape, so the test stops here
        // instead of checking a half-built shape.
        if (QTest::currentTestFailed())
            return;
        QString error;
        std::optional<FileAnswers::Identity> identity;
        const QByteArray answer = FileAnswers::answer(Kind::StyleSheet, f.app(), QString(), &error, &identity, route);
        // Every refused shape gets the same empty 404 as the missing file; only a served sheet
        // carries its bytes as text/css.
        QCOMPARE(answer, served ? HttpAnswers::fileAnswer(kInside, "text/css") : HttpAnswers::notFoundAnswer());
        QCOMPARE(identity.has_value(), served);
        // An error text is written exactly for the rows marked logged.
        QVERIFY2(error.isEmpty() != logged, qPrintable(error));
    }

    // A page name that would be a hidden file or leave htdocs names no file at all.
    void pageNames_data()
    {
        QTest::addColumn<QString>("setting");
        QTest::addColumn<QString>("file");  // below htdocs/temp; empty: refused
        QTest::newRow("Windows path") << "C:\\pages\\cam.html" << "cam.html";
        QTest::newRow("Linux path") << "/home/u/cam.html" << "cam.html";
        QTest::newRow("dot inside the name") << "cam.v2.html" << "cam.v2.html";
        QTest::newRow("leftover of a cut write") << ".J9webcam.html.J9_Server-save-abc123" << "";
        QTest::newRow("hidden after a folder") << "C:\\x\\.cam.html" << "";
        QTest::newRow("dot dot") << ".." << "";
        QTest::newRow("empty") << "" << "";
    }
    void pageNames()
    {
        QFETCH(QString, setting);
        QFETCH(QString, file);
        // Only the last name of the setting is kept, below /app/htdocs/temp; refused names give an
        // empty path.
        const QString expected = file.isEmpty() ? QString() : QStringLiteral("/app/htdocs/temp/") + file;
        QCOMPARE(FileAnswers::filePath(Kind::HtmlPage, QStringLiteral("/app"), setting), expected);
    }

    // A thread puts a link to a file outside htdocs in the style sheet's place and the real
    // file back, again and again, while the style sheet is asked for: an answer carries the
    // real file or is 404, never the outside file's bytes.
    void linkSwappedInIsNeverServed_data()
    {
        QTest::addColumn<OpenRoute>("route");
        QTest::addColumn<bool>("cached");
        QTest::newRow("openat2") << OpenRoute::Openat2 << false;
        QTest::newRow("steps") << OpenRoute::Stepwise << false;
        QTest::newRow("through the cache") << OpenRoute::Openat2 << true;
    }
    void linkSwappedInIsNeverServed()
    {
        QFETCH(OpenRoute, route);
        QFETCH(bool, cached);
        const Folders f;
        const QByteArray sheet = path(f.styleSheet());
        const QByteArray keep = path(f.temp() + QStringLiteral("/keep.css"));
        const QByteArray realName = path(f.temp() + QStringLiteral("/real.tmp"));
        const QByteArray linkName = path(f.temp() + QStringLiteral("/link.tmp"));
        const QByteArray outside = path(f.outside() + QStringLiteral("/style.css"));
        // A hard link keeps the real file's content under a second name, so it can be linked back
        // into place after a symlink has replaced the sheet.
        QVERIFY(::link(sheet.constData(), keep.constData()) == 0);

        std::atomic<bool> stop{false};
        std::atomic<int> swaps{0};
        std::thread swapper([&] {
            while (!stop) {
                ::unlink(linkName.constData());
                // Each replacement is built under a spare name and then renamed over the sheet,
                // and rename swaps the name in one step, so the sheet's name always points at
                // either the link or the real file.
                if (::symlink(outside.constData(), linkName.constData()) == 0)
                    ::rename(linkName.constData(), sheet.constData());
                ::unlink(realName.constData());
                if (::link(keep.constData(), realName.constData()) == 0)
                    ::rename(realName.constData(), sheet.constData());
                ++swaps;
            }
        });
        const SwapperGuard guard{stop, swapper};

        const QByteArray good = HttpAnswers::fileAnswer(kInside, "text/css");
        FileAnswers::Cache cache;
        int servedCount = 0;
        int refusedCount = 0;
        // The requests go on until the swapper has had its turns too: on a busy machine of two
        // processors, two thousand answers from the cache can end before its thread first runs.
        for (int i = 0; i < 2000 || (swaps < 200 && i < 2'000'000); ++i) {
            QString error;
            const QByteArray answer = cached ? cache.answer(Kind::StyleSheet, f.app(), QString(), &error)
                                             : FileAnswers::answer(Kind::StyleSheet, f.app(), QString(), &error,
                                                                   nullptr, route);
            // The key check: no answer, served or refused, may contain the outside file's bytes.
            QVERIFY2(!answer.contains(kOutside), qPrintable(QStringLiteral("request %1").arg(i)));
            if (answer == good)
                ++servedCount;
            else if (answer == HttpAnswers::notFoundAnswer())
                ++refusedCount;
            else
                QFAIL(answer.left(200).constData());
        }
        stop = true;
        swapper.join();
        qInfo("%d served, %d refused, %d swaps", servedCount, refusedCount, int(swaps));
        // Both counts must be above zero, so the race really ran and the real file was still
        // served between the links.
        QVERIFY(swaps > 0);
        QVERIFY(servedCount > 0);
    }

    // The copy in memory follows the file: a rewrite, a link in its place, the file back.
    void cacheFollowsTheFile()
    {
        const Folders f;
        FileAnswers::Cache cache;
        QString error;
        QCOMPARE(cache.answer(Kind::StyleSheet, f.app(), QString(), &error), HttpAnswers::fileAnswer(kInside, "text/css"));
        const QString fresh = f.temp() + QStringLiteral("/fresh.css");
        writeFile(fresh, "p { }");
        // The path stays the same while the file behind it changes; the next cached answer must
        // carry the new bytes.
        QVERIFY(::rename(path(fresh).constData(), path(f.styleSheet()).constData()) == 0);
        QCOMPARE(cache.answer(Kind::StyleSheet, f.app(), QString(), &error), HttpAnswers::fileAnswer("p { }", "text/css"));
        QVERIFY(error.isEmpty());
        QVERIFY(::unlink(path(f.styleSheet()).constData()) == 0);
        QVERIFY(::symlink(path(f.outside() + QStringLiteral("/style.css")).constData(), path(f.styleSheet()).constData()) == 0);
        // A link in the sheet's place is refused and logged even though the cache held a good
        // copy.
        QCOMPARE(cache.answer(Kind::StyleSheet, f.app(), QString(), &error), HttpAnswers::notFoundAnswer());
        QVERIFY(!error.isEmpty());
        QVERIFY(::unlink(path(f.styleSheet()).constData()) == 0);
        writeFile(f.styleSheet(), kInside);
        // Cleared because the link refusal above left its text in error.
        error.clear();
        QCOMPARE(cache.answer(Kind::StyleSheet, f.app(), QString(), &error), HttpAnswers::fileAnswer(kInside, "text/css"));
        QVERIFY(error.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestFileAnswers)
#include "tst_fileanswers.moc"
