#pragma once
// The driver's small dialogs as the window layer shows them: the format dialog (pixel format
// and size) and the source dialog (input and picture settings, applied while it is open).
// WidgetCaptureDialogHost answers the capture control's dialog requests with them.

#include "platform/capture/CaptureDialogHost.h"

#include <QDialog>

class QComboBox;
class QListWidget;

class VideoFormatDialog : public QDialog {
    Q_OBJECT
public:
    VideoFormatDialog(const QString &deviceName, const QList<j9cap::CaptureFormatOption> &options, int currentIndex,
                      QWidget *parent = nullptr);
    int chosenIndex() const;

private:
    QListWidget *m_list = nullptr;
};

class VideoSourceDialog : public QDialog {
    Q_OBJECT
public:
    explicit VideoSourceDialog(const j9cap::CaptureSourceRequest &request, QWidget *parent = nullptr);

private:
    void addSetting(const j9cap::CaptureSourceRequest &request, const j9cap::CaptureSetting &setting);
};

class WidgetCaptureDialogHost : public j9cap::CaptureDialogHost {
public:
    explicit WidgetCaptureDialogHost(QWidget *parentWindow = nullptr) : m_parent(parentWindow) {}
    std::optional<int> chooseFormat(const QString &deviceName, const QList<j9cap::CaptureFormatOption> &options,
                                    int currentIndex) override;
    void editSource(const j9cap::CaptureSourceRequest &request) override;

private:
    QWidget *m_parent;
};
