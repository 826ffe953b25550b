/*
 * Builds the help page's widgets by hand and wires them together. Typing filters the topic list,
 * and a click, a double-click or Enter opens the current topic. The scroll bar moves the topic
 * label up inside its clip widget. The list is reloaded from the language folder through
 * HelpTopics at each opening and each change of the search text. m_shownTopic ties the shown text
 * to its list entry, so a reload can select that entry again. Opening a topic speaks its text
 * through the speak callback and sets the scroll back to the top.
 */
#include "mainwindow/options/HelpPage.h"

#include "common/AppState.h"
#include "common/FileTests.h"
#include "common/SettingsStore.h"
#include "common/UiBusyScope.h"
#include "common/Numbers.h"
#include "mainwindow/options/HelpTopics.h"
#include "mainwindow/options/PageKit.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QScrollBar>

HelpPage::HelpPage(OptionsModel &model, std::function<void(const QString &)> speak, QWidget *parent)
    : OptionPage(parent), m_speak(std::move(speak)), m_list(new QListWidget(this)), m_search(new QLineEdit(this)),
      m_clip(new QWidget(this)), m_text(new QLabel(m_clip)), m_scroll(new QScrollBar(Qt::Vertical, this))
{
    // A null callback is replaced by one that does nothing, so lblhelp_Change can call it without
    // a check.
    if (!m_speak)
        m_speak = [](const QString &) {};
    setStyleSheet(PageKit::styleSheet());
    PageKit::label(this, model, QStringLiteral("Label1"), QStringLiteral("Search:"), {10, 4, 150, 16});
    m_search->setObjectName(QStringLiteral("txthelp"));
    m_search->setGeometry(10, 22, 150, 22);
    m_list->setObjectName(QStringLiteral("Listhelp"));
    m_list->setGeometry(10, 50, 150, 206);
    m_clip->setObjectName(QStringLiteral("ListhelpBG"));
    m_clip->setGeometry(166, 20, 423, 223);
    m_clip->setAttribute(Qt::WA_StyledBackground);
    m_clip->setStyleSheet(QStringLiteral("#ListhelpBG { background: #161C24; border: 1px solid #3A4757; }"));
    m_text->setObjectName(QStringLiteral("lblhelp"));
    m_text->setWordWrap(false);
    m_text->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_text->setTextFormat(Qt::PlainText);
    // The label starts 6 pixels in from the clip's left edge; scrolling changes only its y.
    m_text->move(6, 0);
    m_scroll->setObjectName(QStringLiteral("VScroll2"));
    m_scroll->setGeometry(592, 20, 14, 223);
    // Hidden until a topic is shown; lblhelp_Change then shows it whenever the text is not empty.
    m_scroll->hide();
    connect(m_search, &QLineEdit::textChanged, this, &HelpPage::FilterHelpTopics);
    // A single click opens a topic just as a double-click does; both go through the same handler.
    connect(m_list, &QListWidget::itemClicked, this, &HelpPage::Listhelp_DblClick);
    connect(m_list, &QListWidget::itemDoubleClicked, this, &HelpPage::Listhelp_DblClick);
    connect(m_scroll, &QScrollBar::valueChanged, this, &HelpPage::VScroll2_Change);
    // Both filters send Return and Enter to Listhelp_DblClick; see eventFilter.
    m_search->installEventFilter(this);
    m_list->installEventFilter(this);
    setTabOrder(m_search, m_list);
}

QString HelpPage::languageFolder() const
{
    // With LanguageName "English" this is AppPath followed by "/Language/English".
    return app().AppPath + QStringLiteral("/Language/") + app().LanguageName;
}

void HelpPage::pageShown()
{
    LoadHelpTopics(MissingFolder::Report);
    // The list is new; the text stays only with its topic chosen in it. A topic gone from
    // the disk takes its text with it, and the page starts over.
    if (!m_shownTopic.isEmpty() && !selectShownTopic())
        showStart();
    // Typing starts at once in the search box after each opening.
    m_search->setFocus();
}

bool HelpPage::selectShownTopic()
{
    if (m_shownTopic.isEmpty())
        return false;
    // Needs an exact, case-sensitive match of the whole name. When a search has dropped the topic,
    // nothing is selected, but the text stays.
    const QList<QListWidgetItem *> found = m_list->findItems(m_shownTopic, Qt::MatchExactly);
    if (found.isEmpty())
        return false;
    m_list->setCurrentItem(found.first());
    return true;
}

void HelpPage::showStart()
{
    m_shownTopic.clear();
    m_text->clear();
    m_text->adjustSize();
    // Range 0 to 1 with value 1 gives an offset of roundToInt(1/15), which is 0 pixels, so the
    // empty label sits at the top before the bar is hidden.
    m_scroll->setRange(0, 1);
    m_scroll->setValue(1);
    VScroll2_Change();
    m_scroll->hide();
}

void HelpPage::LoadHelpTopics(MissingFolder missing)
{
    if (app().LanguageName.isEmpty())
        app().LanguageName = QStringLiteral("English");
    const QString folder = languageFolder();
    if (!FolderExists(folder)) {
        // Said once, when the page opens; typing in the search box then finds nothing.
        m_list->clear();
        if (missing == MissingFolder::Report)
            app().prompts().ask(QStringLiteral("Error: ") + settings().texts.text(QStringLiteral("main"), QStringLiteral("Fehler4"))
                                    + QStringLiteral("\r\n\r\n") + folder,
                                PromptButtons::Ok, PromptIcon::Critical, QStringLiteral("Corvala J9"));
        return;
    }
    const QStringList names = HelpTopics::topicNames(folder);
    m_list->clear();
    // An empty folder leaves the list empty and puts the notice into the search box itself.
    if (names.isEmpty()) {
        m_search->setText(QStringLiteral("No helpfile found!"));
        return;
    }
    m_list->addItems(names);
    // The return value is not needed here: a topic that is missing simply stays unselected.
    selectShownTopic();
}

void HelpPage::FilterHelpTopics()
{
    // Rebuilt from disk first, so each keystroke filters the whole list, not the last result;
    // deleting a letter widens the list again.
    LoadHelpTopics(MissingFolder::Quiet);
    const QString t = m_search->text();
    // An empty search shows the full list that was just loaded.
    if (t.isEmpty())
        return;
    // The lambda is called at once and collects the current entries as plain strings for
    // HelpTopics::filter.
    const QStringList kept = HelpTopics::filter([this] {
        QStringList all;
        for (int i = 0; i < m_list->count(); ++i)
            all << m_list->item(i)->text();
        return all;
    }(), t);
    m_list->clear();
    m_list->addItems(kept);
    selectShownTopic();
}

void HelpPage::Listhelp_DblClick()
{
    UiBusyScope busy;
    const QListWidgetItem *item = m_list->currentItem();
    // Only a current item that is also selected counts, so Enter with nothing selected does
    // nothing.
    const QString topic = item && item->isSelected() ? item->text() : QString();
    if (topic.isEmpty())
        return;
    QString text;
    if (!HelpTopics::readTopic(languageFolder(), topic, &text))
        return;
    m_shownTopic = topic;
    m_text->setText(text);
    m_text->adjustSize();
    lblhelp_Change();
    // The bar counts in twips, 15 to a pixel: its first value 1 leaves the text's top line
    // where it is, and its end shows the last line with 50 twips to spare.
    if (m_text->height() > m_clip->height()) {
        // E.g. a text 500 pixels high in the 223-pixel clip: (500 − 223) × 15 + 50 = 4205. At that
        // value the label moves up 280 pixels, so its bottom lies 3 pixels above the clip's
        // bottom.
        m_scroll->setRange(0, int(j9::roundToInt(double(m_text->height() - m_clip->height()) * kTwipsPerPixel + 50)));
        // Each arrow click or page step moves 100 twips, about 7 pixels.
        m_scroll->setSingleStep(100);
        m_scroll->setPageStep(100);
    } else {
        m_scroll->setRange(0, 1);
    }
    // setValue only signals a change, so VScroll2_Change is also called directly; that sets the
    // label's top even when the bar already stood at 1.
    m_scroll->setValue(1);
    VScroll2_Change();
}

void HelpPage::lblhelp_Change()
{
    // Every text that is shown is spoken, also on reopening the same topic.
    m_speak(m_text->text());
    // Shown for any text, even one that fits, when the range is only 0 to 1.
    m_scroll->setVisible(!m_text->text().isEmpty());
}

void HelpPage::VScroll2_Change()
{
    // The label's y is minus the bar's value in pixels, rounded; e.g. value 150 gives y −10.
    m_text->move(m_text->x(), -int(j9::roundToInt(m_scroll->value() / double(kTwipsPerPixel))));
}

bool HelpPage::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // Return or Enter in the search box or the list opens the current topic and is consumed.
        // Every other key passes on.
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            Listhelp_DblClick();
            return true;
        }
    }
    return OptionPage::eventFilter(watched, event);
}
