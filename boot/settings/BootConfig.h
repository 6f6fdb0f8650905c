#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "boot/settings/PlayModeType.h"
#include "foundation/analytics/LoginType.h"

enum class LanguageType : std::int32_t {
    LT_SimplifiedChinese = 0,
    LT_English = 1,
    LT_TraditionalChinese = 2,
};

enum class DataSaveMode : std::int32_t {
    StoredSettings = 0,
    Files = 1,
};

// The boot settings asset: set when the application is built, loaded at start, and changed in
// memory only (play mode from the configuration, language) for the rest of the process.
class BootConfig {
public:
    enum class SimulationType : std::int32_t {
        不模拟 = 0,
        模拟PC = 1,
        模拟Android = 2,
        模拟IOS = 3,
    };

    std::string HostServerIP;
    PlayModeType PlayMode = PlayModeType::Offline;
    bool AutoLogin = false;
    bool IsDebug = false;
    SimulationType simulationType = SimulationType::不模拟;
    ::LoginType LoginType = ::LoginType::TOURIST;
    ::LanguageType LanguageType = ::LanguageType::LT_SimplifiedChinese;
    DataSaveMode SaveMode = DataSaveMode::StoredSettings;

    void SetPackageName(const std::string& name);
    void SetHostServerIP(const std::string& ip);

    // LanguageType = `type` (no range check), then OnLanguageChanged().
    void SetLanguage(int type);
    void SetLanguage(::LanguageType type);
    // Stores LanguageType under "LanguageType", then sends "LanguageChanged" (no arguments) on the
    // event bus.
    void OnLanguageChanged();
    // English, whatever was stored before: every start shows the launcher in English.
    void LoadLanguage();
    // "ch", "en" or "tw" for the current language (CurrentBootConfig()'s, whichever object this is
    // called on); "en" for any other value, and while no boot settings are loaded.
    std::string GetLanguageAbbr() const;
    // "ch" for both Chinese languages, else "en"; also read from CurrentBootConfig().
    std::string GetDefaultLanguageAbbr() const;

    // Reads the asset's JSON form: an object with the field names above; enumerations as their
    // integer values; a missing field keeps its default. A field of the wrong JSON type raises
    // engine::FormatError naming the field.
    static BootConfig FromJson(const nlohmann::json& json);
};

// The boot settings the process runs with; null until they are loaded (the boot sequence sets them,
// tests set their own).
std::shared_ptr<BootConfig> CurrentBootConfig();
void SetCurrentBootConfig(std::shared_ptr<BootConfig> config);
