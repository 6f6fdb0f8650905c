// The boot sequence's own steps that need nothing beyond the boot object's settings: loading the
// boot settings and the language table, and taking the play mode from the configuration.

#include <memory>
#include <string>

#include "boot/boot/Boot.h"
#include "boot/config/ConfigHelper.h"
#include "boot/config/ValueConversion.h"
#include "boot/language/LanguageConfig.h"
#include "boot/settings/BootConfig.h"
#include "platform/engine/Console.h"
#include "platform/resources/Assets.h"
#include "platform/resources/Resources.h"
#include "platform/resources/SettingsAsset.h"

namespace {

constexpr const char* kBootConfigPath = "BootConfig";

}  // namespace

tasks::Task<bool> Boot::InitConfig() {
    {
        const engine::Ref<engine::SettingsAsset> asset =
            co_await engine::Resources::LoadAsync<engine::SettingsAsset>(kBootConfigPath);
        SetConfig(asset ? std::make_shared<BootConfig>(BootConfig::FromJson(asset->Data()))
                        : nullptr);
        engine::Console::SetEnabled(true);
    }
    if (!Config()) {
        engine::Console::Error(
            "[Boot] the boot settings \"BootConfig\" are missing from the application's "
            "resources; the boot sequence cannot go on.");
        co_return false;
    }
    {
        const engine::Ref<engine::SettingsAsset> asset =
            co_await engine::Resources::LoadAsync<engine::SettingsAsset>(
                ::LanguageConfig::ResourcePath);
        std::shared_ptr<::LanguageConfig> table;
        if (asset)
            table = std::make_shared<::LanguageConfig>(::LanguageConfig::FromJson(asset->Data()));
        SetLanguageConfig(table);
        if (table) table->OnInit();
        // Another step may have dropped the settings meanwhile; the language lives in them.
        if (const auto config = Config()) config->LoadLanguage();
    }
    co_return true;
}

void Boot::SetPlayMode() {
    const std::string text = ConfigHelper::GetValue("PlayMode", "");
    int mode = 0;
    std::string why;
    if (text.empty() || !boot_config::detail::Convert(text, mode, why)) return;
    if (const auto config = Config()) config->PlayMode = static_cast<PlayModeType>(mode);
}
