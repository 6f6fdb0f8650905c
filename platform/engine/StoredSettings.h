#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace engine {

inline constexpr const char* kStoredSettingsFileName = "stored_settings.json";

// Key/value settings kept as one JSON object in a file. Values are ints, floats or strings; a read
// of a missing key, or of a key stored as another type, returns the default. Changes stay in memory
// until Save(), which writes a temporary file beside the target and renames it over, so a crash
// mid-write leaves the old file intact. A file that is unreadable or not a JSON object gets one
// error line and the settings start empty. Main thread only.
class SettingsFile {
public:
    explicit SettingsFile(std::filesystem::path path);
    ~SettingsFile();

    const std::filesystem::path& Path() const { return path_; }

    int GetInt(std::string_view key, int defaultValue = 0) const;
    float GetFloat(std::string_view key, float defaultValue = 0.0f) const;
    std::string GetString(std::string_view key, std::string_view defaultValue = {}) const;
    void SetInt(std::string_view key, int value);
    // Non-finite values cannot be written as JSON and are refused with an error line.
    void SetFloat(std::string_view key, float value);
    void SetString(std::string_view key, std::string_view value);
    bool HasKey(std::string_view key) const;
    void DeleteKey(std::string_view key);
    void DeleteAll();
    // Writes when anything changed since the last save or load; false (with an error line) on
    // failure.
    bool Save();
    bool Dirty() const { return dirty_; }

private:
    void Load();

    std::filesystem::path path_;
    std::unique_ptr<nlohmann::json> values_;  // a JSON object
    bool dirty_ = false;
};

// The running engine's settings file, in its persistent data folder (without an engine, a file in
// the no-engine state: Engine::StateOrFallback). The engine saves it when it shuts down.
class StoredSettings {
public:
    static int GetInt(std::string_view key, int defaultValue = 0);
    static float GetFloat(std::string_view key, float defaultValue = 0.0f);
    static std::string GetString(std::string_view key, std::string_view defaultValue = {});
    static void SetInt(std::string_view key, int value);
    static void SetFloat(std::string_view key, float value);
    static void SetString(std::string_view key, std::string_view value);
    static bool HasKey(std::string_view key);
    static void DeleteKey(std::string_view key);
    static void DeleteAll();
    static bool Save();

    static SettingsFile& File();
};

}  // namespace engine
