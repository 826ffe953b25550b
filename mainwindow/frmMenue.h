#pragma once
// The tray icon's menu `frmMenue`: a small window without a frame, painted from two strip
// pictures of the same menu (normal and highlighted), three rows one below the other. The row
// under the pointer shows highlighted; releasing the button runs the row: 0 brings the main
// window back (behind the restore gate), 1 starts the picture viewer `Imagoria` on the picture
// folder, 2 opens the product's home page ([Services] HomePage; the row is greyed without one).
// It closes when another program becomes active; while the overlay page updates itself it
// ignores the mouse.

#include <QImage>
#include <QStringList>
#include <QWidget>
#include <array>
#include <functional>

class QLabel;

class frmMenue : public QWidget {
    Q_OBJECT
public:
    struct Env {
        // Row 0: the main window's restore with its gate (Tray1_RestoreClick).
        std::function<void()> restoreMain = [] {};
        // Language texts by section and key.
        std::function<QString(const QString &section, const QString &key)> text;
        std::function<QString()> savePath = [] { return QString(); };
        std::function<QString()> homePage = [] { return QString(); };
        // Starts a program with its arguments, without a shell and without waiting.
        std::function<bool(const QString &program, const QStringList &arguments)> startProgram;
        std::function<bool(const QString &address)> openAddress;
        QImage normal;       // "traymenu.png"
        QImage highlighted;  // "traymenu_hell.png"
    };
    static constexpr int kRows = 3;

    explicit frmMenue(Env env, QWidget *parent = nullptr);
    ~frmMenue() override;

    // The captions and the sizes from the strip picture, as the window's load does them.
    void Form_Load();
    // Pointer positions in twips of the menu.
    void Form_MouseMove(double xTwips, double yTwips);
    void Form_MouseUp();
    // Places the menu with its bottom-right corner at the pointer (screen pixels) and shows it.
    void popupAt(QPoint pointerPx);
    // The menu's top-left corner for a pointer: above and left of it, as for a tray at the
    // bottom right; below or right of it where the screen edge leaves no room (a tray at the
    // top or on the left), so the menu is always on the screen.
    static QPoint placeAt(QPoint pointerPx, QSize menu, QRect screen);

    // The picture viewer's program file; empty when it is not there.
    static QString viewerProgram();
    // The row at a height in twips: 0, 1 or 2 inside a row, -1 on a row boundary or outside.
    static int rowAt(double yTwips, int rowHeightTwips);

    int MenuWidth() const { return m_menuWidthTwips; }
    int RowHeight() const { return m_rowHeightTwips; }
    int SelectedRow() const { return m_selectedRow; }
    bool rowHovered(int row) const { return row >= 0 && row < kRows && m_hover[size_t(row)]; }
    bool homePageRowEnabled() const;
    // How often the highlight was drawn anew (for tests: only on a row change).
    int highlightRepaints() const { return m_highlightRepaints; }
    QLabel *caption(int index) const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void clearHighlight();
    void runRow(int row);
    void startViewer();
    QString text(const QString &section, const QString &key) const;

    Env m_env;
    int m_menuWidthTwips = 0;
    int m_rowHeightTwips = 0;
    int m_selectedRow = 0;
    std::array<bool, kRows> m_hover{};
    int m_highlightRepaints = 0;
    bool m_captured = false;
    std::array<QLabel *, 2 * kRows> m_captions{};
};
