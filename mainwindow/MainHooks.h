#pragma once
// What the main window needs of the engine and of the other windows, as plain callables. The
// program's wiring point fills them with the settings model, capture, picture server and
// option pages; each default is the safe answer of a program that does not have that part
// (nothing listed, nothing grabbed, the settings file read directly where the window needs a
// stored value). Load steps give an error description, empty when they worked.

#include "common/PasswordGates.h"

#include <QColor>
#include <QImage>
#include <QRect>
#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

// The stored [Options] values that the window's life cycle reads.
struct StartValues {
    int Autostart = 0;
    int Ministart = 0;
    int Preview = 1;
    int StretchPreview = 0;
    int Framerate = 0;
    int SavePicture = 0;
    int Movement = 0;
    int PicBufferCount = 5;
};

// Reads the values above from the settings file without touching the status line.
StartValues readStartValues(const QString &iniFile);

// The gated ways in, as the program has them until the option pages are wired: the options
// gate decides, and the options view is asked for through the settings hooks.
void openOptionsThroughGate();

struct MainHooks {
    using Step = std::function<QString()>;

    // --- the load sequence
    Step FillFontLists = [] { return QString(); };
    Step InitImages = [] { return QString(); };
    Step ListDialupEntries = [] { return QString(); };
    Step DnsCheck = [] { return QString(); };
    // Disables one dependent option control by name ("getip2(0)", "asFlatFrame2(1)").
    std::function<QString(const QString &name)> disableOptionControl = [](const QString &) { return QString(); };
    // Loads the settings; the default reads only the two knob angles.
    Step LoadSettings;
    Step FillOverlayList = [] { return QString(); };
    // Allocates slots 0 to count of the picture ring buffer and marks every one as sent.
    std::function<QString(int count)> allocatePicBuffer = [](int) { return QString(); };
    Step emptyViewers = [] { return QString(); };

    // --- the stored values and the option controls that the first run fills
    std::function<StartValues()> startValues;
    std::function<QString(const QString &name)> optionText = [](const QString &) { return QString(); };
    std::function<void(const QString &name, const QString &text)> setOptionText =
        [](const QString &, const QString &) {};
    std::function<void(const QString &name, int value)> setOptionValue = [](const QString &, int) {};
    std::function<void(int index)> high_default_btn_Click = [](int) {};
    // Switches an effect on in both the saved and the edited effect table.
    std::function<void(int effect)> enableEffect = [](int) {};
    std::function<void(bool force)> SaveSettings = [](bool) {};
    // For a settings file that is kept as it is: holds the defaults in its place and loads
    // them. False when the file is read, or when there is none.
    std::function<bool()> keepRefusedSettings = [] { return false; };
    std::function<QString()> machineId;
    // Opens the program folder's read-me; a first run does it after its defaults. The default
    // opens nothing: the program's wiring gives the desktop's viewer.
    std::function<void()> ShowReadme = [] {};

    // --- capture
    std::function<void(bool on)> setCapturePreview = [](bool) {};
    // Whether the capture preview is on (the window pauses it while it is dragged).
    std::function<bool()> capturePreviewOn = [] { return false; };
    std::function<void(bool on)> setPreviewStretch = [](bool) {};
    std::function<void(int rate)> setPreviewRate = [](int) {};
    std::function<bool()> DriverOk = [] { return false; };
    // Lists the drivers, tests the chosen one and may print its notice on the monitor picture.
    std::function<void(QImage &monitor)> FillDriverList = [](QImage &) {};
    std::function<bool()> GrabFrame = [] { return false; };
    std::function<QImage()> previewFrame = [] { return QImage(); };

    // --- drawing on the monitor picture
    // Copies source onto the monitor piece by piece; the default is the strip transition
    // (18 strips, 3 ms apart). Tests replace it to skip the waits.
    using CopyPiece = std::function<void(const QImage &source, const QRect &piece)>;
    std::function<void(const QImage &source, const CopyPiece &copyPiece)> blendStrips;
    // Prints CR LF separated lines at the bottom of a picture (1 centred, 3 left low); the
    // default is the image library's aligned text in the monitor's font.
    std::function<void(QImage &target, const QString &text, int mode, const QColor &colour)> printTextAligned;

    // --- texts
    // A text of the language file by section and key.
    std::function<QString(const QString &section, const QString &key)> languageText =
        [](const QString &, const QString &key) { return key; };

    // --- other windows
    std::function<void()> OpenOptionsWithPassword = [] { openOptionsThroughGate(); };
    // The handle bar's two buttons; unset, the options handle opens the options and the camera
    // handle shows the start screen.
    std::function<void()> options_MouseDown;
    std::function<void()> camera_MouseDown;
    std::function<void()> camera_Click;
    std::function<void(int page)> pic_menue_Click = [](int) {};
    // The wizard button of the camera view.
    std::function<void()> wizard_Click;
    std::function<bool()> CheckRestorePassword = [] { return ::CheckRestorePassword(); };
    std::function<void()> loadPopup = [] {};
    // Starts work that nothing needs before the start screen ends (the option pages); it runs
    // in small slices from the event loop during the start screen's long wait.
    std::function<void()> idleWork = [] {};
    // Shows the tray menu with its bottom-right corner at the pointer (screen pixels).
    std::function<void(int xPx, int yPx)> showTrayMenu;
    // Hides the tray menu when it is loaded; every activation of the main window does.
    std::function<void()> hideTrayMenu = [] {};
    // The speech engine's voices for `cmb_speakengines` and `speakcheck`: `changed` false
    // leaves both as they are; an empty list unticks and disables them.
    std::function<void(bool changed, const QStringList &voices)> showSpeechEngines = [](bool, const QStringList &) {};
    // Lets the uploads that the stop started (the off-line page) finish before the program
    // ends: a bounded wait with its progress in the status line.
    std::function<void()> finishUploads = [] {};
    // Ends the program once the exit sequence is done.
    std::function<void()> endProgram;
};
