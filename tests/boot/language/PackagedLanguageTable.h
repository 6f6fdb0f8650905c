#pragma once

#include <memory>

#include "boot/language/LanguageConfig.h"
#include "platform/resources/Assets.h"
#include "platform/resources/Resources.h"
#include "platform/resources/SettingsAsset.h"

namespace boottest {

// Makes the language table among the loaded resources ("LanguageConfig") current, ready for
// lookups, as the boot sequence would.
inline void UsePackagedLanguageTable() {
    const auto asset = engine::Resources::Load<engine::SettingsAsset>("LanguageConfig");
    auto table = std::make_shared<LanguageConfig>(LanguageConfig::FromJson(asset->Data()));
    table->OnInit();
    SetCurrentLanguageConfig(table);
}

}  // namespace boottest
