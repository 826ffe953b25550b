#pragma once
// The settings store: the options model, the stored values, the language texts and the hooks
// into the rest of the program. There is one per program; tests make a fresh one with
// SettingsStore::resetForTests().

#include "common/IniDocument.h"
#include "common/LanguageTexts.h"
#include "common/OptionsModel.h"
#include "common/SettingsHooks.h"
#include "common/SettingsMirror.h"

#include <memory>
#include <optional>

class OptionHandlers;

class SettingsStore {
public:
    static SettingsStore &instance();
    static void resetForTests();
    ~SettingsStore();

    OptionsModel &model() { return *m_model; }
    OptionHandlers &handlers() { return *m_handlers; }
    SettingsMirror mirror;
    LanguageTexts texts;
    SettingsHooks hooks;
    // What the settings load reads in place of a settings file that is kept as it is: the
    // values the controls held when the run took them (KeepRefusedSettingsInMemory).
    std::optional<IniDocument> refusedFileValues;

    ListingRequests &listing() { return m_listing ? *m_listing : m_noListing; }
    // The program installs the listing module; nullptr goes back to the failing stub.
    void setListing(ListingRequests *listing) { m_listing = listing; }


private:
    SettingsStore();
    std::unique_ptr<OptionsModel> m_model;
    std::unique_ptr<OptionHandlers> m_handlers;
    NoListingRequests m_noListing;
    ListingRequests *m_listing = nullptr;
};

inline SettingsStore &settings() { return SettingsStore::instance(); }
