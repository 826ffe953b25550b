#pragma once
// What the settings code needs from parts of the program that other modules build. The
// program's wiring point fills these; each default is the safe answer for a program that does
// not have that part yet (no autostart entry, no pruning, no listing service, not on line).

#include <QLocale>
#include <QString>
#include <functional>
#include <optional>

// The listing service's requests after a save; the listing module implements it.
class ListingRequests {
public:
    virtual ~ListingRequests() = default;
    virtual QString ListingText() = 0;
    virtual bool ListingSet(const QString &user, const QString &pass, const QString &listingText) = 0;
    virtual bool ListingNewIP(const QString &user, const QString &pass) = 0;
    virtual bool ListingOffline(const QString &user, const QString &pass) = 0;
};

// Until the listing module is wired every request answers as failed, without network traffic.
class NoListingRequests : public ListingRequests {
public:
    QString ListingText() override { return {}; }
    bool ListingSet(const QString &, const QString &, const QString &) override { return false; }
    bool ListingNewIP(const QString &, const QString &) override { return false; }
    bool ListingOffline(const QString &, const QString &) override { return false; }
};

struct SettingsHooks {
    // Writes (true) or removes (false) the autostart entry; false when that failed (and logged).
    std::function<bool(bool enable)> setAutostart = [](bool) { return true; };
    // Keeps the picture folder within its limit.
    std::function<void()> pruneSavedPictures = [] {};
    // Lays out the status meters for the loaded settings.
    std::function<void()> layoutStatusMeters = [] {};
    // Switches between the camera view (false) and the options view (true).
    std::function<void(bool optionsView)> setOptionsView = [](bool) {};
    // The installer's language choice; empty when it cannot be read.
    std::function<QString()> installerLanguage = [] { return QString(); };
    // The desktop's locale; its language is taken when the settings store none.
    std::function<QLocale()> desktopLocale = [] { return QLocale::system(); };
    // True when the computer has an Internet connection.
    std::function<bool()> isOnline = [] { return false; };
    // Imports a picture file into the overlay image; false when that failed.
    std::function<bool(const QString &path)> importOverlayPicture = [](const QString &) { return false; };
    // Closes the overlay preview window.
    std::function<void()> unloadPreview = [] {};
    // The screen's horizontal twips per pixel.
    std::function<double()> twipsPerPixelX = [] { return 15.0; };
    // The password window: it offers every typed text to `accepts` and stays open after a
    // refused one, so the user can try again; the answer is the accepted text, or nothing when
    // the window was cancelled. Empty until the window exists; the password gates then refuse
    // (see PasswordGates).
    std::function<std::optional<QString>(const std::function<bool(const QString &typed)> &accepts)> askPassword;
    // The default address of the listing entry's off-line picture.
    QString defaultOfflinePicture = QStringLiteral("http://localhost/j9/offline.jpg");
};
