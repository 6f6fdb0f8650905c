#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "boot/settings/BootConfig.h"

// The language table: one row per text, in three languages, looked up by text id or by the
// simplified Chinese source text. Loaded from the built-in settings asset "LanguageConfig"; the
// indexes exist once OnInit has run. Lookups read the current language (the loaded boot settings')
// at the moment of the call. Main thread only.
class LanguageConfig {
public:
    static constexpr const char* ResourcePath = "LanguageConfig";

    struct LanguageValue {
        int Key = 0;
        std::string Chinese;
        std::string English;
        std::string Traditional;

        // Chinese for LT_SimplifiedChinese, Traditional for LT_TraditionalChinese, English for
        // any other value and while no boot settings are loaded.
        std::string GetStr() const;
    };

    std::vector<LanguageValue> languageConfig;
    std::unordered_map<int, LanguageValue> languageDict;
    std::unordered_map<std::string, LanguageValue> chineseKeyDict;

    // Fills both indexes in list order: a later row with the same Key or Chinese text replaces the
    // earlier one. The indexes are not emptied first.
    void OnInit();

    // The current-language text of the row, or "" when there is no such row (or OnInit has not
    // run).
    std::string GetStr(int id) const;
    std::string GetStr(const std::string& chineseKey) const;

    static void SaveCurrentLanguage(LanguageType languageType);
    // The stored "LanguageType", or GetSystemLanguage() when none is stored.
    static LanguageType LoadCurrentLanguage();
    static LanguageType GetSystemLanguage();

    // Reads the asset's JSON form: {"languageConfig": [{"Key": 2, "Chinese": "...", "English":
    // "...", "Traditional": "..."}, ...]}. A missing text, or null, is the empty text; a missing
    // list is an empty table. Anything else of the wrong type raises engine::FormatError naming
    // the row and field. The indexes are left empty.
    static LanguageConfig FromJson(const nlohmann::json& json);
};

// The language table the process runs with; null until it is loaded (the boot sequence sets it,
// tests set their own).
std::shared_ptr<LanguageConfig> CurrentLanguageConfig();
void SetCurrentLanguageConfig(std::shared_ptr<LanguageConfig> table);

// The current-language text from CurrentLanguageConfig(): "" while no table is loaded or when it
// has no such row.
std::string CurrentLanguageText(int id);
std::string CurrentLanguageText(const std::string& chineseKey);
