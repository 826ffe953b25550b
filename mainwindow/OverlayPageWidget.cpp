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
    setMinimumSize(470, 330);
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
    m_list->setGeometry(0, 8, 172, 316);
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
    auto *frame = groupBox(this, {}, QRect(180, 0, 290, 330));
    auto *file = new QLineEdit(frame);
    file->setGeometry(8, 20, 236, 22);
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
    browse->setGeometry(248, 20, 32, 22);
    connect(browse, &QPushButton::clicked, this, [this] { m_page.picoverlay_ButtonClick(); });

    bindButton(frame, arrayName("mover", 0), QStringLiteral("Move Picture"), QRect(8, 48, 130, 24), [this] { m_page.mover_Click(0); });
    bindCheck(frame, QStringLiteral("Check_Transparentcolor"), QStringLiteral("Trans. Color"), QRect(8, 80, 130, 20));
    bindButton(frame, arrayName("color", 0), QStringLiteral("Sel. Trans. Color"), QRect(142, 78, 112, 24), [this] { m_page.color_Click(0); });
    bindSwatch(frame, QStringLiteral("Shape2"), QRect(258, 80, 20, 20));
    bindCheck(frame, QStringLiteral("Check_Opacity"), QStringLiteral("Opacity (%)"), QRect(8, 110, 130, 20));
    bindSlider(frame, QStringLiteral("Opaciti_Slider"), QRect(142, 106, 136, 26), [this] { m_page.Opaciti_Slider_MouseUp(); });
    const char *const alpha[] = {"Alpha Maske  ( complete Picture )", "Stretch Alpha Maske", "Maske Color", "Invert Alpha"};
    for (int i = 0; i < 4; ++i)
        bindCheck(frame, arrayName("Check_Alpha", i), QLatin1String(alpha[i]), QRect(8, 142 + 24 * i, 270, 20));
    bindButton(frame, arrayName("color", 1), QStringLiteral("Sel. Mask Color"), QRect(8, 240, 130, 24), [this] { m_page.color_Click(1); });
    bindSwatch(frame, QStringLiteral("Shape3"), QRect(142, 242, 20, 20));
    return frame;
}

QWidget *OverlayPageWidget::buildTextFrame()
{
    auto *frame = groupBox(this, {}, QRect(180, 0, 290, 330));
    auto *text = new QPlainTextEdit(frame);
    text->setGeometry(8, 20, 274, 62);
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

    bindCombo(frame, QStringLiteral("cmbfontname"), QRect(8, 88, 196, 24));
    bindCombo(frame, QStringLiteral("cmbFontSize"), QRect(208, 88, 74, 24));
    const char *const styles[] = {"B", "K", "U"};
    for (int i = 0; i < 3; ++i) {
        const QString name = arrayName("font_effect", i);
        bindButton(frame, name, QLatin1String(styles[i]), QRect(8 + 30 * i, 118, 26, 24), [this, i] { m_page.font_effect_Click(i); });
        // The button's colour shows whether the style is on.
        auto *button = findChild<QPushButton *>(name);
        const auto paint = [button](quint32 bgr) {
            button->setStyleSheet(QStringLiteral("background: %1;").arg(j9::colorFromBgr(bgr).name()));
        };
        paint(model(name).fillColor());
        connect(&model(name), &OptionControl::fillColorChanged, button, paint);
    }
    bindButton(frame, arrayName("mover", 1), QStringLiteral("Move Text"), QRect(104, 118, 120, 24), [this] { m_page.mover_Click(1); });

    auto *fontColour = groupBox(frame, QStringLiteral("Schrift-Farbe"), QRect(8, 148, 132, 60));
    bindButton(fontColour, arrayName("color", 2), QStringLiteral("Sel. Font Color"), QRect(6, 22, 96, 24), [this] { m_page.color_Click(2); });
    bindSwatch(fontColour, QStringLiteral("Shape7"), QRect(106, 24, 20, 20));
    auto *backColour = groupBox(frame, QStringLiteral("Hintergrund-Farbe"), QRect(146, 148, 136, 84));
    bindCheck(backColour, QStringLiteral("chkforebackcolor"), QStringLiteral("Transparent"), QRect(6, 20, 124, 20));
    bindButton(backColour, arrayName("color", 3), QStringLiteral("Sel. Background Color"), QRect(6, 46, 100, 24), [this] { m_page.color_Click(3); });
    bindSwatch(backColour, QStringLiteral("Shape1"), QRect(110, 48, 20, 20));
    auto *opacity = groupBox(frame, QStringLiteral("Opacity (%)"), QRect(8, 238, 274, 60));
    bindSlider(opacity, QStringLiteral("txt_opaciti_slider"), QRect(6, 22, 150, 26), {});
    bindCheck(opacity, QStringLiteral("chkAntialias"), QStringLiteral("Anti-Aliasing"), QRect(162, 26, 106, 20));
    return frame;
}

QWidget *OverlayPageWidget::buildParameterFrame()
{
    auto *frame = groupBox(this, {}, QRect(180, 0, 290, 330));
    for (int i = 0; i < OverlayPage::kParameterControls; ++i) {
        bindSlider(frame, arrayName("Parameter_Slider", i), QRect(8, 22 + 38 * i, 274, 32),
                   [this, i] { m_page.Parameter_Slider_MouseUp(i); });
        bindCheck(frame, arrayName("Parameter_Check", i), QStringLiteral("Parameter_Check"), QRect(8, 182 + 24 * i, 274, 20));
    }
    return frame;
}

void OverlayPageWidget::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    showList();
}

void OverlayPageWidget::pageShown() { m_page.pageShown(); }
