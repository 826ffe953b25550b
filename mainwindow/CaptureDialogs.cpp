/*
 * Builds the two capture dialogs and the host that runs them modally. The format dialog lists one
 * row per option and reports the selected row. The source dialog makes a combo box for the inputs
 * and a slider for each setting. Each one is wired to the request's callbacks, so a change takes
 * effect while the dialog is still open. The host's methods block in exec until the dialog closes.
 */
#include "mainwindow/CaptureDialogs.h"

#include "mainwindow/ProgramTexts.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QListWidget>
#include <QSlider>
#include <QVBoxLayout>

namespace {
// The dialogs' background, as every dialog of the program uses.
void styleDialog(QDialog *dialog, const QString &title)
{
    dialog->setWindowTitle(title);
    QPalette pal = dialog->palette();
    pal.setColor(QPalette::Window, QColor(211, 217, 228));
    dialog->setPalette(pal);
    dialog->setAutoFillBackground(true);
}
} // namespace

VideoFormatDialog::VideoFormatDialog(const QString &deviceName, const QList<j9cap::CaptureFormatOption> &options,
                                     int currentIndex, QWidget *parent)
    : QDialog(parent), m_list(new QListWidget(this))
{
    styleDialog(this, deviceName);
    for (const j9cap::CaptureFormatOption &o : options)
        m_list->addItem(o.label);
    m_list->setCurrentRow(currentIndex);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // A double-click accepts with the clicked row, because the click has already made that row
    // current.
    connect(m_list, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_list);
    layout->addWidget(buttons);
}

int VideoFormatDialog::chosenIndex() const { return m_list->currentRow(); }

VideoSourceDialog::VideoSourceDialog(const j9cap::CaptureSourceRequest &request, QWidget *parent) : QDialog(parent)
{
    styleDialog(this, request.deviceName);
    auto *form = new QFormLayout;
    if (!request.inputs.isEmpty()) {
        auto *inputs = new QComboBox(this);
        inputs->addItems(request.inputs);
        inputs->setCurrentIndex(request.currentInput);
        if (request.selectInput)
            connect(inputs, &QComboBox::currentIndexChanged, this, [request](int index) { request.selectInput(index); });
        form->addRow(ProgramTexts::sourceInputLabel(), inputs);
    }
    setLayout(new QVBoxLayout);
    // The input row's form comes first. Each setting then adds its own one-row form below it, in
    // the order of request.settings.
    layout()->addItem(form);
    for (const j9cap::CaptureSetting &s : request.settings)
        addSetting(request, s);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    // Close emits rejected, which is routed to accept. editSource ignores the result anyway, since
    // every change was applied as it was made.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::accept);
    layout()->addWidget(buttons);
}

void VideoSourceDialog::addSetting(const j9cap::CaptureSourceRequest &request, const j9cap::CaptureSetting &setting)
{
    auto *slider = new QSlider(Qt::Horizontal, this);
    slider->setRange(setting.minimum, setting.maximum);
    slider->setSingleStep(setting.step);
    slider->setValue(setting.value);
    if (request.apply)
        connect(slider, &QSlider::valueChanged, this,
                [apply = request.apply, id = setting.id](int value) { apply(id, value); });
    auto *row = new QFormLayout;
    row->addRow(setting.name, slider);
    layout()->addItem(row);
}

std::optional<int> WidgetCaptureDialogHost::chooseFormat(const QString &deviceName,
                                                         const QList<j9cap::CaptureFormatOption> &options,
                                                         int currentIndex)
{
    VideoFormatDialog dialog(deviceName, options, currentIndex, m_parent);
    // Cancel, closing the window or having no selected row all give nullopt. Otherwise the result
    // is the selected row's index into options.
    if (dialog.exec() != QDialog::Accepted || dialog.chosenIndex() < 0)
        return std::nullopt;
    return dialog.chosenIndex();
}

void WidgetCaptureDialogHost::editSource(const j9cap::CaptureSourceRequest &request)
{
    VideoSourceDialog dialog(request, m_parent);
    // Blocks until the dialog closes; by then every change has already gone through the request's
    // callbacks.
    dialog.exec();
}
