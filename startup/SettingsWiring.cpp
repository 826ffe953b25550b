/*
 * Fills the main window's settings hooks: the load and save, keeping refused settings, by-name
 * access to the options model's controls, the stored start values, enabling effects, and the
 * script defaults. The load and the keep-refused hooks both copy the mirror's speech switch and
 * voice into `speech`, so `speech` must outlive the hooks. A name the model does not know gives an
 * empty text, or a write that does nothing.
 */
#include "startup/SettingsWiring.h"

#include "common/AppState.h"
#include "common/OptionsModel.h"
#include "common/Settings.h"
#include "common/SettingsStore.h"
#include "platform/speech/Speech.h"
#include "publish/ListingPage.h"

namespace {
QString text(const QString &name)
{
    const OptionControl *c = settings().model().find(name);
    return c ? c->text() : QString();
}

void setText(const QString &name, const QString &value)
{
    if (OptionControl *c = settings().model().find(name))
        c->setText(value);
}

// A snapshot of the eight start fields of the mirror, copied at the time of the call.
StartValues startValues()
{
    const SettingsMirror &m = settings().mirror;
    StartValues v;
    v.Autostart = m.Autostart;
    v.Ministart = m.Ministart;
    v.Preview = m.Preview;
    v.StretchPreview = m.StretchPreview;
    v.Framerate = m.Framerate;
    v.SavePicture = m.SavePicture;
    v.Movement = m.Movement;
    v.PicBufferCount = m.PicBufferCount;
    return v;
}

// Index 0 is never enabled, and an index out of range for a table is skipped. Example: k = 3 with
// both tables of size 10 sets entry 3 enabled in both the live table and the edit table.
void enableEffect(int k)
{
    SettingsMirror &m = settings().mirror;
    for (EffectTableType *table : {&m.EffectTable, &m.EffectTableEdit})
        if (k > 0 && k < table->size())
            (*table)[k].enabled = 1;
}
} // namespace

namespace SettingsWiring {

void wire(MainHooks &hooks, Speech &speech)
{
    hooks.LoadSettings = [&speech] {
        LoadSettings();
        speech.SpeechOn = settings().mirror.SpeechOn;
        speech.SpeakerIndex = settings().mirror.SpeakerIndex;
        return QString();
    };
    hooks.SaveSettings = [](bool force) { SaveSettings(force); };
    hooks.keepRefusedSettings = [&speech] {
        // When the refused settings are not kept, `speech` stays as it was and the hook reports
        // false.
        if (!KeepRefusedSettingsInMemory())
            return false;
        speech.SpeechOn = settings().mirror.SpeechOn;
        speech.SpeakerIndex = settings().mirror.SpeakerIndex;
        return true;
    };
    hooks.disableOptionControl = [](const QString &name) {
        if (OptionControl *c = settings().model().find(name))
            c->setEnabled(false);
        return QString();
    };
    hooks.optionText = text;
    hooks.setOptionText = setText;
    hooks.setOptionValue = [](const QString &name, int value) {
        if (OptionControl *c = settings().model().find(name))
            c->setValue(value);
    };
    hooks.enableEffect = enableEffect;
    hooks.startValues = startValues;
    hooks.high_default_btn_Click = [](int index) { ListingPage::fillDefault(settings().model(), index); };
}

} // namespace SettingsWiring
