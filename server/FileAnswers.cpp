#include "server/FileAnswers.h"

#include "server/HttpAnswers.h"
#include "common/Messages.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

namespace FileAnswers {

namespace {

// The file name part of a setting that may hold a Windows or a Linux path.
QString lastPathPart(const QString &path)
{
    const qsizetype cut = qMax(path.lastIndexOf(QLatin1Char('\\')), path.lastIndexOf(QLatin1Char('/')));
    return path.mid(cut + 1);
}

bool isPlainFileName(const QString &name)
{
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..")
        && !name.contains(QChar(0));
}

// Symbolic links must not lead out of htdocs either.
bool staysInside(const QString &path, const QString &root)
{
    const QString canonicalRoot = QFileInfo(root).canonicalFilePath();
    const QString canonical = QFileInfo(path).canonicalFilePath();
    if (canonical.isEmpty() || canonicalRoot.isEmpty())
        return true;  // missing: answered as missing
    return canonical.startsWith(canonicalRoot + QLatin1Char('/'));
}

} // namespace

QString filePath(Kind kind, const QString &appPath, const QString &fastHtmlFile)
{
    const QString htdocs = appPath + QStringLiteral("/htdocs");
    switch (kind) {
    case Kind::AppletClass: return htdocs + QStringLiteral("/J9webcam.class");
    case Kind::StyleSheet: return htdocs + QStringLiteral("/temp/style.css");
    case Kind::OfflinePicture: return htdocs + QStringLiteral("/temp/offline.jpg");
    case Kind::HtmlPage: {
        const QString name = lastPathPart(fastHtmlFile);
        if (!isPlainFileName(name))
            return {};
        return htdocs + QStringLiteral("/temp/") + name;
    }
    }
    return {};
}

QByteArray contentType(Kind kind)
{
    switch (kind) {
    case Kind::AppletClass: return "application/octet-stream";
    case Kind::HtmlPage: return "text/html";
    case Kind::StyleSheet: return "text/css";
    case Kind::OfflinePicture: return "image/jpeg";
    }
    return "application/octet-stream";
}

QByteArray answer(Kind kind, const QString &appPath, const QString &fastHtmlFile, QString *error)
{
    const QString path = filePath(kind, appPath, fastHtmlFile);
    if (path.isEmpty()) {
        *error = Messages::text("PageNameRefused", "Page name not allowed: %1").arg(fastHtmlFile);
        return HttpAnswers::notFoundAnswer();
    }
    const QFileInfo info(path);
    if (!info.exists() || !info.isFile())
        return HttpAnswers::notFoundAnswer();
    if (!staysInside(path, appPath + QStringLiteral("/htdocs"))) {
        *error = Messages::text("OutsideHtdocs", "File outside htdocs not served: %1").arg(path);
        return HttpAnswers::notFoundAnswer();
    }
    QFile file(path);
    if (info.size() > kMaxFileBytes || !file.open(QIODevice::ReadOnly)) {
        *error = Messages::text("CannotRead", "Cannot read %1").arg(path);
        return HttpAnswers::notFoundAnswer();
    }
    return HttpAnswers::fileAnswer(file.readAll(), contentType(kind));
}

QByteArray Cache::answer(Kind kind, const QString &appPath, const QString &fastHtmlFile, QString *error)
{
    Entry &e = m_entries[size_t(kind)];
    if (e.appPath != appPath || e.fastHtmlFile != fastHtmlFile) {
        e = Entry{};
        e.appPath = appPath;
        e.fastHtmlFile = fastHtmlFile;
        e.path = filePath(kind, appPath, fastHtmlFile);
        e.pathBytes = QFile::encodeName(e.path);
    }
    struct stat st {};
    if (e.path.isEmpty() || ::stat(e.pathBytes.constData(), &st) != 0 || !S_ISREG(st.st_mode)) {
        e.answer.clear();
        return FileAnswers::answer(kind, appPath, fastHtmlFile, error);
    }
    const qint64 mtimeNs = qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    const qint64 ctimeNs = qint64(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec;
    if (!e.answer.isEmpty() && e.mtimeNs == mtimeNs && e.ctimeNs == ctimeNs && e.size == st.st_size
        && e.inode == st.st_ino && e.device == st.st_dev)
        return e.answer;
    QString readError;
    const QByteArray fresh = FileAnswers::answer(kind, appPath, fastHtmlFile, &readError);
    if (!readError.isEmpty()) {
        *error = readError;
        e.answer.clear();
        return fresh;
    }
    e.answer = fresh;
    e.mtimeNs = mtimeNs;
    e.ctimeNs = ctimeNs;
    e.size = st.st_size;
    e.inode = st.st_ino;
    e.device = st.st_dev;
    return fresh;
}

} // namespace FileAnswers
