#pragma once

#include <concepts>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The process-wide configuration store: string keys (compared exactly) to string values, with typed
// reads that cache their converted value per key and type. Filled from "GameConfig.ini", the
// server's "config.txt" and the configuration asset, in that order of precedence. Main thread only.
//
// Typed reads support bool, int, std::int64_t and double. A write to a key (either SetValue) drops
// that key's cached values, so the next typed read sees the new text.
class ConfigHelper {
public:
    ConfigHelper() = delete;

    // One "key=value" line. A "#" starts a comment; the key is the text before the first "=", the
    // value everything after it, both trimmed. Lines without a key or without a non-empty piece
    // after the "=" are ignored ("a=" and "=a" store nothing, "a = " stores the empty value). With
    // `cover` false an existing key keeps its value.
    template <std::same_as<bool> Cover>
    static void SetValue(std::string_view line, Cover cover) {
        SetLine(line, cover);
    }
    // Stores `value` exactly as given under `key`, always overwriting.
    static void SetValue(const std::string& key, const std::string& value);

    // The raw value when the key is present (also when empty), else `defaultValue`.
    static std::string GetValue(const std::string& key, const std::string& defaultValue);

    // The typed read: true with the converted value; false with `defaultValue` when the key is
    // missing or empty (a warning line when `errorlog`) or its text does not convert (a fatal
    // logger line).
    template <typename T>
    static bool GetValue(const std::string& key, T& result, T defaultValue, bool errorlog);

    static bool GetBoolean(const std::string& key, bool defaultValue);
    static int GetInteger(const std::string& key, int defaultValue);

    // "Android", "IOS" or "PC" + key on those players; the key itself everywhere else.
    static std::string GetKeyByPlatform(const std::string& key);
    static std::string GetValueByPlatform(const std::string& key);
    template <typename T>
    static bool GetValueByPlatform(const std::string& key, T& value, T defaultValue) {
        return GetValue<T>(GetKeyByPlatform(key), value, defaultValue, true);
    }
    static bool GetBooleanByPlatform(const std::string& key, bool defaultValue);
    static int GetIntegerByPlatform(const std::string& key, int defaultValue);

    static bool IsReview();
    static int GetVerini();
    static std::string GetChecktimeUrl();

    // "HostServerIP", or the boot settings' address when that is missing or empty, ending in "/".
    // Raises engine::FormatError when the result is not an absolute address (scheme://host...).
    static std::string GetHostServerIP();

    // Empties the values and the typed cache; every engine's end does (engine::SingletonResets).
    static void Clear();

    static bool ContainsKey(const std::string& key);
    // Every entry, ordered by key.
    static std::vector<std::pair<std::string, std::string>> Entries();

    // The default of GetChecktimeUrl; a setting of the deployment.
    static inline std::string DefaultChecktimeUrl = "https://time.example.org/checktime";
    static constexpr int DefaultVerini = 20211101;

private:
    static void SetLine(std::string_view line, bool cover);
};

extern template bool ConfigHelper::GetValue<bool>(const std::string&, bool&, bool, bool);
extern template bool ConfigHelper::GetValue<int>(const std::string&, int&, int, bool);
extern template bool ConfigHelper::GetValue<std::int64_t>(const std::string&, std::int64_t&,
                                                          std::int64_t, bool);
extern template bool ConfigHelper::GetValue<double>(const std::string&, double&, double, bool);
