#include "viewer/frmPicOptions.h"

#include "viewer/CaptionFrame.h"
#include "viewer/DisplayName.h"
#include "viewer/PictureFile.h"
#include "viewer/PictureFolder.h"
#include "viewer/Thumbnails.h"
#include "viewer/ViewerTexts.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace characteristics {

QString imageTypeLine(int imageType)
{
    static const char *const lines[] = {
        "Image Typ: 2 Color Palette (1 bit)",
        "Image Typ: 256 Color Palette (8 bit)",
        "Image Typ: 256 Color Palette with Palette Alpha (8 bit)",
        "Image Typ: 256 Gray Palette (8 bit)",
        "Image Typ: 256 Gray Palette with Palette Alpha (8 bit)",
        "Image Typ: RGB Image (24 bit)",
        "Image Typ: RGBA Image with Alpha Channel (32 bit)",
    };
    if (imageType < 0 || imageType > 6)
        return {};
    return QString::fromLatin1(lines[imageType]);
}

Lines designLines()
{
    return {QStringLiteral("Options"),
            {QStringLiteral("Name"), QStringLiteral("Format"), QStringLiteral("X * Y"),
             QStringLiteral("Farben"), QStringLiteral("Image Typ"), QStringLiteral("Size")}};
}

static Lines withName(const QString &fileName, const Lines &before)
{
    Lines out = before;
    const QString shown = displayname::oneLine(fileName);
    out.caption = QStringLiteral("Characteristics to ") + shown;
    out.labels[0] = QStringLiteral("Name: ") + picturefolder::nameWithoutExtension(shown);
    out.labels[1] = QStringLiteral("Ext: ") + picturefolder::lastThree(shown);
    return out;
}

Lines named(const QString &fileName, const Lines &before)
{
    Lines out = withName(fileName, before);
    for (size_t i = 2; i < out.labels.size(); ++i)
        out.labels[i].clear();
    return out;
}

Lines describe(const QString &fileName, const picturefile::Measures &picture, const Lines &before)
{
    Lines out = withName(fileName, before);
    if (picture.failure != picturefile::Failure::None || picture.size.isEmpty()) {
        // A file that is no picture has no measures: the lines say so instead of showing an
        // empty image's zeros as if they were the picture's.
        out.labels[2] = viewertexts::notAPicture();
        out.labels[3].clear();
        out.labels[4].clear();
        out.labels[5].clear();
        return out;
    }
    out.labels[2] = QStringLiteral("Format: %1 x %2").arg(picture.size.width()).arg(picture.size.height());
    out.labels[3] = QStringLiteral("Colors: %1").arg(picture.colours);
    out.labels[5] = QStringLiteral("Size: %1 Bytes").arg(picture.memoryUse);
    const QString typeLine = imageTypeLine(int(picture.type));
    if (!typeLine.isEmpty())
        out.labels[4] = typeLine;
    return out;
}

} // namespace characteristics

frmPicOptions::frmPicOptions(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                          | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("frmPicOptions"));
    setWindowTitle(QStringLiteral(" Characteristics "));
    setModal(false);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(0, 0, 128));
    pal.setColor(QPalette::WindowText, Qt::white);
    pal.setColor(QPalette::ButtonText, Qt::white);
    pal.setColor(QPalette::Button, QColor(0, 0, 128));
    setPalette(pal);

    // The caption holds a file's name, which may hold "&": the frame draws it as written, in a
    // gap of its own width, as the slide show's caption frame does.
    m_frame1 = new CaptionFrame(this);
    m_frame1->setObjectName(QStringLiteral("Frame1"));
    m_frame1->setStyleSheet(QStringLiteral(
        "QGroupBox { color: white; border: 1px solid white; margin-top: 8px; padding: 6px; }"
        "QGroupBox::title { subcontrol-origin: margin; left: 8px; padding: 0 %1px; }"
        // A style sheet on the frame keeps the window's palette from its labels: they need
        // their own white, or they draw black on the dark blue.
        "QLabel { color: white; background: transparent; }")
                                .arg(CaptionFrame::TitlePaddingPx));
    auto *lines = new QVBoxLayout(m_frame1);
    for (size_t i = 0; i < m_labels.size(); ++i) {
        m_labels[i] = new QLabel(m_frame1);
        m_labels[i]->setTextFormat(Qt::PlainText);  // a name is never markup
        m_labels[i]->setObjectName(QStringLiteral("Label1_%1").arg(i));
        lines->addWidget(m_labels[i]);
    }
    auto *exit = new QPushButton(QStringLiteral("Exit"), this);
    exit->setObjectName(QStringLiteral("Command1"));
    exit->setFlat(true);
    exit->setStyleSheet(QStringLiteral(
        "QPushButton { color: white; border: 1px solid white; padding: 3px 18px; }"
        "QPushButton:hover { color: rgb(255,128,0); border-color: rgb(255,128,0); }"));
    connect(exit, &QPushButton::clicked, this, &frmPicOptions::Command1_Click);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_frame1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(exit);
    layout->addLayout(buttons);
    apply(characteristics::designLines());
    setMinimumWidth(300);
    connect(&m_watcher, &QFutureWatcherBase::finished, this, &frmPicOptions::finished);
}

frmPicOptions::~frmPicOptions() = default;

void frmPicOptions::apply(const characteristics::Lines &lines, bool settled)
{
    if (settled)
        m_settled = lines;
    m_frame1->setCaption(lines.caption);
    for (size_t i = 0; i < m_labels.size(); ++i) {
        m_labels[i]->setText(lines.labels[i]);
        m_labels[i]->setVisible(!lines.labels[i].isEmpty());
    }
}

QString frmPicOptions::frameCaption() const
{
    return m_frame1->caption();
}

QStringList frmPicOptions::lines() const
{
    QStringList out;
    for (QLabel *l : m_labels)
        out << l->text();
    return out;
}

void frmPicOptions::Pic_Options(const QString &folderPath, const QString &picInfo)
{
    m_wanted = folderPath + picInfo;
    m_wantedName = picInfo;
    // The lines of the picture shown before stay out while this one is measured.
    apply(characteristics::named(picInfo, m_settled), false);
    m_labels[2]->setToolTip(QString());
    show();
    raise();
    if (m_running.isEmpty())
        start(m_wanted);
}

void frmPicOptions::start(const QString &path)
{
    // A file the component cannot read still gets its name lines, and a line that says it
    // could not be read; the reason is that line's tooltip.
    // Only a regular file of a picture's size is read: never a device, a pipe or a file of
    // gigabytes that happens to be named like a picture. Every picture whose thumbnail shows
    // is measured: a JPEG of as many pixels as a thumbnail decodes at 1/8 of each side;
    // other kinds, read whole, within Qt's own allocation limit.
    constexpr qint64 MaxPixels = ThumbnailMaker::MaxDecodeBytes / 4 * 64;
    constexpr qint64 MaxHeldBytes = qint64(128) * 1024 * 1024;
    m_running = path;
    workertask::start(m_watcher, path, m_hook,
                      [path] { return picturefile::measure(path, MaxPixels, MaxHeldBytes); });
}

void frmPicOptions::finished()
{
    const QString done = std::exchange(m_running, QString());
    QFuture<picturefile::Measures> future = m_watcher.future();
    picturefile::Measures measures;
    if (future.isValid() && future.resultCount() > 0)
        measures = future.takeResult();
    else
        measures.failure = picturefile::Failure::Unreadable;
    if (m_wanted.isEmpty())
        return;
    if (done != m_wanted) {
        // Asked for another picture while this one was measured: only the last one counts.
        start(m_wanted);
        return;
    }
    m_wanted.clear();
    m_measures = std::move(measures);
    apply(characteristics::describe(m_wantedName, m_measures, m_settled));
    m_labels[2]->setToolTip(m_measures.error);
    emit measured();
}

void frmPicOptions::drop()
{
    m_wanted.clear();
}

void frmPicOptions::Command1_Click()
{
    // The next use starts from the design captions again.
    drop();
    apply(characteristics::designLines());
    hide();
}

void frmPicOptions::closeEvent(QCloseEvent *e)
{
    // Closed by its window's button it unloads as Exit does.
    apply(characteristics::designLines());
    QDialog::closeEvent(e);
}

void frmPicOptions::done(int r)
{
    // Esc and the window's button close it at once; a measure under way is not waited for.
    drop();
    QDialog::done(r);
}
