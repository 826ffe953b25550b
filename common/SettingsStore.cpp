#include "common/SettingsStore.h"

#include "common/OptionHandlers.h"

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
    holder().reset();
    holder().reset(new SettingsStore());
}
