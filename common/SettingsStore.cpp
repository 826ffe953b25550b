/*
 * Builds the one settings store on first use and keeps it in a function-local holder shared by
 * instance() and resetForTests(). Members are built in declaration order, so the mirror, texts and
 * hooks exist before the handlers take references to them and to the model. The constructor then
 * fills in the hooks the common library can answer itself.
 */
#include "common/SettingsStore.h"

#include "common/AutostartSetting.h"
#include "common/OptionHandlers.h"
#include "common/Registry.h"
#include "common/Services.h"

namespace {
std::unique_ptr<SettingsStore> &holder()
{
    static std::unique_ptr<SettingsStore> h;
    return h;
}
} // namespace

SettingsStore::SettingsStore()
    : m_model(std::make_unique<OptionsModel>()),
      m_handlers(std::make_unique<OptionHandlers>(*m_model, mirror, hooks, texts))
{
    // The parts that the common library has itself; the program wires the others.
    hooks.setAutostart = [](bool on) { return SetAutostart(on ? 1 : 0); };
    hooks.installerLanguage = [] {
        QVariant value;
        if (GetRegValue(HKEY_LOCAL_MACHINE, kInstallerKey, kInstallerLanguageName, value) != kRegSuccess)
            return QString();
        return CutAtNul(value.toString()).trimmed();
    };
    hooks.isOnline = [] { return IsOnline(); };
}

SettingsStore::~SettingsStore() = default;

SettingsStore &SettingsStore::instance()
{
    if (!holder())
        holder().reset(new SettingsStore());
    return *holder();
}

void SettingsStore::resetForTests()
{
    // The old store is destroyed before the new one is built, so the two never exist side by side.
    holder().reset();
    holder().reset(new SettingsStore());
}
