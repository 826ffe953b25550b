#pragma once
// The options view: the content of the options panel `frmOptions` (the page area `Framemenue`
// with the five pages, the wait label `Label7` and the save button `cmd_save`) and the ways
// between the camera view and the options view: `SetOptionsView`, `OpenOptionsWithPassword`,
// the handle buttons and the menu's page switch `pic_menue_Click`.
//
// Pages are made by factory functions, one per menu item, so a page (the overlay page) can be
// replaced without touching the navigation. What the view needs of the main window and the
// engine comes through OptionsViewHooks; each default is the answer of a program without that
// part.

#include <QPixmap>
#include <QWidget>
#include <array>
#include <functional>

class OptionsModel;
class OptionPage;
class QLabel;
class my_button;

struct OptionsViewHooks {
    // The settings question before a page or view is left; defaults to CheckSettingsChanged.
    std::function<void()> checkSettingsChanged;
    // Saves the page that shows; defaults to SaveSettings(false).
    std::function<void()> saveSettings;
    // The main window's own controls for the view (true: options view).
    std::function<void(bool optionsView)> showViewControls = [](bool) {};
    // Puts the capture window over the camera page (true) or back on the monitor (false).
    std::function<void(bool onCameraPage)> placeCaptureWindow = [](bool) {};
    std::function<bool()> driverOk = [] { return true; };
    std::function<void()> showStartScreen = [] {};
    std::function<void(const QString &text)> speak = [](const QString &) {};
    // The options gate; refuses when unset and the gate is on.
    std::function<bool()> checkOptionsPassword = [] { return true; };
    std::function<void(int index)> showMenuItemNormal = [](int) {};
    std::function<void(bool cameraHandle)> showHandleNormal = [](bool) {};
    // Drops the main window's reference to the overlay preview window.
    std::function<void()> dropPreviewWindow = [] {};
};

class OptionsView : public QWidget {
    Q_OBJECT
public:
    static constexpr int kPageCount = 5;
    using PageFactory = std::function<OptionPage *(QWidget *framemenue)>;

    OptionsView(OptionsModel &model, OptionsViewHooks hooks, QWidget *parent = nullptr);

    // Makes the pages; a missing factory gives an empty placeholder page.
    void buildPages(const std::array<PageFactory, kPageCount> &factories);
    // Keeps the factories and makes the pages later: one page per turn of the event loop
    // from `buildPagesInSlices` on, and all that are still missing as soon as a page is asked
    // for or the view is opened. The pages bind to the options model when they are made, so a
    // page made late shows the values loaded before it. `built` runs once all pages exist.
    void buildPagesLater(const std::array<PageFactory, kPageCount> &factories, std::function<void()> built = {});
    void buildPagesInSlices();
    // Makes every page still missing.
    void ensurePages();
    bool pagesBuilt() const { return m_nextPage >= kPageCount; }
    OptionPage *page(int index);
    OptionsViewHooks &hooks() { return m_hooks; }

    void SetOptionsView(bool options);
    void OpenOptionsWithPassword();
    void options_MouseDown();
    void camera_MouseDown();
    void camera_Click();
    void pic_menue_Click(int index);
    void pic_menue_Change(int index);
    void cmd_save_Click();

    bool OptionsShownOnce = false;
    // The index of the page that shows, -1 when none does.
    int currentPage() const;

    QLabel *waitLabel() const { return m_wait; }
    my_button *saveButton() const { return m_save; }
    QWidget *framemenue() const { return m_framemenue; }

    // The frame holder of each page in the options model, by page index.
    static const std::array<const char *, kPageCount> kPageFrames;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void showPage(int index);
    void buildPage(int index, const PageFactory &factory);
    bool buildNextPage();

    OptionsModel &m_model;
    OptionsViewHooks m_hooks;
    QPixmap m_background;
    QWidget *m_framemenue;
    QLabel *m_wait;
    my_button *m_save;
    std::array<OptionPage *, kPageCount> m_pages{};
    std::array<PageFactory, kPageCount> m_factories;
    std::function<void()> m_built;
    // The first page not yet made; kPageCount once all are.
    int m_nextPage = kPageCount;
    bool m_slicing = false;
};

// A page that shows only its caption, for a page whose contents come later.
OptionPage *makePlaceholderPage(QWidget *framemenue, const QString &text);
