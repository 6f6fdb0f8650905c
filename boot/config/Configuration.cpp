#include "boot/config/Configuration.h"

#include <fstream>
#include <nlohmann/json.hpp>

#include "boot/config/ConfigHelper.h"
#include "platform/engine/Application.h"
#include "platform/engine/Exceptions.h"

namespace {

void Merge(const std::vector<Configuration::ConfigValue>& entries) {
    for (const auto& entry : entries) ConfigHelper::SetValue(entry.Key + "=" + entry.Value, false);
}

std::vector<Configuration::ConfigValue> ReadList(const nlohmann::json& json, const char* field) {
    std::vector<Configuration::ConfigValue> list;
    const auto found = json.find(field);
    if (found == json.end() || found->is_null()) return list;
    if (!found->is_array())
        throw engine::FormatError(std::string("Configuration: \"") + field + "\" is not a list");
    for (const auto& item : *found) {
        const auto key = item.is_object() ? item.find("Key") : item.end();
        const auto value = item.is_object() ? item.find("Value") : item.end();
        const bool valid = item.is_object() && key != item.end() && key->is_string() &&
                           (value == item.end() || value->is_string() || value->is_null());
        if (!valid) {
            throw engine::FormatError(std::string("Configuration: an entry of \"") + field +
                                      "\" is not {\"Key\": text, \"Value\": text}: " + item.dump());
        }
        const bool hasValue = value != item.end() && value->is_string();
        list.push_back(
            {key->get<std::string>(), hasValue ? value->get<std::string>() : std::string()});
    }
    return list;
}

}  // namespace

Configuration Configuration::FromJson(const nlohmann::json& json) {
    if (!json.is_object()) throw engine::FormatError("Configuration: expected a JSON object");
    Configuration configuration;
    configuration.editorConfig = ReadList(json, "editorConfig");
    configuration.offlineConfig = ReadList(json, "offlineConfig");
    configuration.hostConfig = ReadList(json, "hostConfig");
    configuration.webHostConfig = ReadList(json, "webHostConfig");
    return configuration;
}

std::filesystem::path Configuration::AssetFile() {
    return engine::Application::ResourcesPath() / "Configuration.json";
}

Configuration Configuration::Load() {
    const auto file = AssetFile();
    std::ifstream in(file, std::ios::binary);
    if (!in)
        throw engine::Exception(
            "Configuration: the built-in resource \"Configuration\" is missing (" + file.string() +
            ")");
    nlohmann::json json;
    try {
        json = nlohmann::json::parse(in);
    } catch (const nlohmann::json::exception& error) {
        throw engine::FormatError("Configuration: " + file.string() +
                                  " is not valid JSON: " + error.what());
    }
    return FromJson(json);
}

void Configuration::LoadConfigurationByPlatform(PlayModeType mode) {
    switch (mode) {
        case PlayModeType::Offline:
            LoadOfflineConfig();
            break;
        case PlayModeType::HostPlay:
            LoadHostPlayConfig();
            break;
        case PlayModeType::WebPlay:
            LoadWebPlayConfig();
            break;
        default:
            break;
    }
}

void Configuration::LoadOfflineConfig() {
    Load().ParasOfflineConfig();
}
void Configuration::LoadHostPlayConfig() {
    Load().ParasHostPlayConfig();
}
void Configuration::LoadWebPlayConfig() {
    Load().ParasWebPlayConfig();
}

void Configuration::ParasOfflineConfig() const {
    Merge(offlineConfig);
}
void Configuration::ParasHostPlayConfig() const {
    Merge(hostConfig);
}
void Configuration::ParasWebPlayConfig() const {
    Merge(webHostConfig);
}
