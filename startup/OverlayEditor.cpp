/*
 * Builds an OverlayPage over the settings model and mirror and a Vorschau preview driven by it,
 * then fills the page's hooks so its handlers reach the preview and the Qt colour and file
 * dialogs. Colours travel as BGR values, converted to QColor and back around the dialog. The
 * dialogs and the preview's anchor use `m_dialogParent`, which stays null until `setDialogParent`
 * is called. The preview is closed both by the settings hook and in the destructor.
 */
#include "startup/OverlayEditor.h"

#include "capture/FrameGrab.h"
#include "capture/ImagingObjects.h"
#include "capture/OverlayPage.h"
#include "common/Numbers.h"
#include "common/SettingsStore.h"
#include "mainwindow/OverlayPageWidget.h"
#include "mainwindow/Vorschau.h"
#include "engine/ServerEngine.h"

#include <QColorDialog>
#include <QFileDialog>
#include <QFileInfo>

namespace {

// "caption|patterns|caption|patterns" as the page gives it, in Qt's "caption (patterns);;" form.
QString qtFilter(const QString &filter)
{
    // Example: "Images|*.jpg;*.png|All|*.*" becomes "Images (*.jpg *.png);;All (*.*)". An unpaired
    // trailing caption is dropped, because the loop needs both i and i + 1.
    const QStringList parts = filter.split(u'|');
    QStringList out;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2)
        out << parts.at(i) + QStringLiteral(" (") + QString(parts.at(i + 1)).replace(u';', u' ') + u')';
    return out.join(QStringLiteral(";;"));
}

} // namespace

OverlayEditor::OverlayEditor(ServerEngine &engine, QObject *parent)
    : QObject(parent), m_page(std::make_unique<OverlayPage>(settings().model(), settings().mirror))
{
    VorschauHooks previewHooks;
    previewHooks.grabFrame = [&engine] { engine.frameGrab().GrabFrame(); };
    previewHooks.previewImage = [] { return imagingObjects().PreviewImage.image(); };
    // Until a dialog parent is set, the preview receives an empty rectangle.
    previewHooks.anchorRect = [this] {
        return m_dialogParent ? m_dialogParent->window()->frameGeometry() : QRect();
    };
    // The preview is made before the page hooks because they capture its raw pointer. `m_preview`
    // is declared after `m_page`, so it is destroyed first.
    m_preview = std::make_unique<Vorschau>(*m_page, previewHooks);

    OverlayPageHooks &h = m_page->hooks();
    Vorschau *preview = m_preview.get();
    h.RefreshPreview = [preview] { preview->RefreshPreview(); };
    h.ShowTextHandle = [preview](bool show) { preview->ShowTextHandle(show); };
    h.ShowPictureHandle = [preview](bool show) { preview->ShowPictureHandle(show); };
    h.Picture1_Click = [preview] { preview->Picture1_Click(); };
    h.previewVisible = [preview] { return preview->isVisible(); };
    h.showPreview = [preview] { preview->RefreshPreview(); };
    h.startColourPick = [preview] { preview->startColourPick(); };
    h.chooseColour = [this](quint32 initial) -> std::optional<quint32> {
        const QColor chosen = QColorDialog::getColor(j9::colorFromBgr(initial), m_dialogParent);
        // Cancelling the dialog gives an invalid colour, which reaches the page as no choice.
        if (!chosen.isValid())
            return std::nullopt;
        return j9::bgrFromColor(chosen);
    };
    h.chooseFile = [this](const QString &start, const QString &filter) -> std::optional<QString> {
        const QString file = QFileDialog::getOpenFileName(m_dialogParent, {}, start, qtFilter(filter));
        if (file.isEmpty())
            return std::nullopt;
        return file;
    };
    // The model is connected only once every hook is in place.
    m_page->connectModel();
    // The settings question closes the preview while the overlay page shows.
    settings().hooks.unloadPreview = [preview] { preview->closePreview(); };
}

OverlayEditor::~OverlayEditor()
{
    // The hook is reset to a no-op before the preview closes, so the settings code can no longer
    // reach a preview that is going away.
    settings().hooks.unloadPreview = [] {};
    m_preview->closePreview();
}

OverlayPageWidget *OverlayEditor::createPage(QWidget *parent) { return new OverlayPageWidget(*m_page, parent); }
