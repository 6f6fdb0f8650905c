/*
 * Holds one process-wide map of configuration text and a second map of values already converted
 * from it. Lines and direct writes both end in Store::Put, which replaces the text and forgets
 * what was converted from the old one. Typed reads look in the converted map first, then fetch the
 * text, convert it and remember the result. The platform variants only change the key before
 * taking the same path. Clearing is registered with the engine's singleton resets, so entries do
 * not carry over to the next engine.
 */
#include "boot/config/ConfigHelper.h"

#include <any>
#include <map>
#include <typeindex>

#include "boot/config/ValueConversion.h"
#include "boot/settings/BootConfig.h"
#include "foundation/format/CompositeFormat.h"
#include "foundation/logger/Debuger.h"
#include "platform/engine/Application.h"
#include "platform/engine/Console.h"
#include "platform/engine/Exceptions.h"
#include "platform/engine/SingletonResets.h"
#include "platform/net/Address.h"

namespace {

struct Store {
    std::map<std::string, std::string, std::less<>> dict;
    // Keyed by key and type, so that one key read as two types keeps both and never mismatches.
    std::map<std::pair<std::string, std::type_index>, std::any, std::less<>> objectDict;

    // Writes to dict must go through here: a typed read trusts objectDict without comparing it
    // with the text, so a skipped drop would keep serving the old value.
    void Put(const std::string& key, std::string value) {
        dict[key] = std::move(value);
        DropCached(key);
    }

    // Compares only the key half of the pair, so the bool, int and other conversions of one key go
    // together.
    void DropCached(const std::string& key) {
        std::erase_if(objectDict, [&key](const auto& entry) { return entry.first.first == key; });
    }
};

// Built on first use, so it does not depend on the order in which static objects of different
// source files are initialised.
Store& TheStore() {
    static Store store;
    return store;
}

}  // namespace

// For "a = 1 # note" the text is cut to "a = 1", giving key "a" and value "1". Only the first "="
// splits, so "a=b=c" stores "b=c" under "a".
void ConfigHelper::SetLine(std::string_view line, bool cover) {
    std::string_view text = line;
    if (const auto hash = text.find('#'); hash != std::string_view::npos) {
        // Trimming after the cut means "a = # note" becomes "a =", which has nothing after the "="
        // and is ignored, unlike a bare "a = ".
        text = boot_config::detail::TrimWhiteSpace(text.substr(0, hash));
    }
    if (text.empty()) return;
    const auto equals = text.find('=');
    if (equals == std::string_view::npos) return;
    // A line needs a non-empty piece besides the key: "a=" is nothing, "a = " the empty value.
    const auto rest = text.substr(equals + 1);
    // A remainder made only of "=" counts as no piece, so "a==" is ignored while "a==b" stores
    // "=b".
    if (rest.find_first_not_of('=') == std::string_view::npos) return;
    const auto key = boot_config::detail::TrimWhiteSpace(text.substr(0, equals));
    if (key.empty()) return;
    auto& store = TheStore();
    const std::string keyText(key);
    if (!cover && store.dict.contains(keyText)) return;
    store.Put(keyText, std::string(boot_config::detail::TrimWhiteSpace(rest)));
}

void ConfigHelper::SetValue(const std::string& key, const std::string& value) {
    TheStore().Put(key, value);
}

std::string ConfigHelper::GetValue(const std::string& key, const std::string& defaultValue) {
    const auto& dict = TheStore().dict;
    const auto found = dict.find(key);
    return found == dict.end() ? defaultValue : found->second;
}

// Only successful conversions are cached. A missing, empty or unconvertible value is looked up and
// logged again at each read, and `result` then holds the default.
template <typename T>
bool ConfigHelper::GetValue(const std::string& key, T& result, T defaultValue, bool errorlog) {
    auto& store = TheStore();
    const auto cacheKey = std::make_pair(key, std::type_index(typeid(T)));
    if (const auto cached = store.objectDict.find(cacheKey); cached != store.objectDict.end()) {
        result = std::any_cast<T>(cached->second);
        return true;
    }
    // The empty default makes a missing key and a key stored with an empty value look the same
    // from here on.
    std::string text = GetValue(key, std::string());
    if (text.empty()) {
        if (errorlog) engine::Console::Warning("[本地配置] 不存在的配置 key=" + key);
        result = defaultValue;
        return false;
    }
    // Convert knows only the words "true" and "false", so the digits are rewritten first. The
    // match is exact: "01" is not rewritten and fails to convert.
    if constexpr (std::is_same_v<T, bool>) {
        if (text == "1") text = "true";
        if (text == "0") text = "false";
    }
    T converted{};
    std::string why;
    if (!boot_config::detail::Convert(text, converted, why)) {
        const engine::FormatError failure(why);
        Debuger::LogFatal(
            format::Format("配置解析错误：{0}\n{1}", text, engine::DescribeException(failure)));
        result = defaultValue;
        return false;
    }
    store.objectDict[cacheKey] = converted;
    result = converted;
    return true;
}

template bool ConfigHelper::GetValue<bool>(const std::string&, bool&, bool, bool);
template bool ConfigHelper::GetValue<int>(const std::string&, int&, int, bool);
template bool ConfigHelper::GetValue<std::int64_t>(const std::string&, std::int64_t&, std::int64_t,
                                                   bool);
template bool ConfigHelper::GetValue<double>(const std::string&, double&, double, bool);

bool ConfigHelper::GetBoolean(const std::string& key, bool defaultValue) {
    bool value = defaultValue;
    return GetValue<bool>(key, value, defaultValue, true) ? value : defaultValue;
}

int ConfigHelper::GetInteger(const std::string& key, int defaultValue) {
    int value = defaultValue;
    return GetValue<int>(key, value, defaultValue, true) ? value : defaultValue;
}

// With key "Verini", Android reads "AndroidVerini". The plain key is not tried as a fallback when
// the prefixed one is missing.
std::string ConfigHelper::GetKeyByPlatform(const std::string& key) {
    switch (engine::Application::Platform()) {
        case engine::AppPlatform::Android:
            return "Android" + key;
        case engine::AppPlatform::IOS:
            return "IOS" + key;
        case engine::AppPlatform::Windows:
            return "PC" + key;
        default:
            return key;
    }
}

std::string ConfigHelper::GetValueByPlatform(const std::string& key) {
    return GetValue(GetKeyByPlatform(key), "");
}

bool ConfigHelper::GetBooleanByPlatform(const std::string& key, bool defaultValue) {
    bool value = defaultValue;
    return GetValueByPlatform<bool>(key, value, defaultValue) ? value : defaultValue;
}

int ConfigHelper::GetIntegerByPlatform(const std::string& key, int defaultValue) {
    int value = defaultValue;
    return GetValueByPlatform<int>(key, value, defaultValue) ? value : defaultValue;
}

// Either key is enough, whatever the running platform. AndroidReview is read only when IOSReview
// is not true.
bool ConfigHelper::IsReview() {
    return GetBoolean("IOSReview", false) || GetBoolean("AndroidReview", false);
}

int ConfigHelper::GetVerini() {
    int value = DefaultVerini;
    return GetValue<int>("Verini", value, DefaultVerini, true) ? value : DefaultVerini;
}

std::string ConfigHelper::GetChecktimeUrl() {
    return GetValue("ChecktimeUrl", DefaultChecktimeUrl);
}

std::string ConfigHelper::GetHostServerIP() {
    std::string address = GetValue("HostServerIP", "");
    if (address.empty()) {
        const auto boot = CurrentBootConfig();
        address = boot ? boot->HostServerIP : std::string();
    }
    if (!address.ends_with('/')) address += '/';
    if (!net::IsAbsoluteAddress(address)) {
        throw engine::FormatError("Invalid URI: the host address \"" + address +
                                  "\" is not an absolute address");
    }
    return address;
}

// Both maps must be emptied together, because a typed read would otherwise still find its cached
// value for a key that is gone.
void ConfigHelper::Clear() {
    auto& store = TheStore();
    store.dict.clear();
    store.objectDict.clear();
}

bool ConfigHelper::ContainsKey(const std::string& key) {
    return TheStore().dict.contains(key);
}

std::vector<std::pair<std::string, std::string>> ConfigHelper::Entries() {
    const auto& dict = TheStore().dict;
    return {dict.begin(), dict.end()};
}

namespace {
// Put back as the process made it at the end of every engine.
const bool kResetWithEachEngine = engine::SingletonResets::Add(&ConfigHelper::Clear);
}  // namespace
