#include "boot/settings/BootConfig.h"

#include <nlohmann/json.hpp>

#include "platform/engine/Exceptions.h"

namespace {

template <typename T>
void Read(const nlohmann::json& json, const char* name, T& field) {
    const auto found = json.find(name);
    if (found == json.end()) return;
    try {
        if constexpr (std::is_enum_v<T>) {
            field = static_cast<T>(found->template get<std::underlying_type_t<T>>());
        } else {
            field = found->template get<T>();
        }
    } catch (const nlohmann::json::exception&) {
        throw engine::FormatError(std::string("BootConfig: field \"") + name +
                                  "\" has the wrong type: " + found->dump());
    }
}

std::shared_ptr<BootConfig>& Slot() {
    static std::shared_ptr<BootConfig> current;
    return current;
}

}  // namespace

void BootConfig::SetPackageName(const std::string&) {}

void BootConfig::SetHostServerIP(const std::string& ip) {
    HostServerIP = ip;
}

BootConfig BootConfig::FromJson(const nlohmann::json& json) {
    if (!json.is_object())
        throw engine::FormatError("BootConfig: expected a JSON object, got " + json.dump());
    BootConfig config;
    Read(json, "HostServerIP", config.HostServerIP);
    Read(json, "PlayMode", config.PlayMode);
    Read(json, "AutoLogin", config.AutoLogin);
    Read(json, "IsDebug", config.IsDebug);
    Read(json, "simulationType", config.simulationType);
    Read(json, "LoginType", config.LoginType);
    Read(json, "LanguageType", config.LanguageType);
    Read(json, "SaveMode", config.SaveMode);
    return config;
}

std::shared_ptr<BootConfig> CurrentBootConfig() {
    return Slot();
}

void SetCurrentBootConfig(std::shared_ptr<BootConfig> config) {
    Slot() = std::move(config);
}
