#pragma once
// The overlay editing of the program: the overlay page's handlers, the preview window they
// drive and the page widget for the options view. It owns the preview window and closes it at
// the end of the program.

#include <QObject>
#include <memory>

class OverlayPage;
class OverlayPageWidget;
class ServerEngine;
class Vorschau;
class QWidget;

class OverlayEditor : public QObject {
    Q_OBJECT
public:
    explicit OverlayEditor(ServerEngine &engine, QObject *parent = nullptr);
    ~OverlayEditor() override;

    // The page `Frame_Overlay` for the options view; the view owns it.
    OverlayPageWidget *createPage(QWidget *parent);
    OverlayPage &page() { return *m_page; }
    Vorschau &preview() { return *m_preview; }
    // The window the dialogs are centred on.
    void setDialogParent(QWidget *parent) { m_dialogParent = parent; }

private:
    std::unique_ptr<OverlayPage> m_page;
    std::unique_ptr<Vorschau> m_preview;
    QWidget *m_dialogParent = nullptr;
};
