// Replays the fuzz corpora (tests/fuzz/corpus/<target>/) through the fuzz targets' properties
// on every build, without clang: what a fuzzer found once stays found.

#include "helpers/FuzzProperties.h"

#include "server/RequestParser.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

// Each corpus directory feeds one pair of slots: the _data slot lists its files as rows, and the
// test slot replays each file through the matching property check.
class TestFuzzCorpus : public QObject {
    Q_OBJECT

    static void addCorpus(const QString &target)
    {
        // The corpus is read from the source tree when the test runs, so a file dropped into the
        // directory becomes a row with no list to update; J9_SOURCE_DIR is pasted into the literal
        // at compile time.
        const QDir dir(QStringLiteral(J9_SOURCE_DIR "/tests/fuzz/corpus/") + target);
        // Sorting by name keeps the row order the same on every run and file system.
        const QStringList files = dir.entryList(QDir::Files, QDir::Name);
        // An empty or missing corpus fails the data function instead of running zero rows and
        // passing; the message names the path looked in.
        QVERIFY2(!files.isEmpty(), qPrintable(dir.path()));
        // Each row is named target/file, so a failure points at the corpus file that caused it.
        for (const QString &name : files)
            QTest::newRow(qPrintable(target + u'/' + name)) << dir.filePath(name);
    }
    static QByteArray contents(const QString &path)
    {
        QFile f(path);
        // A file that cannot be opened yields an empty array, which is still replayed as an empty
        // input.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

private slots:
    void requestParser_data()
    {
        QTest::addColumn<QString>("file");
        addCorpus(QStringLiteral("requestparser"));
    }
    void requestParser()
    {
        QFETCH(QString, file);
        const QByteArray bytes = contents(file);
        // The property check returns an empty string when every property holds and a message
        // otherwise.
        const QString error = FuzzProperties::requestParser(reinterpret_cast<const uint8_t *>(bytes.constData()),
                                                            size_t(bytes.size()));
        QVERIFY2(error.isEmpty(), qPrintable(error));
        // "refused-501-post.txt": the first request of the file is refused with that status.
        const QString name = QFileInfo(file).fileName();
        if (name.startsWith(u"refused-")) {
            // Default Limits, so the refusal comes from the request itself and not from a
            // tightened limit.
            const RequestParser::Result r = RequestParser::parse(bytes, RequestParser::Limits{});
            QCOMPARE(r.status, RequestParser::Status::BadRequest);
            // The three characters after the eight-character "refused-" prefix are the status:
            // "refused-501-post.txt" gives 501.
            QCOMPARE(r.refusalCode, name.mid(8, 3).toInt());
        }
    }

    void iniWrite_data()
    {
        QTest::addColumn<QString>("file");
        addCorpus(QStringLiteral("ini"));
    }
    void iniWrite()
    {
        QFETCH(QString, file);
        const QByteArray bytes = contents(file);
        const QString error = FuzzProperties::iniWrite(reinterpret_cast<const uint8_t *>(bytes.constData()),
                                                       size_t(bytes.size()));
        QVERIFY2(error.isEmpty(), qPrintable(error));
    }

    void eighthDecode_data()
    {
        QTest::addColumn<QString>("file");
        addCorpus(QStringLiteral("eighthdecode"));
    }
    void eighthDecode()
    {
        QFETCH(QString, file);
        const QByteArray bytes = contents(file);
        const QString error = FuzzProperties::eighthDecode(reinterpret_cast<const uint8_t *>(bytes.constData()),
                                                           size_t(bytes.size()));
        QVERIFY2(error.isEmpty(), qPrintable(error));
    }
};

// Only a core application object is created; nothing here draws.
QTEST_GUILESS_MAIN(TestFuzzCorpus)
#include "tst_fuzzcorpus.moc"
