/*
 * Gives the engine desktop and system services without widgets. Opening a target runs ShellOpen,
 * then shellTargetUrl, then the replaceable urlOpener. The default opener uses QDesktopServices
 * under a GUI application and xdg-open through RunCommand otherwise; each failure is logged.
 * IsOnline asks QNetworkInformation first and falls back to /proc/net/route through
 * hasDefaultRoute. GetMachineId and the twip conversions wrap pure helpers that tests call
 * directly.
 */
#include "common/Services.h"

#include "common/AppState.h"
#include "common/EventLog.h"
#include "common/Numbers.h"
#include "common/Messages.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QFile>
#include <QGuiApplication>
#include <QNetworkInformation>
#include <QProcess>
#include <QScreen>
#include <optional>

#include <sys/vfs.h>

namespace {

// 1440 twips per inch; at 96 dpi that is 15 twips per pixel.
constexpr double kTwipsPerInch = 1440.0;
constexpr double kDefaultDpi = 96.0;

bool openWithDesktop(const QUrl &url)
{
    if (qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return QDesktopServices::openUrl(url);
    // Without a GUI application the desktop services are not there; xdg-open does the same.
    return RunCommand(QStringLiteral("xdg-open"), {url.isLocalFile() ? url.toLocalFile() : url.toString()});
}

std::function<bool(const QUrl &)> &urlOpener()
{
    // Set to the default at first use; setUrlOpener replaces it for the rest of the run.
    static std::function<bool(const QUrl &)> opener = openWithDesktop;
    return opener;
}

// The desktop's own view of the connection, when a backend can tell; nullopt otherwise.
std::optional<bool> reachabilityFromBackend()
{
    static bool tried = false;
    // The backend is loaded at most once, and only after an application exists; before that, each
    // call tries again.
    if (!tried && QCoreApplication::instance()) {
        tried = true;
        QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Reachability);
    }
    const QNetworkInformation *info = QNetworkInformation::instance();
    if (!info)
        return std::nullopt;
    switch (info->reachability()) {
    case QNetworkInformation::Reachability::Online: return true;
    case QNetworkInformation::Reachability::Disconnected: return false;
    default: return std::nullopt;  // unknown, or a network without a known way out
    }
}

double screenDpi(bool horizontal)
{
    // Without a GUI application, or with no screen, 96 dpi is assumed.
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return kDefaultDpi;
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen)
        return kDefaultDpi;
    return horizontal ? screen->logicalDotsPerInchX() : screen->logicalDotsPerInchY();
}

} // namespace

void setUrlOpener(std::function<bool(const QUrl &)> opener)
{
    // An empty function restores the desktop opener.
    urlOpener() = opener ? std::move(opener) : openWithDesktop;
}

QUrl shellTargetUrl(const QString &target)
{
    const QString t = target.trimmed();
    if (t.startsWith(u'/'))
        return QUrl::fromLocalFile(t);
    if (t.startsWith(QStringLiteral("www."), Qt::CaseInsensitive))
        return QUrl(QStringLiteral("http://") + t);
    // Example: "docs/a.txt" parses with no scheme, so it falls through to a file URL.
    const QUrl url(t);
    // One-letter schemes do not exist; anything shorter is a relative file name.
    if (url.isValid() && url.scheme().size() > 1)
        return url;
    return QUrl::fromLocalFile(t);
}

bool ShellOpen(const QString &target)
{
    if (target.trimmed().isEmpty())
        return false;
    const QUrl url = shellTargetUrl(target);
    if (urlOpener()(url))
        return true;
    // The query may carry account data, so it stays out of the log.
    LogStatus(Messages::text("CannotOpen", "could not open %1").arg(url.toString(QUrl::RemoveQuery | QUrl::RemoveUserInfo)));
    return false;
}

bool RunCommand(const QString &program, const QStringList &arguments)
{
    if (!program.isEmpty() && QProcess::startDetached(program, arguments))
        return true;
    LogStatus(Messages::text("CannotStart", "could not start %1").arg(program));
    return false;
}

void ShowReadme()
{
    const QString readme = app().AppPath + QStringLiteral("/readme.txt");
    if (!QFile::exists(readme)) {
        LogStatus(Messages::text("ReadmeMissing", "readme.txt not found in %1").arg(app().AppPath));
        return;
    }
    ShellOpen(readme);
}

bool hasDefaultRoute(const QByteArray &routeTable)
{
    constexpr unsigned kRouteUp = 0x1;
    const QList<QByteArray> lines = routeTable.split('\n');
    // Fields are whitespace-separated: 0 interface, 1 destination, 3 flags in hex, 7 mask; a
    // default route has destination and mask all zero.
    for (qsizetype i = 1; i < lines.size(); ++i) {  // the first line names the columns
        const QList<QByteArray> f = lines.at(i).simplified().split(' ');
        if (f.size() < 8 || f.at(0) == "lo")
            continue;
        bool ok = false;
        const unsigned flags = f.at(3).toUInt(&ok, 16);
        if (ok && (flags & kRouteUp) && f.at(1) == "00000000" && f.at(7) == "00000000")
            return true;
    }
    return false;
}

bool IsOnline()
{
    if (const std::optional<bool> known = reachabilityFromBackend())
        return *known;
    QFile routes(QStringLiteral("/proc/net/route"));
    // An unreadable routing table counts as offline.
    if (!routes.open(QIODevice::ReadOnly))
        return false;
    return hasDefaultRoute(routes.readAll());
}

QString machineIdText(qint32 serial)
{
    QString id = QString::number(serial);
    // Example: -123 gives "0123".
    if (serial < 0)
        id.replace(u'-', u'0');
    return id;
}

QString GetMachineId()
{
    if (app().AppPath.isEmpty())
        return {};
    struct statfs fs {};
    if (statfs(QFile::encodeName(app().AppPath).constData(), &fs) != 0)
        return {};
    // Both halves of the file-system id feed the number, as the volume serial did on Windows.
    const quint32 id = quint32(fs.f_fsid.__val[0]) ^ quint32(fs.f_fsid.__val[1]);
    if (id == 0)
        return {};
    return machineIdText(qint32(id));
}

int pixelsToTwips(int pixels, double dotsPerInch)
{
    // The negated test also turns a NaN resolution into 0.
    if (!(dotsPerInch > 0))
        return 0;
    // Example: 10 pixels at 120 dpi is 10 × 12 = 120 twips; at 96 dpi it is 150.
    return int(j9::roundToInt(pixels * (kTwipsPerInch / dotsPerInch)));
}

int twipsToPixels(int twips, double dotsPerInch)
{
    if (!(dotsPerInch > 0))
        return 0;
    return int(j9::roundToInt(twips * (dotsPerInch / kTwipsPerInch)));
}

int PixelsToTwipsX(int pixels) { return pixelsToTwips(pixels, screenDpi(true)); }

int PixelsToTwipsY(int pixels) { return pixelsToTwips(pixels, screenDpi(false)); }
