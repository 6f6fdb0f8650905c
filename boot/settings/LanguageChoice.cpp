#include "boot/settings/LanguageChoice.h"

#include <limits>

#include "platform/engine/Application.h"
#include "platform/engine/StoredSettings.h"

namespace boot_settings::detail {

void Save(LanguageType languageType) {
    engine::StoredSettings::SetInt(StoredKey, static_cast<int>(languageType));
}

LanguageType Load() {
    // A value the hot-update code stored under the key in another form (text, fraction) is no
    // integer choice: it reads as nothing stored rather than as whatever the default would be.
    constexpr int low = std::numeric_limits<int>::min();
    constexpr int high = std::numeric_limits<int>::max();
    const int stored = engine::StoredSettings::GetInt(StoredKey, low);
    if (stored == low && engine::StoredSettings::GetInt(StoredKey, high) == high)
        return FromSystem();
    return static_cast<LanguageType>(stored);
}

LanguageType FromSystem() {
    switch (engine::Application::Language()) {
        case engine::SystemLanguage::English:
            return LanguageType::LT_English;
        case engine::SystemLanguage::ChineseTraditional:
            return LanguageType::LT_TraditionalChinese;
        default:
            return LanguageType::LT_SimplifiedChinese;
    }
}

}  // namespace boot_settings::detail
