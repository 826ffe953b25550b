#include "mainwindow/OverlayPageWidget.h"

#include "capture/OverlayPage.h"
#include "common/Numbers.h"
#include "common/OptionsModel.h"
#include "common/SettingsStore.h"
#include "controls/DMSlider.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

OptionControl &model(const QString &name) { return settings().model().c(name); }

QString arrayName(const char *base, int index) { return QStringLiteral("%1(%2)").arg(QLatin1String(base)).arg(index); }

// The model's caption where the language file gave one, else the design caption.
QString captionOr(const OptionControl &control, const QString &design)
{
    return control.caption().isEmpty() ? design : control.caption();
}

const QRect kFrameRect(184, 0, 450, 262);

QGroupBox *groupBox(QWidget *parent, const QString &title, const QRect &geometry)
{
    auto *box = new QGroupBox(title, parent);
    box->setGeometry(geometry);
    return box;
}

} // namespace

OverlayPageWidget::OverlayPageWidget(OverlayPage &page, QWidget *parent) : OptionPage(parent), m_page(page)
{
    setObjectName(QStringLiteral("Frame_Overlay"));
    // The page area of the options view is 636 x 262 pixels (the save button sits below its
    // right end): the list and the parameter frames use its whole width so that everything
    // fits in its height.
    setMinimumSize(kPageSize);
    buildList();
    bindFrame(buildPictureFrame(), arrayName("Parameter_Frame", 0));
    bindFrame(buildTextFrame(), arrayName("Parameter_Frame", 1));
    bindFrame(buildParameterFrame(), arrayName("Parameter_Frame", 2));
}

QWidget *OverlayPageWidget::control(const QString &name) const { return findChild<QWidget *>(name); }

void OverlayPageWidget::bindState(QWidget *widget, OptionControl &control)
{
    widget->setObjectName(control.name());
    widget->setEnabled(control.isEnabled());
    widget->setVisible(control.isVisible());
    connect(&control, &OptionControl::enabledChanged, widget, &QWidget::setEnabled);
    connect(&control, &OptionControl::visibleChanged, widget, &QWidget::setVisible);
}

void OverlayPageWidget::bindFrame(QWidget *frame, const QString &name)
{
    OptionControl &c = model(name);
    bindState(frame, c);
    if (auto *box = qobject_cast<QGroupBox *>(frame)) {
        box->setTitle(c.caption());
        connect(&c, &OptionControl::captionChanged, box, &QGroupBox::setTitle);
    }
}

void OverlayPageWidget::buildList()
{
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("ov_check_list"));
    m_list->setGeometry(0, 4, 180, 254);
    OptionControl &c = model(QStringLiteral("ov_check_list"));
    connect(&c, &OptionControl::changed, this, &OverlayPageWidget::showList);
    // A click selects the row and, on the check mark, ticks it; then the list's click runs.
    connect(m_list, &QListWidget::itemChanged, this, [this](QListWidgetItem *item) {
        if (m_showingList)
            return;
        OptionControl &list = model(QStringLiteral("ov_check_list"));
        const int row = m_list->row(item);
        const bool ticked = item->checkState() == Qt::Checked;
        list.setTicked(row, ticked);
        list.setListIndex(row);
        m_page.ov_check_list_Click();
    });
    connect(m_list, &QListWidget::itemClicked, this, [this](QListWidgetItem *item) {
        if (m_showingList)
            return;
        model(QStringLiteral("ov_check_list")).setListIndex(m_list->row(item));
        m_page.ov_check_list_Click();
    });
    connect(m_list, &QListWidget::itemDoubleClicked, this, [this] { m_page.ov_check_list_DblClick(); });
    showList();
}

void OverlayPageWidget::showList()
{
    const OptionControl &c = model(QStringLiteral("ov_check_list"));
    m_showingList = true;
    if (m_list->count() != c.count()) {
        m_list->clear();
        for (const QString &caption : c.items()) {
            auto *item = new QListWidgetItem(caption, m_list);
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        }
    }
    for (int i = 0; i < m_list->count(); ++i) {
        m_list->item(i)->setText(c.items().value(i));
        m_list->item(i)->setCheckState(c.isTicked(i) ? Qt::Checked : Qt::Unchecked);
    }
    m_list->setCurrentRow(c.listIndex());
    m_showingList = false;
}

void OverlayPageWidget::bindCheck(QWidget *parent, const QString &name, const QString &design, const QRect &geometry)
{
    OptionControl &c = model(name);
    auto *box = new QCheckBox(captionOr(c, design), parent);
    box->setGeometry(geometry);
    bindState(box, c);
    box->setChecked(c.intValue() == 1);
    connect(&c, &OptionControl::valueChanged, box, [box](double v) {
        if (box->isChecked() != (v == 1))
            box->setChecked(v == 1);
    });
    connect(&c, &OptionControl::captionChanged, box, [box, design](const QString &t) { box->setText(t.isEmpty() ? design : t); });
    connect(box, &QCheckBox::toggled, &c, [&c](bool on) { c.setValue(on ? 1 : 0); });
}

void OverlayPageWidget::bindButton(QWidget *parent, const QString &name, const QString &design, const QRect &geometry,
                                   std::function<void()> click)
{
    OptionControl &c = model(name);
    auto *button = new QPushButton(captionOr(c, design), parent);
    button->setGeometry(geometry);
    bindState(button, c);
    connect(&c, &OptionControl::captionChanged, button,
            [button, design](const QString &t) { button->setText(t.isEmpty() ? design : t); });
    connect(button, &QPushButton::clicked, this, [click] { click(); });
}

void OverlayPageWidget::bindSlider(QWidget *parent, const QString &name, const QRect &geometry, std::function<void()> released)
{
    OptionControl &c = model(name);
    auto *slider = new DMSlider(parent);
    slider->setGeometry(geometry);
    bindState(slider, c);
    slider->setMaxValue(c.maximum());
    slider->setValue(c.value());
    slider->setCaption(c.caption());
    connect(&c, &OptionControl::rangeChanged, slider, [slider, &c] { slider->setMaxValue(c.maximum()); });
    connect(&c, &OptionControl::valueChanged, slider, [slider](double v) {
        if (slider->Value() != v)
            slider->setValue(v);
    });
    connect(&c, &OptionControl::captionChanged, slider, &DMSlider::setCaption);
    connect(slider, &DMSlider::Change, &c, [&c](double v) { c.setValue(v); });
    if (released)
        connect(slider, &DMSlider::MouseUp, this, [released] { released(); });
}

void OverlayPageWidget::bindSwatch(QWidget *parent, const QString &name, const QRect &geometry)
{
    OptionControl &c = model(name);
    auto *swatch = new QWidget(parent);
    swatch->setGeometry(geometry);
    swatch->setAutoFillBackground(true);
    bindState(swatch, c);
    const auto paint = [swatch](quint32 bgr) {
        QPalette pal = swatch->palette();
        pal.setColor(QPalette::Window, j9::colorFromBgr(bgr));
        swatch->setPalette(pal);
    };
    paint(c.fillColor());
    connect(&c, &OptionControl::fillColorChanged, swatch, paint);
}

void OverlayPageWidget::bindCombo(QWidget *parent, const QString &name, const QRect &geometry)
{
    OptionControl &c = model(name);
    auto *combo = new QComboBox(parent);
    combo->setGeometry(geometry);
    bindState(combo, c);
    const auto fill = [combo, &c] {
        const QSignalBlocker block(combo);
        combo->clear();
        combo->addItems(c.items());
        combo->setCurrentText(c.text());
    };
    fill();
    connect(&c, &OptionControl::itemsChanged, combo, fill);
    connect(&c, &OptionControl::textChanged, combo, [combo](const QString &t) {
        if (combo->currentText() != t) {
            const QSignalBlocker block(combo);
            combo->setCurrentText(t);
        }
    });
    connect(combo, &QComboBox::textActivated, &c, [&c, combo](const QString &t) {
        c.setListIndex(combo->currentIndex());
        c.setText(t);
    });
}

QWidget *OverlayPageWidget::buildPictureFrame()
{
    auto *frame = groupBox(this, {}, kFrameRect);
    auto *file = new QLineEdit(frame);
    file->setGeometry(8, 20, 396, 22);
    OptionControl &picture = model(QStringLiteral("picoverlay"));
    bindState(file, picture);
    file->setText(picture.text());
    connect(&picture, &OptionControl::textChanged, file, [file](const QString &t) {
        if (file->text() != t)
            file->setText(t);
    });
    connect(file, &QLineEdit::textEdited, &picture, &OptionControl::setText);
    auto *browse = new QPushButton(QStringLiteral("..."), frame);
    browse->setObjectName(QStringLiteral("picoverlay_button"));
    browse->setGeometry(408, 20, 32, 22);
    connect(browse, &QPushButton::clicked, this, [this] { m_page.picoverlay_ButtonClick(); });

    bindButton(frame, arrayName("mover", 0), QStringLiteral("Move Picture"), QRect(8, 50, 140, 24), [this] { m_page.mover_Click(0); });
    bindCheck(frame, QStringLiteral("Check_Transparentcolor"), QStringLiteral("Trans. Color"), QRect(8, 84, 130, 20));
    bindButton(frame, arrayName("color", 0), QStringLiteral("Sel. Trans. Color"), QRect(8, 108, 150, 24), [this] { m_page.color_Click(0); });
    bindSwatch(frame, QStringLiteral("Shape2"), QRect(162, 110, 20, 20));
    bindCheck(frame, QStringLiteral("Check_Opacity"), QStringLiteral("Opacity (%)"), QRect(8, 144, 130, 20));
    bindSlider(frame, QStringLiteral("Opaciti_Slider"), QRect(8, 168, 196, 26), [this] { m_page.Opaciti_Slider_MouseUp(); });
    const char *const alpha[] = {"Alpha Maske  ( complete Picture )", "Stretch Alpha Maske", "Maske Color", "Invert Alpha"};
    for (int i = 0; i < 4; ++i)
        bindCheck(frame, arrayName("Check_Alpha", i), QLatin1String(alpha[i]), QRect(216, 84 + 24 * i, 232, 20));
    bindButton(frame, arrayName("color", 1), QStringLiteral("Sel. Mask Color"), QRect(216, 180, 150, 24), [this] { m_page.color_Click(1); });
    bindSwatch(frame, QStringLiteral("Shape3"), QRect(370, 182, 20, 20));
    return frame;
}

QWidget *OverlayPageWidget::buildTextFrame()
{
    auto *frame = groupBox(this, {}, kFrameRect);
    auto *text = new QPlainTextEdit(frame);
    text->setGeometry(8, 20, 436, 56);
    OptionControl &overlay = model(QStringLiteral("txtoverlay"));
    bindState(text, overlay);
    const auto shown = [](const QString &t) { return QString(t).replace(QStringLiteral("\r\n"), QStringLiteral("\n")); };
    text->setPlainText(shown(overlay.text()));
    connect(&overlay, &OptionControl::textChanged, text, [text, shown](const QString &t) {
        if (text->toPlainText() != shown(t))
            text->setPlainText(shown(t));
    });
    // Lines are kept with CR LF, as the overlay text is stored and drawn.
    connect(text, &QPlainTextEdit::textChanged, &overlay, [text, &overlay] {
        overlay.setText(text->toPlainText().replace(u'\n', QStringLiteral("\r\n")));
    });

    bindCombo(frame, QStringLiteral("cmbfontname"), QRect(8, 82, 240, 24));
    bindCombo(frame, QStringLiteral("cmbFontSize"), QRect(252, 82, 74, 24));
    const char *const styles[] = {"B", "K", "U"};
    for (int i = 0; i < 3; ++i) {
        const QString name = arrayName("font_effect", i);
        bindButton(frame, name, QLatin1String(styles[i]), QRect(8 + 30 * i, 112, 26, 24), [this, i] { m_page.font_effect_Click(i); });
        // The button's colour shows whether the style is on.
        auto *button = findChild<QPushButton *>(name);
        const auto paint = [button](quint32 bgr) {
            button->setStyleSheet(QStringLiteral("background: %1;").arg(j9::colorFromBgr(bgr).name()));
        };
        paint(model(name).fillColor());
        connect(&model(name), &OptionControl::fillColorChanged, button, paint);
    }
    bindButton(frame, arrayName("mover", 1), QStringLiteral("Move Text"), QRect(104, 112, 140, 24), [this] { m_page.mover_Click(1); });

    auto *fontColour = groupBox(frame, QStringLiteral("Schrift-Farbe"), QRect(8, 142, 214, 56));
    bindButton(fontColour, arrayName("color", 2), QStringLiteral("Sel. Font Color"), QRect(6, 22, 150, 24), [this] { m_page.color_Click(2); });
    bindSwatch(fontColour, QStringLiteral("Shape7"), QRect(160, 24, 20, 20));
    auto *backColour = groupBox(frame, QStringLiteral("Hintergrund-Farbe"), QRect(230, 142, 214, 80));
    bindCheck(backColour, QStringLiteral("chkforebackcolor"), QStringLiteral("Transparent"), QRect(6, 22, 200, 20));
    bindButton(backColour, arrayName("color", 3), QStringLiteral("Sel. Background Color"), QRect(6, 48, 170, 24), [this] { m_page.color_Click(3); });
    bindSwatch(backColour, QStringLiteral("Shape1"), QRect(180, 50, 20, 20));
    auto *opacity = groupBox(frame, QStringLiteral("Opacity (%)"), QRect(8, 202, 214, 56));
    bindSlider(opacity, QStringLiteral("txt_opaciti_slider"), QRect(6, 22, 100, 26), {});
    bindCheck(opacity, QStringLiteral("chkAntialias"), QStringLiteral("Anti-Aliasing"), QRect(110, 26, 100, 20));
    return frame;
}

QWidget *OverlayPageWidget::buildParameterFrame()
{
    auto *frame = groupBox(this, {}, kFrameRect);
    for (int i = 0; i < OverlayPage::kParameterControls; ++i) {
        bindSlider(frame, arrayName("Parameter_Slider", i), QRect(8, 20 + 36 * i, 436, 32),
                   [this, i] { m_page.Parameter_Slider_MouseUp(i); });
        bindCheck(frame, arrayName("Parameter_Check", i), QStringLiteral("Parameter_Check"),
                  QRect(8 + 218 * (i % 2), 170 + 24 * (i / 2), 214, 20));
    }
    return frame;
}

void OverlayPageWidget::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    showList();
}

void OverlayPageWidget::pageShown() { m_page.pageShown(); }
