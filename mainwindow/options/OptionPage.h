#pragma once
// One option page of the options view. The navigation shows and hides the page through its
// frame holder in the options model (the settings save writes the block of the page that
// shows), then lets the page do its own part of being opened.

#include <QWidget>

class OptionPage : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;
    // The page's own steps when the menu opens it (after it became the only page shown).
    virtual void pageShown() {}
};
