#include "platform/inventory/ScreenFacts.h"

#include "common/Numbers.h"

#include <QGuiApplication>
#include <QList>
#include <QScreen>

#include <cstdlib>

#if __has_include(<xcb/xcb.h>) && defined(J9_HAVE_XCB)
#include <xcb/xcb.h>
#define J9_RESOURCES_FROM_XCB 1
#endif

namespace {
constexpr int kBaseDpi = 96;

// The text of the X server's resource database (the root window's RESOURCE_MANAGER), as
// `xrdb -query` prints it; empty on any other display server.
QByteArray xResources()
{
#ifdef J9_RESOURCES_FROM_XCB
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11)
        return {};
    // Platforms other than xcb (offscreen among them) may answer without a connection.
    xcb_connection_t *c = x11->connection();
    if (!c || xcb_connection_has_error(c))
        return {};
    const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    if (!screen)
        return {};
    // The length counts 32-bit units: a database of up to 1 MB is read whole.
    const xcb_get_property_cookie_t cookie =
        xcb_get_property(c, 0, screen->root, XCB_ATOM_RESOURCE_MANAGER, XCB_ATOM_STRING, 0, 256 * 1024);
    xcb_get_property_reply_t *reply = xcb_get_property_reply(c, cookie, nullptr);
    if (!reply)
        return {};
    const QByteArray text(static_cast<const char *>(xcb_get_property_value(reply)),
                          xcb_get_property_value_length(reply));
    free(reply);
    return text;
#else
    return {};
#endif
}
} // namespace

int desktopDpi(const ScreenFacts &facts)
{
    const double ratio = facts.devicePixelRatio > 0 ? facts.devicePixelRatio : 1.0;
    const int dpi = int(j9::roundToInt(facts.logicalDpiX * ratio));
    // Where the platform reads no X resource, Qt reports the base value unscaled.
    if (dpi == kBaseDpi && facts.xftDpi > 0)
        return facts.xftDpi;
    return dpi;
}

QSize devicePixelSize(const ScreenFacts &facts)
{
    const double ratio = facts.devicePixelRatio > 0 ? facts.devicePixelRatio : 1.0;
    return QSize(int(j9::roundToInt(facts.logicalSize.width() * ratio)),
                 int(j9::roundToInt(facts.logicalSize.height() * ratio)));
}

int xftDpiFromResources(const QByteArray &resources)
{
    const QList<QByteArray> lines = resources.split('\n');
    for (const QByteArray &line : lines) {
        const int colon = line.indexOf(':');
        if (colon < 0 || line.left(colon).trimmed() != "Xft.dpi")
            continue;
        bool ok = false;
        const double dpi = line.mid(colon + 1).trimmed().toDouble(&ok);
        return ok && dpi > 0 && dpi < 10000 ? int(j9::roundToInt(dpi)) : 0;
    }
    return 0;
}

ScreenFacts primaryScreenFacts()
{
    ScreenFacts facts;
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        facts.logicalDpiX = screen->logicalDotsPerInchX();
        facts.devicePixelRatio = screen->devicePixelRatio();
        facts.logicalSize = screen->size();
    }
    facts.xftDpi = xftDpiFromResources(xResources());
    return facts;
}
