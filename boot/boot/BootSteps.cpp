// The boot sequence's own steps that need nothing beyond the boot object's settings: loading the
// boot settings and the language table, and taking the play mode from the configuration.

#include <cerrno>
#include <cstdlib>
#include <limits>
#include <memory>
#include <string>

#include "boot/boot/Boot.h"
#include "boot/config/ConfigHelper.h"
#include "boot/language/LanguageConfig.h"
#include "boot/settings/BootConfig.h"
#include "platform/engine/Console.h"
#include "platform/resources/Assets.h"
#include "platform/resources/Resources.h"

namespace {

constexpr const char* kBootConfigPath = "BootConfig";

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

// A decimal 32-bit integer with an optional sign and blanks around it; nothing else.
bool ParseInt32(const std::string& text, int& out) {
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && IsBlank(text[begin])) ++begin;
    while (end > begin && IsBlank(text[end - 1])) --end;
    std::size_t digits = begin;
    if (digits < end && (text[digits] == '+' || text[digits] == '-')) ++digits;
    if (digits == end) return false;
    for (std::size_t i = digits; i < end; ++i)
        if (text[i] < '0' || text[i] > '9') return false;
    long long value = 0;
    for (std::size_t i = digits; i < end; ++i) {
        value = value * 10 + (text[i] - '0');
        if (value > static_cast<long long>(std::numeric_limits<int>::max()) + 1) return false;
    }
    if (text[begin] == '-') value = -value;
    if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max())
        return false;
    out = static_cast<int>(value);
    return true;
}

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
    if (text.empty() || !ParseInt32(text, mode)) return;
    if (const auto config = Config()) config->PlayMode = static_cast<PlayModeType>(mode);
}
