// The main window's load: every step in its order under the Retry/Cancel trap.
#include "mainwindow/MainWindow.h"

#include "common/AppState.h"
#include "common/Ini.h"
#include "common/IniFile.h"
#include "common/Messages.h"
#include "common/Numbers.h"
#include "common/OptionsModel.h"
#include "common/SettingsStore.h"
#include "mainwindow/EventLogPanel.h"
#include "mainwindow/ProgramTexts.h"
#include "mainwindow/RotaryKnob.h"
#include "mainwindow/RoundButton.h"
#include "mainwindow/SkinButton.h"
#include "mainwindow/StatusMeterPanel.h"
#include "platform/speech/Speech.h"

#include <QDateTime>
#include <QLabel>
#include <QRandomGenerator>

namespace {
// The option controls that stay disabled until their master option enables them.
const char *const kDependentControls[] = {
    "getip2(0)",     "getip2(1)",     "get_sec_ip",          "chkStart_minimiert",  "chkverzclear",
    "chkbewegung",   "chksound",      "Check_Alpha(1)",      "Check_Alpha(2)",      "Check_Alpha(3)",
    "chkmax_pass",   "txtpass",       "txtpass2",            "rascombo",            "einwahl",
    "piclimitcount", "highend_listing(0)", "highend_listing(1)", "highend_p18(0)", "highend_p18(1)",
    "asFlatFrame2(1)", "asFlatFrame2(2)"};

QString ok() { return {}; }

// The stored angle of one knob: the number at the start of the text, the default when the
// value is empty; a number beyond 16 bits leaves the angle as it was.
void loadKnobAngle(const QString &key, int fallback, int &angle)
{
    const QString text = IniFile::read(app().IniFile, QStringLiteral("Options"), key);
    if (text.trimmed().isEmpty()) {
        angle = fallback;
        return;
    }
    const long long n = j9::leadingInteger(text);
    if (n >= -32768 && n <= 32767)
        angle = int(n);
}
} // namespace

QVector<LoadStep> MainWindow::loadSteps()
{
    QVector<LoadStep> steps;
    auto add = [&steps](const QString &name, std::function<QString()> run) { steps.append({name, std::move(run)}); };
    add(QStringLiteral("FillFontLists"), m_hooks.FillFontLists);
    add(QStringLiteral("Randomize"), [this] {
        m_random.seed(quint32(QDateTime::currentMSecsSinceEpoch()));
        return ok();
    });
    add(QStringLiteral("InitImages"), m_hooks.InitImages);
    add(QStringLiteral("Width"), [this] { setFixedWidth(int(kWidthTwips / 15)); return ok(); });
    add(QStringLiteral("Height"), [this] { setFixedHeight(int(kHeightTwips / 15)); return ok(); });
    add(QStringLiteral("LoadSkinPictures"), [this] {
        m_skin.LoadSkinPictures(app().AppPath + QStringLiteral("/Bitmaps"));
        applySkinPictures();
        return ok();
    });
    add(QStringLiteral("KnobAngles"), [] {
        app().JpegKnobAngle = 120;
        app().UserKnobAngle = 120;
        return ok();
    });
    add(QStringLiteral("ListDialupEntries"), m_hooks.ListDialupEntries);
    add(QStringLiteral("DnsCheck"), m_hooks.DnsCheck);
    add(QStringLiteral("InitSpeech"), [this] {
        if (m_speech) {
            const Speech::EngineList engines = m_speech->InitSpeech(&app().flags.StopRequested);
            m_hooks.showSpeechEngines(engines.changed, engines.names);
        }
        return ok();
    });
    for (const char *name : kDependentControls)
        add(QStringLiteral("Disable ") + QString::fromLatin1(name),
            [this, name] { return m_hooks.disableOptionControl(QString::fromLatin1(name)); });
    std::function<QString()> loadSettings = m_hooks.LoadSettings;
    if (!loadSettings)
        loadSettings = [] {
            loadKnobAngle(QStringLiteral("JPG_Qualitaet"), Knob::kDefaultJpegAngle, app().JpegKnobAngle);
            loadKnobAngle(QStringLiteral("User_Max"), Knob::kDefaultUserAngle, app().UserKnobAngle);
            return ok();
        };
    // Once the settings have chosen the language, the window's own texts follow it.
    add(QStringLiteral("LoadSettings"), [this, loadSettings] {
        const QString error = loadSettings();
        applyCaptions();
        // A language chosen on the server page is loaded by the save; it changes the option
        // frames' captions first, and the window takes its own texts once that load is over.
        connect(&settings().model().c(QStringLiteral("Frame_Cam")), &OptionControl::captionChanged, this,
                &MainWindow::applyCaptions, Qt::ConnectionType(Qt::QueuedConnection | Qt::UniqueConnection));
        return error;
    });
    add(QStringLiteral("JpegKnob"), [this] { return setUpKnob(true); });
    add(QStringLiteral("UserKnob"), [this] { return setUpKnob(false); });
    add(QStringLiteral("PlaceKnob JpegKnob"), [this] { return placeKnobStep(true); });
    add(QStringLiteral("lblJPG"), [this] { m_lblJPG->setText(QString::number(app().JpegQuality) + QStringLiteral(" %")); return ok(); });
    add(QStringLiteral("PlaceKnob UserKnob"), [this] { return placeKnobStep(false); });
    add(QStringLiteral("lblUser"), [this] { m_lblUser->setText(QString::number(app().UserLimit)); return ok(); });
    add(QStringLiteral("MotionPrevLevel"), [this] { MotionPrevLevel = 0; return ok(); });
    add(QStringLiteral("LayoutStatusMeters"), [this] { LayoutStatusMeters(); return ok(); });
    add(QStringLiteral("PicBuffer"), [this] { return m_hooks.allocatePicBuffer(startValues().PicBufferCount); });
    add(QStringLiteral("Viewers"), m_hooks.emptyViewers);
    add(QStringLiteral("FillOverlayList"), m_hooks.FillOverlayList);
    return steps;
}

bool MainWindow::Form_Load()
{
    const bool loaded = runLoadSteps(loadSteps(), app().prompts());
    app().flags.OverlayAllowed = false;
    return loaded;
}

void MainWindow::applyCaptions()
{
    m_camera->setCaption(ProgramTexts::cameraCaption());
    m_options->setCaption(ProgramTexts::optionsCaption());
    m_userLog->setCaption(ProgramTexts::userLogCaption());
    // The wizard's round icon takes the button's left 30 pixels; its caption sits beside it.
    if (SkinButton *wizard = button(QStringLiteral("Command1")))
        wizard->setCaption(ProgramTexts::wizardCaption(), QRectF(30, 0, wizard->width() - 30, wizard->height()));
    // Under each menu item's icon, in the lower part of the picture.
    for (int i = 0; i < int(m_menuItems.size()); ++i) {
        SkinButton *item = m_menuItems.at(i);
        item->setCaption(ProgramTexts::menuItemCaption(i), QRectF(0, 64, item->width(), 24), 13);
    }
    m_logPanel->setTitle(ProgramTexts::eventLogTitle());
    showActiveHandleCaption();
    m_headings = WindowHeadings::fromLanguage();
    m_meters->setRateUnit(ProgramTexts::picsPerSecondUnit());
    update();
}

void MainWindow::applySkinPictures()
{
    for (SkinButton *b : findChildren<SkinButton *>())
        b->showPicture(b->currentPicture());
    m_meters->setFill(m_skin.picture(QStringLiteral("statusbg.jpg")));
    // Menu item 0 is part of the design; items 1 to 4 are made as copies of it, in one row.
    QVector<int> widths(MainSkin::kMenuItems, m_menuItems.first()->width() * 15);
    const QVector<int> lefts = menuItemLefts(m_menuItems.first()->x() * 15, widths);
    for (int j = int(m_menuItems.size()); j < MainSkin::kMenuItems; ++j) {
        auto *item = new SkinButton(m_skin, MainSkin::menuPictureName(j, false), MainSkin::menuPictureName(j, true),
                                    m_frmOptions);
        item->setObjectName(QStringLiteral("pic_menue(%1)").arg(j));
        item->setGeometry(lefts.at(j) / 15, m_menuItems.first()->y(), m_menuItems.first()->width(),
                          m_menuItems.first()->height());
        m_menuItems << item;
    }
    for (int i = 0; i < int(m_menuItems.size()); ++i) {
        SkinButton *item = m_menuItems.at(i);
        item->showPixmap(m_skin.MenuPictures[size_t(i)], MainSkin::menuPictureName(i, false));
        item->setHoldsUiBusy(true);
        connect(item, &SkinButton::hoverChanged, this, [item, i, this](bool inside) {
            item->showPixmap(inside ? m_skin.MenuHoverPictures[size_t(i)] : m_skin.MenuPictures[size_t(i)],
                             MainSkin::menuPictureName(i, inside));
            if (!inside)
                app().lblmenue.setText(QString());
        });
        connect(item, &SkinButton::clicked, this, [this, i] { m_hooks.pic_menue_Click(i); });
    }
    update();
}

QString MainWindow::setUpKnob(bool jpeg)
{
    RotaryKnob *box = jpeg ? m_jpegKnob : m_userKnob;
    const QSize boxTwips(box->width() * 15, box->height() * 15);
    box->state() = jpeg ? Knob::jpegKnob(boxTwips, app().JpegKnobAngle) : Knob::userKnob(boxTwips, app().UserKnobAngle);
    return ok();
}

QString MainWindow::placeKnobStep(bool jpeg)
{
    RotaryKnob *box = jpeg ? m_jpegKnob : m_userKnob;
    box->place();
    (jpeg ? app().JpegQuality : app().UserLimit) = box->state().Value;
    return ok();
}

void MainWindow::LayoutStatusMeters()
{
    const StartValues v = startValues();
    m_meters->LayoutStatusMeters(v.SavePicture == 1 && v.Movement == 1);
}

void MainWindow::knobTurned(bool jpeg)
{
    RotaryKnob *box = jpeg ? m_jpegKnob : m_userKnob;
    const int value = box->state().Value;
    if (jpeg) {
        app().JpegQuality = value;
        m_lblJPG->setText(QString::number(value) + QStringLiteral(" %"));
    } else {
        app().UserLimit = value;
        m_lblUser->setText(QString::number(value));
    }
    // Only a changed angle is written (WriteIni leaves a stored value alone). A write that
    // fails says so in the status line once per turn, as a failed save does, not at every move.
    const bool written = WriteIni(app().IniFile, QStringLiteral("Options"),
                                  jpeg ? QStringLiteral("JPG_Qualitaet") : QStringLiteral("User_Max"),
                                  QString::number(box->state().Angle)) != 0;
    if (!written && !m_knobSaveFailed)
        app().lblmenue.setText(Messages::textIn("main", "Fehler26", "The settings file could not be written."));
    m_knobSaveFailed = !written;
}

void MainWindow::knobReleased(bool jpeg)
{
    m_knobSaveFailed = false;  // the next turn tells again
    if (jpeg)
        speak(QStringLiteral("J peg at ") + QString::number(app().JpegQuality) + QStringLiteral(" %"));
    else
        speak(QStringLiteral("max. User: ") + QString::number(app().UserLimit));
}
