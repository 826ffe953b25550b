/*
 * Runs the tray menu as a popup whose size comes from the strip picture. Form_Load sizes it and
 * places the caption labels, and popupAt positions and shows it. The mouse handlers convert pixels
 * to twips and feed Form_MouseMove, which tracks the hovered row in m_hover and m_selectedRow. A
 * release while the pointer is still inside hides the menu and runs the selected row through
 * runRow. paintEvent draws the normal strip and copies the highlighted strip's band for a lit row.
 * The constructor fills missing pictures, startProgram and openAddress with defaults.
 */
#include "mainwindow/frmMenue.h"

#include "common/AppState.h"
#include "common/FileTests.h"
#include "common/Numbers.h"
#include "common/Services.h"
#include "controls/WindowShape.h"

#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>

namespace {
constexpr int kTwipsPerPixel = 15;
int px(int twips) { return int(j9::roundToInt(double(twips) / kTwipsPerPixel)); }

// Caption places in twips: the dark blue text, and its silver copy 20 twips right and below.
constexpr int kCaptionLeft = 630;
constexpr int kCaptionTop = 150;
constexpr int kCaptionStep = 420;
constexpr int kShadowOffset = 20;

const QColor kDarkBlue(0x00, 0x00, 0x40);
const QColor kSilver(0xC0, 0xC0, 0xC0);
const QColor kGreyed(0x8a, 0x93, 0x9e);

// Stands in for missing strip pictures: three plain rows.
QImage plainStrip(bool highlighted)
{
    // The 84-pixel height makes three 28-pixel rows, which is 420 twips each, the same as
    // kCaptionStep.
    QImage img(150, 84, QImage::Format_RGB32);
    img.fill(highlighted ? QColor(0xcf, 0xee, 0xe9) : QColor(0xee, 0xf2, 0xf6));
    QPainter p(&img);
    p.setPen(QColor(0x7a, 0x86, 0x94));
    p.drawRect(img.rect().adjusted(0, 0, -1, -1));
    return img;
}
} // namespace

frmMenue::frmMenue(Env env, QWidget *parent)
    : QWidget(parent, Qt::Popup | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint), m_env(std::move(env))
{
    setObjectName(QStringLiteral("frmMenue"));
    setWindowTitle(QStringLiteral("menue"));
    setAttribute(Qt::WA_DeleteOnClose);
    setMouseTracking(true);
    // The defaults keep both strips the same size, which paintEvent relies on when it copies a
    // band of the highlighted strip at the normal strip's coordinates.
    if (m_env.normal.isNull())
        m_env.normal = plainStrip(false);
    if (m_env.highlighted.isNull() || m_env.highlighted.size() != m_env.normal.size())
        m_env.highlighted = plainStrip(true).scaled(m_env.normal.size());
    // startProgram and openAddress are always set after this, so runRow and startViewer call them
    // without checks.
    if (!m_env.startProgram)
        m_env.startProgram = [](const QString &program, const QStringList &args) { return RunCommand(program, args); };
    if (!m_env.openAddress)
        m_env.openAddress = [](const QString &address) { return ShellOpen(address); };
    QFont f(QStringLiteral("Liberation Sans"));
    f.setPointSize(9);
    for (int i = 0; i < 2 * kRows; ++i) {
        auto *l = new QLabel(this);
        l->setObjectName(QStringLiteral("Label1(%1)").arg(i));
        // The labels let mouse events through, so moves over a caption still reach the menu's own
        // handlers.
        l->setAttribute(Qt::WA_TransparentForMouseEvents);
        l->setFont(f);
        m_captions[size_t(i)] = l;
    }
    // Another program taking over closes the menu, as a click elsewhere would.
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state == Qt::ApplicationInactive && isVisible())
            close();
    });
}

frmMenue::~frmMenue() = default;

QLabel *frmMenue::caption(int index) const
{
    // Indices 0..2 are the front captions and 3..5 their silver copies, row r paired with r +
    // kRows.
    return index >= 0 && index < 2 * kRows ? m_captions.at(size_t(index)) : nullptr;
}

QString frmMenue::text(const QString &section, const QString &key) const
{
    return m_env.text ? m_env.text(section, key) : QString();
}

bool frmMenue::homePageRowEnabled() const { return !m_env.homePage().trimmed().isEmpty(); }

void frmMenue::Form_Load()
{
    // Only the first two rows are translated; the third caption is the same in every language.
    const QStringList rows{text(QStringLiteral("Menue"), QStringLiteral("Open")),
                           text(QStringLiteral("Menue"), QStringLiteral("Imagoria")), QStringLiteral("Corvala")};
    setFixedSize(m_env.normal.size());
    // A 150-pixel strip gives 2250 twips.
    m_menuWidthTwips = m_env.normal.width() * kTwipsPerPixel;
    // An 84-pixel strip gives 84 × 15 / 3 = 420 twips per row.
    m_rowHeightTwips = int(j9::roundToInt(m_env.normal.height() * double(kTwipsPerPixel) / kRows));
    const bool homeEnabled = homePageRowEnabled();
    for (int r = 0; r < kRows; ++r) {
        QLabel *front = m_captions[size_t(r)];
        QLabel *shadow = m_captions[size_t(r + kRows)];
        // Only the home page row can be greyed, and only when no home page address is set.
        const bool greyed = r == 2 && !homeEnabled;
        for (QLabel *l : {front, shadow}) {
            l->setText(rows.at(r));
            l->adjustSize();
        }
        front->move(px(kCaptionLeft), px(kCaptionTop + kCaptionStep * r));
        shadow->move(px(kCaptionLeft + kShadowOffset), px(kCaptionTop + kShadowOffset + kCaptionStep * r));
        front->setStyleSheet(QStringLiteral("background: transparent; color: %1;").arg((greyed ? kGreyed : kDarkBlue).name()));
        shadow->setStyleSheet(QStringLiteral("background: transparent; color: %1;").arg(kSilver.name()));
        shadow->setVisible(!greyed);
        // The silver copy lies under the dark blue text.
        shadow->lower();
    }
}

QPoint frmMenue::placeAt(QPoint pointerPx, QSize menu, QRect screen)
{
    // The menu goes above and left of the pointer first, then is clamped to the screen. For a
    // pointer at (1900,1060), a 150x84 menu and a 1920x1040 screen, at starts at (1750,976); the x
    // stays 1750 (limit 1770), and the y is clamped to 956. For a pointer at (10,10) both
    // coordinates fall below zero and switch to 10.
    QPoint at = pointerPx - QPoint(menu.width(), menu.height());
    if (at.x() < screen.left())
        at.setX(pointerPx.x());
    if (at.y() < screen.top())
        at.setY(pointerPx.y());
    // right()+1 and bottom()+1 are the exclusive edges, because QRect::right() is left + width -
    // 1.
    at.setX(std::max(screen.left(), std::min(at.x(), screen.right() + 1 - menu.width())));
    at.setY(std::max(screen.top(), std::min(at.y(), screen.bottom() + 1 - menu.height())));
    return at;
}

void frmMenue::popupAt(QPoint pointerPx)
{
    const QScreen *screen = QGuiApplication::screenAt(pointerPx);
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    // Without any screen the menu goes above and left of the pointer, unclamped.
    move(screen ? placeAt(pointerPx, size(), screen->availableGeometry()) : pointerPx - QPoint(width(), height()));
    show();
    bool topmost = true;
    SetTopmost(this, topmost);
}

int frmMenue::rowAt(double yTwips, int rowHeightTwips)
{
    for (int r = 0; r < kRows; ++r) {
        // The comparisons are strict: with 420-twip rows, y 420 gives -1 and y 421 gives row 1.
        if (yTwips > r * rowHeightTwips && yTwips < (r + 1) * rowHeightTwips)
            return r;
    }
    return -1;
}

void frmMenue::clearHighlight()
{
    // A repaint is asked for only when some row was lit.
    const bool was = m_hover[0] || m_hover[1] || m_hover[2];
    m_hover.fill(false);
    if (was)
        update();
}

void frmMenue::Form_MouseMove(double xTwips, double yTwips)
{
    const double w = width() * kTwipsPerPixel;
    const double h = height() * kTwipsPerPixel;
    // x is inside from 0, but y = 0 already counts as outside.
    if (xTwips < 0 || xTwips >= w || yTwips <= 0 || yTwips >= h) {
        // Gone from the menu: a release from now on is not the menu's.
        m_captured = false;
        clearHighlight();
        return;
    }
    m_captured = true;
    const int row = rowAt(yTwips, m_rowHeightTwips);
    // Staying in the lit row returns early, so the repaint counter rises only on a row change. A
    // row boundary leaves the previous row lit and selected.
    if (row < 0 || m_hover[size_t(row)])
        return;
    m_hover.fill(false);
    m_hover[size_t(row)] = true;
    m_selectedRow = row;
    ++m_highlightRepaints;
    update();
}

void frmMenue::Form_MouseUp()
{
    m_hover.fill(false);
    // hide() sends the hide event at once, which also drops m_captured before the row's action
    // starts.
    hide();
    runRow(m_selectedRow);
}

void frmMenue::runRow(int row)
{
    switch (row) {
    case 0: m_env.restoreMain(); break;
    case 1: startViewer(); break;
    case 2:
        // The address is checked again when the row runs and is passed trimmed.
        if (homePageRowEnabled())
            m_env.openAddress(m_env.homePage().trimmed());
        break;
    default: break;
    }
}

// The viewer beside the settings, as the program folder holds it; an installed program keeps
// its settings in the user's data folder and the viewer beside its own executable.
QString frmMenue::viewerProgram()
{
    // app().AppPath is tried before the executable's folder; the first folder holding the file
    // wins.
    for (const QString &folder : {app().AppPath, QCoreApplication::applicationDirPath()}) {
        const QString viewer = folder + QStringLiteral("/Imagoria");
        if (FileExists(viewer))
            return viewer;
    }
    return {};
}

void frmMenue::startViewer()
{
    const QString viewer = viewerProgram();
    if (viewer.isEmpty()) {
        // Without the viewer, the user gets a warning prompt with the language text and nothing is
        // started.
        app().prompts().ask(text(QStringLiteral("main"), QStringLiteral("Fehler28")), PromptButtons::Ok,
                            PromptIcon::Warning, windowTitle());
        return;
    }
    // The folder is one argument, blanks and all; no shell ever sees it.
    m_env.startProgram(viewer, {m_env.savePath()});
    QCoreApplication::processEvents();
}

void frmMenue::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.drawImage(0, 0, m_env.normal);
    for (int r = 0; r < kRows; ++r) {
        if (!m_hover[size_t(r)] || (r == 2 && !homePageRowEnabled()))
            continue;
        // With 420-twip rows, row 1 is the band y 28..55 across the full width, taken from the
        // same place in the highlighted strip.
        const QRect strip(0, px(r * m_rowHeightTwips), width(), px(m_rowHeightTwips));
        p.drawImage(strip.topLeft(), m_env.highlighted, strip);
    }
}

void frmMenue::mouseMoveEvent(QMouseEvent *event)
{
    // While the overlay updates, moves, presses and releases are all ignored, so the highlight and
    // the selection stay as they were.
    if (app().flags.OverlayUpdating)
        return;
    Form_MouseMove(event->position().x() * kTwipsPerPixel, event->position().y() * kTwipsPerPixel);
}

void frmMenue::mousePressEvent(QMouseEvent *event)
{
    if (app().flags.OverlayUpdating)
        return;
    // A press outside a popup closes it, as a click on another program closes the menu.
    if (!rect().contains(event->position().toPoint())) {
        close();
        return;
    }
    Form_MouseMove(event->position().x() * kTwipsPerPixel, event->position().y() * kTwipsPerPixel);
}

void frmMenue::mouseReleaseEvent(QMouseEvent *event)
{
    if (app().flags.OverlayUpdating)
        return;
    // The release position is run through Form_MouseMove first, so m_captured and m_selectedRow
    // reflect where the button came up.
    Form_MouseMove(event->position().x() * kTwipsPerPixel, event->position().y() * kTwipsPerPixel);
    // The pointer left the menu before the release: the release belongs to nobody.
    if (!m_captured)
        return;
    // A release on the greyed home page row does nothing, and the menu stays open.
    if (m_selectedRow == 2 && !homePageRowEnabled())
        return;
    Form_MouseUp();
}

void frmMenue::hideEvent(QHideEvent *event)
{
    // Hiding clears the capture and the highlight, so the next show starts with no row lit.
    m_captured = false;
    m_hover.fill(false);
    QWidget::hideEvent(event);
}
