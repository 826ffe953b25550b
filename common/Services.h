#pragma once
// Shell and system services: opening a document or address with the desktop, starting a
// program, the connection state, the machine id and pixel-to-twip conversion. No widgets: the
// engine uses these too.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <functional>

// Opens a file, folder or address with the user's preferred application. Does not wait;
// false when nothing could be started.
bool ShellOpen(const QString &target);
// Starts program with its arguments as a new process, without a shell, and does not wait.
// A program that cannot be started is logged; the result says whether it started.
bool RunCommand(const QString &program, const QStringList &arguments = {});
// Opens the program folder's readme.txt with the user's text viewer.
void ShowReadme();

// True when the computer has a connection beyond itself.
bool IsOnline();
// A number that identifies the file system holding the program folder, as decimal text with
// the minus sign of a negative value written as "0"; empty when it cannot be read.
QString GetMachineId();

// Twips at the screen's logical resolution: 15 per pixel at 96 dpi.
int PixelsToTwipsX(int pixels);
int PixelsToTwipsY(int pixels);

// --- pure parts, for tests and for the widget side ---

// A local path becomes a file URL; a text with a scheme ("http://", "mailto:") or beginning
// "www." is an address.
QUrl shellTargetUrl(const QString &target);
// True when a routing table in the layout of /proc/net/route holds a default route that is up
// on an interface other than loopback.
bool hasDefaultRoute(const QByteArray &routeTable);
// The id text of a file-system number: its decimal digits, "-" replaced by "0".
QString machineIdText(qint32 serial);
// Rounded, halves to even; 0 for a resolution that is not positive.
int pixelsToTwips(int pixels, double dotsPerInch);
int twipsToPixels(int twips, double dotsPerInch);

// For tests: how URLs are opened (default: the desktop services).
void setUrlOpener(std::function<bool(const QUrl &)> opener);
