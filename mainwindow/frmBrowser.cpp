/*
 * Builds the request window's controls at fixed places derived from twips and keeps them in step
 * with a WebRequestWindow model through its signals. A load centres the window, visibility and
 * focus requests raise it, progress drives the bar, and each status text is shown or hidden by its
 * index. Cancel clicks go straight to the model's cancel, and the widget holds no request state of
 * its own.
 */
#include "mainwindow/frmBrowser.h"

#include "publish/WebRequestWindow.h"

#include <QGuiApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>

namespace {

// The window was laid out in twips; 15 twips make one pixel at 96 dpi.
constexpr int px(int twips) { return twips / 15; }

// One colour pair per status label. kLooks is indexed like m_labels, so it must keep four entries
// in label order.
struct LabelLook {
    QRgb text;
    QRgb back;
};

// Text on background colour of each status text, as red, green, blue.
constexpr std::array<LabelLook, 4> kLooks{{
    {qRgb(0x00, 0x00, 0xFF), qRgb(0x00, 0x00, 0x40)}, // waiting: blue on dark blue
    {qRgb(0xFF, 0x00, 0x00), qRgb(0x40, 0x00, 0x00)}, // time-out: red on dark red
    {qRgb(0x00, 0xFF, 0x00), qRgb(0x00, 0x40, 0x00)}, // receiving: green on dark green
    {qRgb(0xFF, 0x00, 0x00), qRgb(0x40, 0x00, 0x00)}, // cancelled: red on dark red
}};

} // namespace

frmBrowser::frmBrowser(WebRequestWindow &model, QWidget *mainWindow)
    : QWidget(mainWindow, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint), m_model(model),
      m_mainWindow(mainWindow)
{
    setObjectName(QStringLiteral("frmBrowser"));
    // Every twip value in this file divides by 15 exactly: 6630 by 1365 twips give a 442 by 91
    // pixel window.
    setFixedSize(px(6630), px(1365));
    setAutoFillBackground(true);
    buildControls();

    // Centring waits for the model's load, so the window takes the main window's place as it is at
    // that moment, not at construction.
    connect(&model, &WebRequestWindow::loadedChanged, this, [this](bool loaded) {
        if (loaded)
            centreOnMainWindow();
    });
    connect(&model, &WebRequestWindow::visibleChanged, this, &frmBrowser::applyVisibility);
    connect(&model, &WebRequestWindow::progressChanged, m_progress, &QProgressBar::setValue);
    // An index outside 0..3 finds no label and the change is dropped; repaint draws the label at
    // once instead of waiting for the event loop.
    connect(&model, &WebRequestWindow::labelChanged, this, [this](int index, bool visible) {
        if (QLabel *label = statusLabel(index)) {
            label->setVisible(visible);
            label->repaint();
        }
    });
    connect(&model, &WebRequestWindow::focusWanted, this, [this] {
        raise();
        activateWindow();
    });
    connect(m_cancel, &QPushButton::clicked, &model, &WebRequestWindow::cancel);
    // The signals only report changes, so the model's current visibility is applied once here.
    applyVisibility(model.isVisible());
}

QLabel *frmBrowser::statusLabel(int index) const
{
    return index >= 0 && index < int(m_labels.size()) ? m_labels.at(size_t(index)) : nullptr;
}

void frmBrowser::buildControls()
{
    m_progress = new QProgressBar(this);
    m_progress->setObjectName(QStringLiteral("ProgressBar1"));
    m_progress->setGeometry(px(900), px(510), px(4500), px(330));
    m_progress->setRange(0, 100);
    // The bar starts full, at 100 of 100.
    m_progress->setValue(100);
    m_progress->setTextVisible(false);

    m_caption = new QLabel(WebRequestWindow::captionText(), this);
    m_caption->setObjectName(QStringLiteral("Label2"));
    m_caption->setGeometry(px(45), px(510), px(840), px(330));

    m_cancel = new QPushButton(WebRequestWindow::cancelButtonText(), this);
    m_cancel->setObjectName(QStringLiteral("asFlatCommand1"));
    m_cancel->setGeometry(px(5490), px(480), px(1080), px(390));
    m_cancel->setFlat(true);

    QFont font = this->font();
    font.setPointSizeF(13.5);
    font.setBold(true);
    for (int i = 0; i < int(m_labels.size()); ++i) {
        auto *label = new QLabel(WebRequestWindow::labelText(i), this);
        label->setObjectName(QStringLiteral("Label1_%1").arg(i));
        label->setFont(font);
        label->setAlignment(Qt::AlignCenter);
        label->setAutoFillBackground(true);
        QPalette pal = label->palette();
        pal.setColor(QPalette::WindowText, QColor(kLooks.at(size_t(i)).text));
        pal.setColor(QPalette::Window, QColor(kLooks.at(size_t(i)).back));
        label->setPalette(pal);
        // The waiting text has the top row; the others share the lower row.
        const int top = i == WebRequestWindow::WaitingLabel ? 0 : px(900);
        // Each label spans the whole window width, so setFixedSize must run before buildControls.
        // The three lower labels overlap in one row, and the model's visibility decides which of
        // them shows.
        label->setGeometry(0, top, width(), px(465));
        label->setVisible(m_model.labelVisible(i));
        m_labels[size_t(i)] = label;
    }
}

void frmBrowser::centreOnMainWindow()
{
    QRect area;
    if (m_mainWindow)
        area = m_mainWindow->frameGeometry();
    else if (const QScreen *screen = QGuiApplication::primaryScreen())
        area = screen->availableGeometry();
    // With a main frame of 800x600 at (100,100) and this 442x91 window, the window moves to
    // (279,355). Without a main window it centres on the primary screen's free area; with neither,
    // area is an empty rect and the window lands near the origin.
    move(area.left() + area.width() / 2 - width() / 2, area.top() + area.height() / 2 - height() / 2);
}

void frmBrowser::applyVisibility(bool visible)
{
    setVisible(visible);
    if (visible) {
        raise();
        activateWindow();
    }
}
