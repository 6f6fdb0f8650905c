/*
 * Turns the JSON language table into rows and answers text lookups in the current language.
 * FromJson checks the shape and fills the list alone; OnInit must then build the two indexes
 * before a lookup can find anything. One shared slot holds the table in use, and the
 * CurrentLanguageText functions read it. The language is picked at each lookup from the boot
 * settings, so a change there shows in the next lookup without new indexes.
 */
#include "boot/language/LanguageConfig.h"

#include <nlohmann/json.hpp>

#include "boot/settings/LanguageChoice.h"
#include "platform/engine/Exceptions.h"
#include "platform/engine/JsonLimits.h"

namespace {

std::shared_ptr<LanguageConfig>& Slot() {
    static std::shared_ptr<LanguageConfig> current;
    return current;
}

// The row is the zero-based position in the list, not the row's Key: Where(3, "English") gives:
// LanguageConfig: row 3 field "English".
std::string Where(std::size_t row, const char* field) {
    return "LanguageConfig: row " + std::to_string(row) + " field \"" + field + "\"";
}

std::string ReadText(const nlohmann::json& row, std::size_t index, const char* field) {
    const auto found = row.find(field);
    if (found == row.end() || found->is_null()) return {};
    if (!found->is_string())
        throw engine::FormatError(Where(index, field) +
                                  " is not a text: " + engine::JsonPreview(*found));
    return found->get<std::string>();
}

int ReadKey(const nlohmann::json& row, std::size_t index) {
    const auto found = row.find("Key");
    // Rows without a Key all get id 0, so the last of them is the one languageDict keeps. A Key
    // that is present but null is an error, unlike a null text.
    if (found == row.end()) return 0;
    // Only exact 32-bit integers: a fraction or an out-of-range id would otherwise be cut into
    // another row's id.
    const bool fits = found->is_number_integer() &&
                      (found->is_number_unsigned()
                           ? found->get<std::uint64_t>() <=
                                 static_cast<std::uint64_t>(std::numeric_limits<int>::max())
                           : found->get<std::int64_t>() >= std::numeric_limits<int>::min() &&
                                 found->get<std::int64_t>() <= std::numeric_limits<int>::max());
    // 2147483648 is held as unsigned and fails against the int maximum, -1 is held as signed and
    // passes, and 2.0 fails because it is not an integer type. The unsigned case needs its own
    // comparison: read as signed, 18446744073709551615 would become -1 and pass.
    if (!fits)
        throw engine::FormatError(Where(index, "Key") +
                                  " is not a 32-bit integer: " + engine::JsonPreview(*found));
    return found->get<int>();
}

}  // namespace

std::string LanguageConfig::LanguageValue::GetStr() const {
    const auto boot = CurrentBootConfig();
    const auto language = boot ? boot->LanguageType : LanguageType::LT_English;
    switch (language) {
        case LanguageType::LT_SimplifiedChinese:
            return Chinese;
        case LanguageType::LT_TraditionalChinese:
            return Traditional;
        default:
            return English;
    }
}

void LanguageConfig::OnInit() {
    for (const LanguageValue& row : languageConfig) {
        // Both indexes hold their own copies of the row, so a later edit of languageConfig has no
        // effect on lookups until OnInit runs again.
        languageDict.insert_or_assign(row.Key, row);
        chineseKeyDict.insert_or_assign(row.Chinese, row);
    }
}

std::string LanguageConfig::GetStr(int id) const {
    const auto found = languageDict.find(id);
    return found == languageDict.end() ? std::string() : found->second.GetStr();
}

std::string LanguageConfig::GetStr(const std::string& chineseKey) const {
    const auto found = chineseKeyDict.find(chineseKey);
    return found == chineseKeyDict.end() ? std::string() : found->second.GetStr();
}

void LanguageConfig::SaveCurrentLanguage(LanguageType languageType) {
    boot_settings::detail::Save(languageType);
}

LanguageType LanguageConfig::LoadCurrentLanguage() {
    return boot_settings::detail::Load();
}

LanguageType LanguageConfig::GetSystemLanguage() {
    return boot_settings::detail::FromSystem();
}

LanguageConfig LanguageConfig::FromJson(const nlohmann::json& json) {
    engine::RequireJsonDepth(json, "LanguageConfig");
    if (!json.is_object())
        throw engine::FormatError("LanguageConfig: expected a JSON object, got " +
                                  engine::JsonPreview(json));
    LanguageConfig table;
    const auto rows = json.find("languageConfig");
    if (rows == json.end() || rows->is_null()) return table;
    if (!rows->is_array())
        throw engine::FormatError("LanguageConfig: \"languageConfig\" is not a list: " +
                                  engine::JsonPreview(*rows));
    table.languageConfig.reserve(rows->size());
    for (std::size_t i = 0; i < rows->size(); ++i) {
        const nlohmann::json& row = (*rows)[i];
        if (!row.is_object())
            throw engine::FormatError("LanguageConfig: row " + std::to_string(i) +
                                      " is not an object: " + engine::JsonPreview(row));
        // Braced values are evaluated from left to right and fill LanguageValue's members by
        // position. The order here must therefore follow the struct, and a row with several bad
        // fields is reported for the first of them.
        table.languageConfig.push_back({ReadKey(row, i), ReadText(row, i, "Chinese"),
                                        ReadText(row, i, "English"),
                                        ReadText(row, i, "Traditional")});
    }
    return table;
}

std::shared_ptr<LanguageConfig> CurrentLanguageConfig() {
    return Slot();
}

void SetCurrentLanguageConfig(std::shared_ptr<LanguageConfig> table) {
    Slot() = std::move(table);
}

std::string CurrentLanguageText(int id) {
    // A copy of the shared pointer, which keeps this table alive until the text has been copied
    // out, even if the slot is given another one.
    const auto table = Slot();
    return table ? table->GetStr(id) : std::string();
}

std::string CurrentLanguageText(const std::string& chineseKey) {
    const auto table = Slot();
    return table ? table->GetStr(chineseKey) : std::string();
}
