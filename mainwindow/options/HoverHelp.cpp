/*
 * Shows context help in the shared status line app().lblmenue while the pointer moves over option
 * controls, and sets tooltips from the same texts. A static table maps each control's object name
 * to a Rule and a [Help] key. entryFor looks a name up and gives an array element such as
 * "getip2(1)" its own key. attach installs one Filter on a root widget and on each of its
 * children. The Filter finds the named control under the pointer and asks resolve for the new
 * status text. It clears that text again when the root hides. resolve returns nullopt to leave the
 * line as it is, or a string, possibly empty, to replace it.
 */
#include "mainwindow/options/HoverHelp.h"

#include "common/AppState.h"
#include "common/OptionsModel.h"
#include "common/SettingsStore.h"

#include <QEvent>
#include <QHash>
#include <QMouseEvent>
#include <QPointer>
#include <QRegularExpression>
#include <QWidget>

namespace HoverHelp {
namespace {

using R = Rule;

const QHash<QString, Entry> &table()
{
    // Built once, on the first call; later calls return the same table.
    static const QHash<QString, Entry> t = [] {
        QHash<QString, Entry> h;
        auto add = [&h](const char *name, Rule rule, const char *key = nullptr) {
            // Without an explicit key the control's own name is the key; sizeOf stays empty.
            h.insert(QLatin1String(name), {rule, key ? QLatin1String(key) : QLatin1String(name), {}});
        };
        auto clears = [&h](std::initializer_list<const char *> names) {
            for (const char *n : names)
                h.insert(QLatin1String(n), {R::Clears, {}, {}});
        };
        // Camera page.
        clears({"Frame_Cam", "Frame_Cam_box", "Image4"});
        for (const char *n : {"cmdVideoFormat", "cmdVideoSource", "cmdVideoDisplay", "chkPreview", "chkStretch", "chkCenter"})
            add(n, R::Text);
        // NoButton shows the text only while no mouse button is held, so a drag on the slider
        // blanks it.
        add("Slider_Framerate", R::NoButton);
        // Scripts page.
        add("fast_scriptactiv_chk", R::NoButton);
        add("standard_scriptactiv_chk", R::NoButton);
        add("high_scriptactiv_chk", R::Text);
        // Shares the help text of std_Camtest_btn.
        add("fast_Camtest_btn", R::NoButton, "std_Camtest_btn");
        add("fast_vorschau_btn", R::Text);
        clears({"standard_frame", "highend_frame", "asFlatFrame1"});
        // KeepOutside leaves the line unchanged when the pointer is outside the control's
        // rectangle.
        add("standard_txt", R::KeepOutside);  // by index
        add("std_Camtest_btn", R::NoButton);
        add("std_vorschau_btn", R::NoButton);
        add("regeln_chk", R::Text);
        add("highend_txt", R::Text);  // by index
        for (const char *n : {"high_userakt_btn", "highend_listing", "highend_p18", "high_Camtest_btn", "high_vorschau_btn",
                              "asFlatCommand1"})
            add(n, R::Text);
        // Server page, first tab.
        clears({"Frame_Server", "frame_server_options", "ueberschrift4", "Label13"});
        // CornerRect measures the hit area by the size of the child named in the third field,
        // found under this label; without that child, the label's own size is used.
        h.insert(QStringLiteral("ueberschrift3"), {R::CornerRect, QStringLiteral("txtport"), QStringLiteral("txtport")});
        h.insert(QStringLiteral("Label12"), {R::CornerRect, QStringLiteral("txtip1"), QStringLiteral("txtip1")});
        for (const char *n : {"txtport", "chksecondip", "txtip", "txtip1", "cmd_default", "chkpicsave", "chkbewegung",
                              "chksound", "cmd_vorschau"})
            add(n, R::Text);
        add("getip2", R::Text);  // by index
        add("get_sec_ip", R::Text, "btn_getsecip");
        for (const char *n : {"Slider_Pic_Puffer", "Slider_Min_Puffer", "Slider_Max_Puffer", "Slider_Pic_Bewegung"})
            add(n, R::NoButton);
        add("chk_highperfcam", R::Text, "highperfcam");
        // CountText appends the text of the txtpicanz control to the help text.
        add("chkverzclear", R::CountText);
        // Server page, advanced tab.
        clears({"frame_server_erweitert", "asFlatFrame3", "Label19", "Ueberschrift1", "Label6", "Label10", "Image3"});
        for (const char *n : {"einwahl", "asFlatCheck1", "chk_pass", "chk_user_sound", "chk_user_tracker", "chkStart",
                              "chkStart_minimiert", "chkmax_pass"})
            add(n, R::Text);
        add("txtpass2", R::Text, "chk_password");
        add("txtpass", R::Text, "chkmax_password");
        for (const char *n : {"speakcheck", "schowerr", "piclimit"})
            add(n, R::NoButton);
        // Overlay page.
        clears({"Frame_Overlay", "Parameter_Frame", "Label11", "asFlatFrame6", "asFlatFrame4", "asFlatFrame5"});
        add("ov_check_list", R::Text, "overlay_list");
        for (const char *n : {"Check_Alpha", "Check_Opacity", "Check_Transparentcolor", "mover", "color", "chkforebackcolor",
                              "Parameter_Check", "Parameter_Slider"})
            add(n, R::Text);
        // Press reacts to presses only; moves leave the line as it is.
        add("Opaciti_Slider", R::Press);
        add("txtoverlay", R::Text, "overlay_text");
        add("txt_opaciti_slider", R::Text, "slider_opacity");
        add("chkAntialias", R::Text, "chk_Antialias");
        add("font_effect", R::Text);  // by index
        // Help page and the options area.
        add("Listhelp", R::Text);
        add("Frame_Vorschau", R::Text);
        // SaveButton leaves a status of exactly "OK" in place; see resolve.
        add("cmd_save", R::SaveButton);
        return h;
    }();
    return t;
}

// The arrays whose elements have texts of their own.
QString indexedKey(const QString &base, int index)
{
    if (base == QLatin1String("font_effect")) {
        // Element 0 reads "bold", 1 "kursiv", 2 "underline"; any other index returns empty, and
        // the base key stays.
        static const char *keys[] = {"bold", "kursiv", "underline"};
        return index >= 0 && index <= 2 ? QLatin1String(keys[index]) : QString();
    }
    if (base == QLatin1String("getip2") || base == QLatin1String("highend_txt") || base == QLatin1String("standard_txt"))
        return base + QString::number(index);
    return {};
}

class Filter : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool pointerEvent(QWidget *widget, const QMouseEvent *me, bool press);
    QString m_shown;  // the last help text this view put into the status line
};

// The control an event over an inner part (a list's viewport, a combo's text box) belongs to.
QWidget *controlOf(QWidget *w)
{
    // Climbs past unnamed widgets and Qt's internal "qt_" parts to the first named ancestor; it
    // returns null when there is none.
    while (w && (w->objectName().isEmpty() || w->objectName().startsWith(QLatin1String("qt_"))))
        w = w->parentWidget();
    return w;
}

bool Filter::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    // The view goes out of sight (the camera view takes its place): its help goes with it,
    // unless the line has been given another text since.
    if (type == QEvent::Hide && watched == parent()) {
        // Cleared only if the line still shows this filter's text, so a message set since then
        // survives.
        if (!m_shown.isEmpty() && app().lblmenue.text() == m_shown)
            app().lblmenue.setText(QString());
        m_shown.clear();
        // Returning false lets the hide go on as usual.
        return false;
    }
    if (type != QEvent::MouseMove && type != QEvent::MouseButtonPress)
        return false;
    auto *widget = qobject_cast<QWidget *>(watched);
    // pointerEvent always returns false, so the event still reaches the control.
    return widget && pointerEvent(widget, static_cast<QMouseEvent *>(event), type == QEvent::MouseButtonPress);
}

bool Filter::pointerEvent(QWidget *widget, const QMouseEvent *me, bool press)
{
    // A move that a control ignores travels on to its frame: only the innermost widget under
    // the pointer answers it.
    if (widget->childAt(widget->mapFromGlobal(me->globalPosition()).toPoint()))
        return false;
    QWidget *control = controlOf(widget);
    if (!control)
        return false;
    const std::optional<Entry> entry = entryFor(control->objectName());
    if (!entry)
        return false;
    // Measured from the named control, not from the inner widget that got the event.
    const QPointF at = control->mapFromGlobal(me->globalPosition());
    QSizeF size = control->size();
    if (entry->rule == Rule::CornerRect)
        if (QWidget *sized = control->findChild<QWidget *>(entry->sizeOf))
            size = sized->size();
    Pointer p{at.x(), at.y(), me->buttons() != Qt::NoButton, press};
    QString count;
    if (entry->rule == Rule::CountText)
        if (OptionControl *c = settings().model().find(QStringLiteral("txtpicanz")))
            count = c->text();
    // An entry without a key resolves against an empty text.
    const QString text = entry->key.isEmpty() ? QString() : settings().texts.text(QStringLiteral("Help"), entry->key);
    // The current status is passed in so SaveButton can leave an "OK" in place.
    if (const std::optional<QString> status = resolve(*entry, size, p, text, app().lblmenue.text(), count)) {
        app().lblmenue.setText(*status);
        m_shown = *status;
    }
    return false;
}

} // namespace

std::optional<Entry> entryFor(const QString &controlName)
{
    // Matches an element name such as "getip2(1)", giving base "getip2" and index 1.
    static const QRegularExpression element(QStringLiteral("^(.+)\\((\\d+)\\)$"));
    QString base = controlName;
    int index = -1;
    if (const QRegularExpressionMatch m = element.match(controlName); m.hasMatch()) {
        base = m.captured(1);
        index = m.captured(2).toInt();
    }
    const auto it = table().constFind(base);
    if (it == table().constEnd())
        return std::nullopt;
    Entry e = *it;
    // An element with no key of its own keeps the base key; e.g. font_effect(5) keeps
    // "font_effect".
    if (index >= 0)
        if (const QString key = indexedKey(base, index); !key.isEmpty())
            e.key = key;
    return e;
}

std::optional<QString> resolve(const Entry &entry, QSizeF size, const Pointer &p, const QString &text,
                               const QString &status, const QString &count)
{
    // The edges count as inside: with width 100, x 100 is still inside.
    const bool inside = p.x >= 0 && p.x <= size.width() && p.y >= 0 && p.y <= size.height();
    switch (entry.rule) {
    case Rule::Clears: return QString();
    case Rule::Press:
        if (!p.press)
            return std::nullopt;
        return inside ? text : QString();
    case Rule::NoButton: return inside && !p.buttonHeld ? text : QString();
    // Outside, the line keeps whatever it showed.
    case Rule::KeepOutside: return inside ? std::optional<QString>(text) : std::nullopt;
    case Rule::SaveButton:
        if (!inside)
            return QString();
        // Inside, a status of exactly "OK" is kept rather than replaced by the help text.
        return status == QLatin1String("OK") ? std::nullopt : std::optional<QString>(text);
    // E.g. help text "Clear" and count "12" give "Clear 12".
    case Rule::CountText: return inside ? text + u' ' + count : QString();
    case Rule::Text:
    case Rule::CornerRect: return inside ? text : QString();
    }
    // Reached only for a rule the switch does not list.
    return std::nullopt;
}

void attach(QWidget *root)
{
    // Parented to the root, so it is deleted with it, and parent() is the widget whose Hide clears
    // the line.
    auto *filter = new Filter(root);
    // Only widgets that exist at this call get the filter and tracking.
    QList<QWidget *> widgets = root->findChildren<QWidget *>();
    widgets.prepend(root);
    QList<QPointer<QWidget>> tipped;
    for (QWidget *w : widgets) {
        // Tracking delivers moves without a button held, which the hover help needs.
        w->setMouseTracking(true);
        w->installEventFilter(filter);
        // Tooltips go only to entries with a key, leaving out CornerRect and Clears.
        if (const std::optional<Entry> e = entryFor(w->objectName()); e && !e->key.isEmpty()
            && e->rule != Rule::CornerRect && e->rule != Rule::Clears)
            tipped << w;
    }
    // The tooltips speak the language chosen last, as the status line's help does.
    const auto showTips = [tipped] {
        // QPointer skips widgets deleted since attach.
        for (QWidget *w : tipped)
            if (w)
                w->setToolTip(settings().texts.text(QStringLiteral("Help"), entryFor(w->objectName())->key));
    };
    showTips();
    // The filter is the connection's context, so the connection ends when the root and its filter
    // are destroyed.
    QObject::connect(&settings().model(), &OptionsModel::languageLoaded, filter, showTips);
}

} // namespace HoverHelp
