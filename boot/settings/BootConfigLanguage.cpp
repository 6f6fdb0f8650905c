// The language operations of the boot settings: the current language lives in the loaded settings
// object, the choice in the stored settings, and screens learn of a change through the event bus.

#include "boot/settings/BootConfig.h"
#include "boot/settings/LanguageChoice.h"
#include "foundation/event/EventMgr.h"

namespace {

LanguageType CurrentLanguage(LanguageType fallback) {
    const auto current = CurrentBootConfig();
    return current ? current->LanguageType : fallback;
}

// A value that names no language reads as this, so that no abbreviation is made from it.
constexpr auto kNoLanguage = static_cast<LanguageType>(-1);

}  // namespace

void BootConfig::SetLanguage(int type) {
    SetLanguage(static_cast<::LanguageType>(type));
}

void BootConfig::SetLanguage(::LanguageType type) {
    LanguageType = type;
    OnLanguageChanged();
}

void BootConfig::OnLanguageChanged() {
    boot_settings::detail::Save(LanguageType);
    EventMgr::Dispatch("LanguageChanged");
}

void BootConfig::LoadLanguage() {
    LanguageType = ::LanguageType::LT_English;
    OnLanguageChanged();
}

std::string BootConfig::GetLanguageAbbr() const {
    switch (CurrentLanguage(kNoLanguage)) {
        case ::LanguageType::LT_SimplifiedChinese:
            return "ch";
        case ::LanguageType::LT_TraditionalChinese:
            return "tw";
        default:
            return "en";
    }
}

std::string BootConfig::GetDefaultLanguageAbbr() const {
    switch (CurrentLanguage(kNoLanguage)) {
        case ::LanguageType::LT_SimplifiedChinese:
        case ::LanguageType::LT_TraditionalChinese:
            return "ch";
        default:
            return "en";
    }
}
