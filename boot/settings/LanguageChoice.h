#pragma once

#include "boot/settings/BootConfig.h"

// The player's language choice as kept in the stored settings, and the default taken from the
// device when nothing is stored. Main thread only (the stored settings are).
namespace boot_settings::detail {

inline constexpr const char* StoredKey = "LanguageType";

// Stores the value as the integer "LanguageType" (any value: there is no range check).
void Save(LanguageType languageType);
// The stored "LanguageType", or FromSystem() when none is stored.
LanguageType Load();
// English -> LT_English, traditional Chinese -> LT_TraditionalChinese, every other device
// language (simplified Chinese included) -> LT_SimplifiedChinese.
LanguageType FromSystem();

}  // namespace boot_settings::detail
