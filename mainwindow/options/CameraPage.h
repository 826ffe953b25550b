#pragma once
// Option page 0, the camera page `Frame_Cam`: the capture driver list, the frame rate, the
// preview switches and the driver's dialogs, with the frame `Frame_Vorschau` beside it where
// the capture window shows while the page is open.

#include "mainwindow/options/OptionPage.h"

#include <functional>

class OptionsModel;
class QLabel;

struct CameraPageHooks {
    std::function<void()> fillDriverList = [] {};
    std::function<int()> currentDriverIndex = [] { return -1; };
    std::function<void(int index)> cbDriver_Click = [](int) {};
    std::function<void(int value)> chkPreview_Click = [](int) {};
    std::function<void(int value)> chkStretch_Click = [](int) {};
    std::function<void(int value)> chkCenter_Click = [](int) {};
    std::function<void()> cmdVideoFormat_Click = [] {};
    std::function<void()> cmdVideoSource_Click = [] {};
    std::function<void()> cmdVideoDisplay_Click = [] {};
    std::function<void(int rate)> setPreviewRate = [](int) {};
};

class CameraPage : public OptionPage {
    Q_OBJECT
public:
    CameraPage(OptionsModel &model, CameraPageHooks hooks, QWidget *parent = nullptr);

    void pageShown() override;
    void Slider_Framerate_Change();

    QLabel *value_framerate() const { return m_rateLabel; }
    QWidget *Frame_Vorschau() const { return m_preview; }

private:
    OptionsModel &m_model;
    CameraPageHooks m_hooks;
    QLabel *m_rateLabel;
    QWidget *m_preview;
};
