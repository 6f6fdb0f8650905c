#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "boot/settings/PlayModeType.h"

// The settings asset "Configuration": configuration entries per play mode, set when the application
// is built. Its entries fill the store only where a key is not yet present, so they lose to
// "GameConfig.ini" and to the server's text.
class Configuration {
public:
    struct ConfigValue {
        std::string Key;
        std::string Value;
    };

    std::vector<ConfigValue> editorConfig;  // nothing reads it
    std::vector<ConfigValue> offlineConfig;
    std::vector<ConfigValue> hostConfig;
    std::vector<ConfigValue> webHostConfig;

    // Offline, HostPlay and WebPlay load the asset and merge their list; any other mode does
    // nothing. A missing or malformed asset raises engine::Exception (engine::FormatError when
    // malformed).
    static void LoadConfigurationByPlatform(PlayModeType mode);
    static void LoadOfflineConfig();
    static void LoadHostPlayConfig();
    static void LoadWebPlayConfig();

    // Each entry of the list, in order, as the line Key "=" Value with `cover` false.
    void ParasOfflineConfig() const;
    void ParasHostPlayConfig() const;
    void ParasWebPlayConfig() const;

    // The asset as the built-in resources hold it: a JSON object with the four lists by field name,
    // each a list of {"Key": ..., "Value": ...}; a missing list is empty.
    static Configuration FromJson(const nlohmann::json& json);

    // Loads the built-in resource "Configuration" (<resources folder>/Configuration.json) through
    // the engine's resources, which refuse a file that leads outside the resources folder.
    static Configuration Load();
    static std::filesystem::path AssetFile();
};
