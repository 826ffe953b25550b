#pragma once
// Option page 4, the help page `Frame_Help`: the topic list `Listhelp`, the search box
// `txthelp` that narrows it while the user types, and the topic text `lblhelp` in its clip
// `ListhelpBG` with the scroll bar `VScroll2`. The list is read from the disk at every opening
// and every change of the search text; opening a topic speaks it. The scroll bar's values
// are twips, as the text's top is measured.

#include "mainwindow/options/OptionPage.h"

#include <functional>

class OptionsModel;
class QLabel;
class QLineEdit;
class QListWidget;
class QScrollBar;

class HelpPage : public OptionPage {
    Q_OBJECT
public:
    // `VScroll2` counts in twips.
    static constexpr int kTwipsPerPixel = 15;

    HelpPage(OptionsModel &model, std::function<void(const QString &)> speak, QWidget *parent = nullptr);

    void pageShown() override;

    // A missing language folder is reported in a box when the page opens (Report) and passed
    // over quietly while the user types a search (Quiet); either way the list is empty.
    enum class MissingFolder { Report, Quiet };
    void LoadHelpTopics(MissingFolder missing = MissingFolder::Report);
    void FilterHelpTopics();
    void Listhelp_DblClick();
    void VScroll2_Change();

    QListWidget *Listhelp() const { return m_list; }
    QLineEdit *txthelp() const { return m_search; }
    QLabel *lblhelp() const { return m_text; }
    QScrollBar *VScroll2() const { return m_scroll; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QString languageFolder() const;
    void lblhelp_Change();
    // Chooses the topic whose text is shown, when the list holds it; false when it does not.
    bool selectShownTopic();
    // No topic chosen and no text: the page as it first opens.
    void showStart();

    std::function<void(const QString &)> m_speak;
    QListWidget *m_list;
    QLineEdit *m_search;
    QWidget *m_clip;
    QLabel *m_text;
    QScrollBar *m_scroll;
    // The topic whose text `lblhelp` shows; empty while it shows none.
    QString m_shownTopic;
};
