/*
 * Turns the built-in JSON asset into four lists of key and value pairs and feeds the one matching
 * the play mode into ConfigHelper. Each load call reads the asset, checks and parses the whole of
 * it, merges one list and drops the object again. No state is kept between calls. What is already
 * in the store wins, so the order of this merge relative to other sources decides the outcome.
 */
#include "boot/config/Configuration.h"

#include <nlohmann/json.hpp>
#include <system_error>

#include "boot/config/ConfigHelper.h"
#include "platform/engine/Application.h"
#include "platform/engine/Exceptions.h"
#include "platform/engine/JsonLimits.h"
#include "platform/resources/Assets.h"
#include "platform/resources/Resources.h"
#include "platform/resources/SettingsAsset.h"

namespace {

// Entries pass through the line parser, so its trimming, "#" comments and empty-value rule apply:
// Key "a" with Value "" forms "a=" and stores nothing. For a key listed twice, the first stored
// entry stays.
void Merge(const std::vector<Configuration::ConfigValue>& entries) {
    for (const auto& entry : entries) ConfigHelper::SetValue(entry.Key + "=" + entry.Value, false);
}

// An absent or null field yields an empty list, whereas another type raises an error. One bad
// entry rejects the whole list.
std::vector<Configuration::ConfigValue> ReadList(const nlohmann::json& json, const char* field) {
    std::vector<Configuration::ConfigValue> list;
    const auto found = json.find(field);
    if (found == json.end() || found->is_null()) return list;
    if (!found->is_array())
        throw engine::FormatError(std::string("Configuration: \"") + field + "\" is not a list");
    for (const auto& item : *found) {
        // Non-objects get end() for both lookups, and `valid` then fails on its first test before
        // an iterator is dereferenced.
        const auto key = item.is_object() ? item.find("Key") : item.end();
        const auto value = item.is_object() ? item.find("Value") : item.end();
        const bool valid = item.is_object() && key != item.end() && key->is_string() &&
                           (value == item.end() || value->is_string() || value->is_null());
        if (!valid) {
            throw engine::FormatError(
                std::string("Configuration: an entry of \"") + field +
                "\" is not {\"Key\": text, \"Value\": text}: " + engine::JsonPreview(item));
        }
        // A missing or null "Value" is accepted and becomes the empty text.
        const bool hasValue = value != item.end() && value->is_string();
        list.push_back(
            {key->get<std::string>(), hasValue ? value->get<std::string>() : std::string()});
    }
    return list;
}

}  // namespace

// All four lists are parsed whatever the play mode, so a malformed entry in an unused list also
// makes the load fail.
Configuration Configuration::FromJson(const nlohmann::json& json) {
    engine::RequireJsonDepth(json, "Configuration");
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

// When loading fails, the file's presence picks the error type: a regular file that is there but
// could not be loaded is a format problem, otherwise the resource counts as missing.
Configuration Configuration::Load() {
    std::string problem;
    const auto asset = engine::Resources::TryLoad<engine::SettingsAsset>("Configuration", &problem);
    if (!asset) {
        std::error_code ignored;
        // The error-code overload does not throw on a file system error, so the original load
        // problem is still the one reported.
        if (std::filesystem::is_regular_file(AssetFile(), ignored))
            throw engine::FormatError("Configuration: " + problem);
        throw engine::Exception(
            "Configuration: the built-in resource \"Configuration\" is missing (" + problem + ")");
    }
    return FromJson(asset->Data());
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
