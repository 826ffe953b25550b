// The overlay page's handlers on the options model and the preview window they drive.
#include "common/helpers/SettingsFixture.h"

#include "capture/OverlayPage.h"
#include "capture/Overlays.h"
#include "controls/DMSlider.h"
#include "common/Numbers.h"
#include "common/OptionsModel.h"
#include "common/Settings.h"
#include "mainwindow/OverlayPageWidget.h"
#include "mainwindow/PreviewParts.h"
#include "mainwindow/Vorschau.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QDateTime>
#include <QFontMetrics>
#include <QLocale>
#include <QApplication>
#include <QListWidget>
#include <QMouseEvent>
#include <QTest>
#include <QTimer>

namespace {

// Builds one effect parameter from a caption, a kind, a maximum and a starting value.
EffectParam param(const char *caption, const char *kind, double max, double value)
{
    EffectParam p;
    p.caption = QLatin1String(caption);
    p.kind = QLatin1String(kind);
    p.maximum = max;
    p.value = value;
    return p;
}

// The list starts with an empty parameter, so real parameters sit at 1 to paramCount: in "mixed",
// s1 is params[1], c1 params[2] and s2 params[3].
EffectDef effect(const char *caption, const QList<EffectParam> &params)
{
    EffectDef def;
    def.caption = QLatin1String(caption);
    def.paramCount = int(params.size());
    def.params << EffectParam();
    def.params << params;
    return def;
}

// A settings state with three made-up effects, the overlay list filled as the program fills
// it, the page's handlers connected, and hooks that count what the preview was asked to do.
struct PageRig {
    // Holds the settings state; setUp runs first in the constructor, before the page is made.
    SettingsFixture fx;
    std::unique_ptr<OverlayPage> page;
    int refreshes = 0;
    QList<bool> textHandle;
    QList<bool> pictureHandle;
    // The colour the dialog hook answers; left empty, the dialog counts as cancelled.
    std::optional<quint32> colourAnswer;

    PageRig()
    {
        fx.setUp();
        page = std::make_unique<OverlayPage>(settings().model(), settings().mirror);
        SettingsMirror &m = settings().mirror;
        // Entry 0 is empty, so the three effects are 1 to 3; the list rows picture and text come
        // first, so list row r shows effect r - 1.
        m.EffectTableEdit = {EffectDef(),
                             effect("mixed", {param("s1", "slider", 50, 10), param("c1", "check", 1, 1),
                                              param("s2", "slider", 255, 200), param("odd", "radio", 1, 0)}),
                             effect("none", {}),
                             effect("six sliders", {param("a", "slider", 9, 1), param("b", "slider", 9, 2),
                                                    param("c", "slider", 9, 3), param("d", "slider", 9, 4),
                                                    param("e", "slider", 9, 5), param("f", "slider", 9, 6)})};
        m.EffectCount = 3;
        OptionControl &list = fx.c(QStringLiteral("ov_check_list"));
        for (const char *row : {"picture", "text", "mixed", "none", "six sliders"})
            list.addItem(QLatin1String(row));
        // Starts with the picture row current.
        list.setListIndex(0);
        OverlayPageHooks &h = page->hooks();
        // Each hook only records, so tests can count refreshes and follow what the handles were
        // told.
        h.RefreshPreview = [this] { ++refreshes; };
        h.ShowTextHandle = [this](bool s) { textHandle << s; };
        h.ShowPictureHandle = [this](bool s) { pictureHandle << s; };
        h.chooseColour = [this](quint32) { return colourAnswer; };
        // The hooks are set before the model is connected.
        page->connectModel();
        app().flags.MainActivated = true;
    }

    // Returns element i of a control array in the model, for example Parameter_Slider 1.
    OptionControl &at(const char *array, int i) { return settings().model().at(QLatin1String(array), i); }

    // Sets the current row and its tick, then runs the list's click handler as a real click would.
    void select(int row, bool ticked)
    {
        OptionControl &list = fx.c(QStringLiteral("ov_check_list"));
        list.setListIndex(row);
        list.setTicked(row, ticked);
        page->ov_check_list_Click();
    }
};

} // namespace

class TestOverlayPage : public QObject {
    Q_OBJECT

private slots:
    void parameterBinding_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<QStringList>("sliders");
        QTest::addColumn<QStringList>("checks");
        QTest::addColumn<bool>("frameShown");
        // "mixed" has sliders s1 and s2 and check c1; its radio parameter binds to no control.
        QTest::newRow("sliders and checks in order, other kinds skipped")
            << 2 << QStringList{"s1", "s2"} << QStringList{"c1"} << true;
        QTest::newRow("no parameters: no frame") << 3 << QStringList() << QStringList() << false;
        // "six sliders" has six sliders, but only the first four are bound.
        QTest::newRow("more than four of a kind: four bound")
            << 4 << QStringList{"a", "b", "c", "d"} << QStringList() << true;
    }

    void parameterBinding()
    {
        QFETCH(int, row);
        QFETCH(QStringList, sliders);
        QFETCH(QStringList, checks);
        QFETCH(bool, frameShown);
        PageRig rig;
        // Binding "mixed" first shows controls that the effect chosen next must hide again if it
        // has fewer.
        rig.select(2, true);  // a first effect leaves controls bound that the next one must hide
        rig.select(row, true);
        // For every parameter control, visibility and caption follow the expected lists in order.
        for (int i = 0; i < OverlayPage::kParameterControls; ++i) {
            QCOMPARE(rig.at("Parameter_Slider", i).isVisible(), i < sliders.size());
            QCOMPARE(rig.at("Parameter_Check", i).isVisible(), i < checks.size());
            if (i < sliders.size())
                QCOMPARE(rig.at("Parameter_Slider", i).caption(), sliders.at(i));
            if (i < checks.size())
                QCOMPARE(rig.at("Parameter_Check", i).caption(), checks.at(i));
        }
        // Frame 2 holds an effect's parameters; frames 0 and 1 belong to the picture and text rows
        // and stay hidden.
        QCOMPARE(rig.at("Parameter_Frame", 2).isVisible(), frameShown);
        QVERIFY(!rig.at("Parameter_Frame", 0).isVisible() && !rig.at("Parameter_Frame", 1).isVisible());
        // Ticking row r enables effect r - 1.
        QCOMPARE(settings().mirror.EffectTableEdit.at(row - 1).enabled, 1);
        // The busy flag is given back however the binding went.
        QVERIFY(!app().flags.UiBusy);
        // Each of the two selections refreshes the preview once.
        QCOMPARE(rig.refreshes, 2);
    }

    void sliderAboveTheNewMaximum()
    {
        PageRig rig;
        // Selected unticked, so effect 3 stays disabled afterwards.
        rig.select(2, false);
        // The second slider shows 200 of 255; the six-slider effect's maximum is 9.
        QCOMPARE(rig.at("Parameter_Slider", 1).value(), 200.0);
        // After switching to "six sliders", slider 1 takes parameter b's value 2 and maximum 9,
        // not 200 clamped.
        rig.select(4, false);
        QCOMPARE(rig.at("Parameter_Slider", 1).value(), 2.0);
        QCOMPARE(rig.at("Parameter_Slider", 1).maximum(), 9.0);
        QCOMPARE(settings().mirror.EffectTableEdit.at(3).enabled, 0);
    }

    void parameterStore()
    {
        PageRig rig;
        rig.select(2, true);
        const int before = rig.refreshes;
        // Setting the value alone stores nothing; the store waits for the mouse release.
        rig.at("Parameter_Slider", 1).setValue(120.5);  // dragging stores nothing
        QCOMPARE(settings().mirror.EffectTableEdit.at(1).params.at(3).value, 200.0);
        rig.page->Parameter_Slider_MouseUp(1);
        // 120.5 is stored as 120, the even neighbour.
        QCOMPARE(settings().mirror.EffectTableEdit.at(1).params.at(3).value, 120.0);  // half to even
        // A check box stores on its change, with no release step.
        rig.at("Parameter_Check", 0).setValue(0);
        QCOMPARE(settings().mirror.EffectTableEdit.at(1).params.at(2).value, 0.0);
        // One refresh for the slider store and one for the check box.
        QCOMPARE(rig.refreshes, before + 2);
        // A hidden control is bound to nothing.
        rig.page->Parameter_Slider_MouseUp(3);
        QCOMPARE(rig.refreshes, before + 2);
    }

    void overlayRows()
    {
        PageRig rig;
        // The ticked picture row shows the picture frame and the picture handle, and hides the
        // text handle.
        rig.select(0, true);
        QVERIFY(rig.at("Parameter_Frame", 0).isVisible());
        QCOMPARE(rig.pictureHandle.last(), true);
        QCOMPARE(rig.textHandle.last(), false);
        // The unticked text row shows its frame but no handle.
        rig.select(1, false);
        QVERIFY(rig.at("Parameter_Frame", 1).isVisible());
        QCOMPARE(rig.pictureHandle.last(), false);
        QCOMPARE(rig.textHandle.last(), false);
        // The move button ticks its row without a refresh.
        const int refreshes = rig.refreshes;
        // The move button for row 1 ticks the text row and shows the text handle without a
        // refresh.
        rig.page->mover_Click(1);
        QVERIFY(rig.fx.c(QStringLiteral("ov_check_list")).isTicked(1));
        QCOMPARE(rig.textHandle.last(), true);
        QCOMPARE(rig.refreshes, refreshes);
        // Both the busy flag and the overlay update flag are given back.
        QVERIFY(!app().flags.UiBusy && !app().flags.OverlayUpdating);
    }

    void alphaRules_data()
    {
        QTest::addColumn<int>("whole");
        QTest::addColumn<int>("maskColour");
        QTest::newRow("alpha from a mask, mask colour") << 1 << 1;
        QTest::newRow("no alpha") << 0 << 0;
    }

    void alphaRules()
    {
        QFETCH(int, whole);
        QFETCH(int, maskColour);
        PageRig rig;
        // Each box is changed, as a click would, so that its handler runs.
        rig.at("Check_Alpha", 0).setValue(1 - whole);
        rig.at("Check_Alpha", 0).setValue(whole);
        rig.at("Check_Alpha", 2).setValue(1 - maskColour);
        rig.at("Check_Alpha", 2).setValue(maskColour);
        // The three other alpha boxes and colour 1 are enabled only for alpha from a mask; the
        // opacity box and slider only without it.
        for (int i = 1; i <= 3; ++i)
            QCOMPARE(rig.at("Check_Alpha", i).isEnabled(), whole == 1);
        QCOMPARE(rig.at("color", 1).isEnabled(), whole == 1);
        QCOMPARE(rig.fx.c(QStringLiteral("Check_Opacity")).isEnabled(), whole != 1);
        QCOMPARE(rig.fx.c(QStringLiteral("Opaciti_Slider")).isEnabled(), whole != 1);
        // Swatch Shape3 shows only when the mask colour box is ticked.
        QCOMPARE(rig.fx.c(QStringLiteral("Shape3")).isVisible(), maskColour == 1);
        QCOMPARE(rig.pictureHandle.last(), false);
    }

    // The text opacity starts at 1: the slider, the edited opacity and so the picture agree
    // at its left end, where 0 once showed on the slider while the old opacity stayed in use.
    void textOpacityStartsAtOne()
    {
        PageRig rig;
        OverlayPageWidget widget(*rig.page);
        widget.resize(OverlayPageWidget::kPageSize);
        widget.show();
        OptionControl &slider = rig.fx.c(QStringLiteral("txt_opaciti_slider"));
        // Starting at 90 makes the click at the left end a real change.
        slider.setValue(90);
        auto *shown = qobject_cast<DMSlider *>(widget.control(QStringLiteral("txt_opaciti_slider")));
        QVERIFY(shown);
        QCOMPARE(shown->MinValue(), 1.0);
        // A click at x = 0 goes to the slider's left end.
        QTest::mouseClick(shown, Qt::LeftButton, {}, QPoint(0, shown->height() / 2));
        QCOMPARE(shown->Value(), 1.0);
        QCOMPARE(slider.value(), 1.0);
        QCOMPARE(settings().mirror.TextAlphaEdit, 1);
    }

    // Each effect's sliders run over their parameter's own range, in the model and on the page:
    // dragged to the left end, Contrast stores -100 and a parameter that starts at 1 stores 1.
    void effectSlidersSpanTheirParameters()
    {
        // Uses the loaded settings and their effects instead of the rig's three made-up ones.
        SettingsFixture fx;
        fx.setUp();
        LoadSettings();
        fx.fillOverlayList();
        OverlayPage page(settings().model(), settings().mirror);
        page.connectModel();
        app().flags.MainActivated = true;
        OverlayPageWidget widget(page);
        widget.resize(OverlayPageWidget::kPageSize);
        widget.show();
        SettingsMirror &m = settings().mirror;
        OptionControl &list = fx.c(QStringLiteral("ov_check_list"));
        int checked = 0;
        for (int effect = 1; effect <= m.EffectCount; ++effect) {
            // Effect e shows on list row e + 1, after the picture and text rows.
            list.setListIndex(effect + 1);
            page.ov_check_list_Click();
            // Counts only slider parameters, the index in the Parameter_Slider(n) name.
            int slider = 0;
            for (int p = 1; p <= m.EffectTableEdit.at(effect).paramCount; ++p) {
                const EffectParam param = m.EffectTableEdit.at(effect).params.at(p);
                if (param.kind != u"slider")
                    continue;
                const QString name = QStringLiteral("Parameter_Slider(%1)").arg(slider);
                OptionControl &held = fx.c(name);
                auto *shown = qobject_cast<DMSlider *>(widget.control(name));
                QVERIFY(shown && shown->isVisible());
                QCOMPARE(held.minimum(), param.minimum);
                QCOMPARE(held.maximum(), param.maximum);
                QCOMPARE(shown->MinValue(), param.minimum);
                QCOMPARE(shown->MaxValue(), param.maximum);
                // A click at the left end must store the parameter's own minimum.
                QTest::mouseClick(shown, Qt::LeftButton, {}, QPoint(0, shown->height() / 2));
                QCOMPARE(m.EffectTableEdit.at(effect).params.at(p).value, param.minimum);
                ++slider;
                ++checked;
            }
        }
        // At least ten slider parameters were checked across all effects.
        QVERIFY(checked >= 10);
        QCOMPARE(m.EffectTableEdit.at(2).params.at(1).minimum, -100.0);  // Contrast reaches below 0
    }

    // The text handle marks the text as it is served (date and time filled in) and lets it
    // show through: the frame under the handle is what the preview shows.
    void textHandleLetsTheTextShowThrough()
    {
        PageRig rig;
        // A frame whose colours change across it, so any pixel the handle covers shows as a
        // difference.
        QImage frame(320, 120, QImage::Format_RGB32);
        for (int y = 0; y < frame.height(); ++y)
            for (int x = 0; x < frame.width(); ++x)
                frame.setPixel(x, y, qRgb(x % 256, (y * 2) % 256, 90));
        VorschauHooks hooks;
        hooks.previewImage = [&] { return frame; };
        Vorschau window(*rig.page, hooks);
        window.RefreshPreview();
        rig.fx.c(QStringLiteral("txtoverlay")).setText(QStringLiteral("%DATE%, %TIME%"));
        window.ShowTextHandle(true);
        PreviewHandle *handle = window.textHandle();
        QVERIFY(handle->isVisible());
        // The expected width comes from the text with date and time filled in, not from the raw
        // placeholders.
        const QString served = ExpandOverlayText(QStringLiteral("%DATE%, %TIME%"), QDateTime::currentDateTime(), QLocale::system());
        const QFontMetrics fm(rig.page->labelFont());
        // The handle is one pixel wider than the served text.
        QCOMPARE(handle->width(), fm.horizontalAdvance(served) + 1);
        const QImage shown = window.picture()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        int covered = 0;
        // Only the inside of the handle, one pixel in from each edge, is compared with the frame.
        for (int y = handle->y() + 1; y < handle->y() + handle->height() - 1; ++y)
            for (int x = handle->x() + 1; x < handle->x() + handle->width() - 1; ++x)
                covered += shown.pixel(x, y) != frame.pixel(x, y);
        QCOMPARE(covered, 0);
        window.closePreview();
    }

    void colourDialog_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("swatch");
        // Colour 1 paints swatch Shape3, colour 2 Shape7 and colour 3 Shape1.
        QTest::newRow("mask colour") << 1 << "Shape3";
        QTest::newRow("font colour") << 2 << "Shape7";
        QTest::newRow("background") << 3 << "Shape1";
    }

    void colourDialog()
    {
        QFETCH(int, index);
        QFETCH(QString, swatch);
        PageRig rig;
        SettingsMirror &m = settings().mirror;
        const quint32 before = rig.fx.c(swatch).fillColor();
        const int refreshes = rig.refreshes;
        // colourAnswer is still empty, so the dialog is cancelled: no colour change and no
        // refresh.
        rig.page->color_Click(index);  // cancelled
        QCOMPARE(rig.fx.c(swatch).fillColor(), before);
        QCOMPARE(rig.refreshes, refreshes);
        rig.colourAnswer = 0x123456;
        rig.page->color_Click(index);
        QCOMPARE(rig.fx.c(swatch).fillColor(), quint32(0x123456));
        // Colour 1 is stored in AlphaColorEdit, 2 in FontColorEdit, 3 in FontBackColorEdit.
        const int edited = index == 1 ? m.AlphaColorEdit : index == 2 ? m.FontColorEdit : m.FontBackColorEdit;
        QCOMPARE(edited, 0x123456);
        QCOMPARE(rig.refreshes, refreshes + 1);
        QVERIFY(!app().flags.UiBusy);
    }

    void pageWidgetFollowsTheModel()
    {
        PageRig rig;
        OverlayPageWidget widget(*rig.page);
        widget.show();
        // One row for each of picture, text and the three effects.
        QCOMPARE(widget.overlayList()->count(), 5);
        rig.select(2, true);
        // "mixed" binds two sliders, so slider 1 shows and slider 2 does not.
        QVERIFY(widget.control(QStringLiteral("Parameter_Slider(1)"))->isVisible());
        QVERIFY(!widget.control(QStringLiteral("Parameter_Slider(2)"))->isVisible());
        QCOMPARE(widget.overlayList()->item(2)->checkState(), Qt::Checked);
        // Choosing a row and ticking it runs the list's click once.
        const int before = rig.refreshes;
        widget.overlayList()->setCurrentRow(3);
        widget.overlayList()->item(3)->setCheckState(Qt::Checked);
        // QTRY_COMPARE lets pending events run until effect 2 is enabled.
        QTRY_COMPARE(settings().mirror.EffectTableEdit.at(2).enabled, 1);
        QCOMPARE(rig.refreshes, before + 1);
        // "none" has no parameters, so its frame stays hidden.
        QVERIFY(!widget.control(QStringLiteral("Parameter_Frame(2)"))->isVisible());
    }

    // Every button and check box of the page shows its whole caption, in both languages'
    // captions and the design captions the language files leave as they are.
    void captionsFitTheirControls()
    {
        PageRig rig;
        OverlayPageWidget widget(*rig.page);
        widget.show();
        QStringList cut;
        for (QAbstractButton *button : widget.findChildren<QAbstractButton *>()) {
            if (button->text().isEmpty())
                continue;
            // A push button's own size hint has a style minimum: measure the caption itself.
            const int needed = qobject_cast<QCheckBox *>(button)
                ? button->sizeHint().width()
                : button->fontMetrics().horizontalAdvance(button->text()) + 6;
            // Each button short of room is listed with its name, caption and both widths.
            if (needed > button->width())
                cut << QStringLiteral("%1 \"%2\" needs %3 px, has %4")
                           .arg(button->objectName(), button->text())
                           .arg(needed)
                           .arg(button->width());
        }
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QStringLiteral("; "))));
    }

    // In the options view's page area every control of the page lies inside the page, so
    // none is cut off at its lower edge.
    void controlsFitThePageArea()
    {
        PageRig rig;
        OverlayPageWidget widget(*rig.page);
        // The page gets exactly the page area's size before its children are measured.
        widget.setGeometry(QRect(QPoint(0, 0), OverlayPageWidget::kPageSize));
        QCOMPARE(widget.size(), OverlayPageWidget::kPageSize);
        QStringList outside;
        for (QWidget *child : widget.findChildren<QWidget *>()) {
            // Skipped: windows, the insides of scroll areas and spin boxes, and scroll bars.
            if (child->isWindow() || child->parentWidget()->inherits("QAbstractScrollArea")
                || child->parentWidget()->inherits("QAbstractSpinBox") || child->inherits("QScrollBar"))
                continue;
            // The child's rectangle in page coordinates.
            const QRect area(child->mapTo(&widget, QPoint(0, 0)), child->size());
            if (!widget.rect().contains(area) && !child->objectName().startsWith(QLatin1String("qt_")))
                outside << QStringLiteral("%1 %2").arg(QString::fromLatin1(child->metaObject()->className()), child->objectName());
        }
        QVERIFY2(outside.isEmpty(), qPrintable(outside.join(QStringLiteral(", "))));
    }

    void placeBeside_data()
    {
        QTest::addColumn<QRect>("anchor");
        QTest::addColumn<QRect>("screen");
        QTest::addColumn<QPoint>("at");
        const QSize main(655, 468);
        // The preview window is 656 x 520; on the right, 755 + 656 = 1411 fits within 1920.
        QTest::newRow("room on the right") << QRect(QPoint(100, 300), main) << QRect(0, 0, 1920, 1080) << QPoint(755, 300);
        // 1855 + 656 passes 1920 on the right, so the window goes left, to 1200 - 656 = 544.
        QTest::newRow("room on the left only") << QRect(QPoint(1200, 300), main) << QRect(0, 0, 1920, 1080)
                                               << QPoint(544, 300);
        // On a screen 1080 wide, below the anchor's bottom 568 is left: 568 + 520 = 1088 fits
        // within 1920.
        QTest::newRow("room below only") << QRect(QPoint(200, 100), main) << QRect(0, 0, 1080, 1920) << QPoint(200, 568);
        QTest::newRow("second screen") << QRect(QPoint(1400, 100), main) << QRect(1280, 0, 1920, 1080)
                                       << QPoint(2055, 100);
        // No room anywhere: the lower left corner covers no more than any other place.
        QTest::newRow("centred on a small screen") << QRect(QPoint(312, 278), main) << QRect(0, 0, 1280, 1024)
                                                   << QPoint(0, 504);
        QTest::newRow("main window in the lower left, room above") << QRect(QPoint(0, 556), main)
                                                                   << QRect(0, 0, 1280, 1024) << QPoint(0, 36);
        // No side has room, and the window goes to the top right corner: x = 1280 - 656 = 624.
        QTest::newRow("main window lower left, no room") << QRect(QPoint(0, 400), main) << QRect(0, 0, 1280, 1024)
                                                         << QPoint(624, 0);
    }

    void placeBeside()
    {
        QFETCH(QRect, anchor);
        QFETCH(QRect, screen);
        QFETCH(QPoint, at);
        // 640 x 480 grows by 16 and 40 to 656 x 520, as in the caption test.
        const QSize window = Vorschau::windowSizeFor(QSize(640, 480));
        const QPoint placed = Vorschau::placeBeside(anchor, window, screen);
        QCOMPARE(placed, at);
        // Wherever it goes, the window lies wholly on the screen.
        QVERIFY(screen.contains(QRect(placed, window)));
    }

    void previewCaption_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("caption");
        QTest::newRow("English") << "English" << "Preview - 320 x 240";
        QTest::newRow("Deutsch") << "Deutsch" << "Vorschau - 320 x 240";
    }

    void previewCaption()
    {
        QFETCH(QString, language);
        QFETCH(QString, caption);
        QCOMPARE(Vorschau::previewCaption(320, 240, language), caption);
        // 240 twips across, 600 down: 16 and 40 pixels.
        QCOMPARE(Vorschau::windowSizeFor(QSize(320, 240)), QSize(336, 280));
    }

    void dragClamps_data()
    {
        QTest::addColumn<QPoint>("handle");
        QTest::addColumn<QPoint>("grip");
        QTest::addColumn<QPoint>("pointer");
        QTest::addColumn<QPoint>("moved");
        QTest::addColumn<QPoint>("stored");
        // The handle moves by pointer minus grip: 10 + 25 - 5 = 30 and 10 + 8 - 5 = 13.
        QTest::newRow("grip stays under the pointer") << QPoint(10, 10) << QPoint(5, 5) << QPoint(25, 8) << QPoint(30, 13) << QPoint(30, 13);
        // 300 + 50 = 350 stops at 319 and 230 + 50 = 280 stops at 239, one short of the 320 x 240
        // picture.
        QTest::newRow("right and bottom edges stop inside") << QPoint(300, 230) << QPoint(0, 0) << QPoint(50, 50)
                                                            << QPoint(319, 239) << QPoint(319, 239);
        // 2 - 10 = -8 and 3 - 10 = -7 stay as moved; only the stored position is clamped up to 0.
        QTest::newRow("left and top may leave; stored as 0") << QPoint(2, 3) << QPoint(10, 10) << QPoint(0, 0)
                                                              << QPoint(-8, -7) << QPoint(0, 0);
    }

    void dragClamps()
    {
        QFETCH(QPoint, handle);
        QFETCH(QPoint, grip);
        QFETCH(QPoint, pointer);
        QFETCH(QPoint, moved);
        QFETCH(QPoint, stored);
        const QPoint at = Vorschau::dragPosition(handle, grip, pointer, QSize(320, 240));
        QCOMPARE(at, moved);
        QCOMPARE(Vorschau::storedPosition(at), stored);
    }

    void previewWindowLifecycle()
    {
        PageRig rig;
        QImage frame(320, 240, QImage::Format_RGB32);
        frame.fill(Qt::darkGreen);
        int grabs = 0;
        int depth = 0;
        int deepest = 0;
        Vorschau *preview = nullptr;
        VorschauHooks hooks;
        // Counts the grabs and the grab depth; the second grab asks for a refresh while it runs,
        // and the depth must stay 1.
        hooks.grabFrame = [&] {
            ++grabs;
            deepest = std::max(deepest, ++depth);
            if (grabs == 2)
                preview->RefreshPreview();  // an edit while the grab waits: no nesting
            --depth;
        };
        hooks.previewImage = [&] { return frame; };
        Vorschau window(*rig.page, hooks);
        preview = &window;
        SettingsMirror &m = settings().mirror;
        // The stored picture position that each opening copies into the edited one.
        m.PicLeft = 5;
        m.PicTop = 6;
        window.RefreshPreview();
        QVERIFY(window.isOpen() && window.isVisible());
        QVERIFY(app().flags.PreviewWanted);
        // A 320 x 240 frame gives this caption and a 336 x 280 window.
        QCOMPARE(window.windowTitle(), QStringLiteral("Preview - 320 x 240"));
        QCOMPARE(window.size(), QSize(336, 280));
        QCOMPARE(deepest, 1);
        QVERIFY(grabs >= 3);

        // A pick that is closed away puts the swatch back to the colour in use.
        m.TransColorEdit = 0x00FF00;
        window.startColourPick();
        // The swatch takes the colour under the pointer, the dark green fill as j9::rgbToBgr gives
        // it for 0, 128, 0.
        QTest::mouseMove(window.picture(), QPoint(10, 10));
        QCOMPARE(rig.fx.c(QStringLiteral("Shape2")).fillColor(), j9::rgbToBgr(0, 128, 0));
        // Closing the window ends the pick, restores the swatch and clears both preview flags.
        window.closePreview();
        QCOMPARE(rig.fx.c(QStringLiteral("Shape2")).fillColor(), quint32(0x00FF00));
        QVERIFY(!app().flags.PreviewWanted && !app().flags.PreviewActive);

        // Positions dragged but not saved are gone when the window opens again.
        m.PicLeftEdit = 99;
        window.RefreshPreview();
        QCOMPARE(m.PicLeftEdit, 5);
        QCOMPARE(m.PicTopEdit, 6);

        // Leaving the options view: the next tick closes the window, and it stays closed.
        app().flags.PreviewSuppressed = true;
        // One tick of the refresh timer with the preview suppressed closes the window, and
        // RefreshPreview does not show it again.
        window.refresh_timer_Timer();
        QVERIFY(!window.isVisible() && !window.isOpen());
        window.RefreshPreview();
        QVERIFY(!window.isVisible());
        // Cleared again so later tests start unsuppressed.
        app().flags.PreviewSuppressed = false;
    }

    void handleDragStoresThePosition()
    {
        PageRig rig;
        QImage frame(200, 100, QImage::Format_RGB32);
        frame.fill(Qt::gray);
        VorschauHooks hooks;
        hooks.previewImage = [&] { return frame; };
        Vorschau window(*rig.page, hooks);
        rig.fx.c(QStringLiteral("txtoverlay")).setText(QStringLiteral("Hello"));
        window.ShowTextHandle(true);
        PreviewHandle *handle = window.textHandle();
        // A text handle that is shown blinks and has room to be gripped.
        QVERIFY(handle->isVisible() && handle->isBlinking());
        QVERIFY(handle->width() > 1 && handle->height() > 1);
        QTest::mousePress(handle, Qt::LeftButton, {}, QPoint(2, 2));
        QTest::mouseMove(handle, QPoint(40, 30));
        QTest::mouseRelease(handle, Qt::LeftButton, {}, QPoint(40, 30));
        // The stored position is pointer minus grip: 40 - 2 = 38 and 30 - 2 = 28.
        QCOMPARE(settings().mirror.TextLeftEdit, 38);
        QCOMPARE(settings().mirror.TextTopEdit, 28);
        // The release hides the handle again.
        QVERIFY(!handle->isVisible());
    }
};

QTEST_MAIN(TestOverlayPage)
#include "tst_overlaypage.moc"
