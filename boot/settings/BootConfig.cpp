/*
 * Turns the settings JSON into a BootConfig and holds the one the process currently uses. FromJson
 * checks nesting depth and shape, then reads field by field into an object that starts with the
 * defaults, so an error leaves the current settings untouched. Installing the result is a separate
 * call to SetCurrentBootConfig.
 */
#include "boot/settings/BootConfig.h"

#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>

#include "platform/engine/Exceptions.h"
#include "platform/engine/JsonLimits.h"

namespace {

// T is deduced from the field, so the field's declared type decides which JSON types are accepted.
// An absent name returns before any write.
template <typename T>
void Read(const nlohmann::json& json, const char* name, T& field) {
    const auto found = json.find(name);
    if (found == json.end()) return;
    const auto wrongType = [&] {
        return engine::FormatError(std::string("BootConfig: field \"") + name +
                                   "\" has the wrong type: " + engine::JsonPreview(*found));
    };
    try {
        if constexpr (std::is_enum_v<T>) {
            // Stored as a 32-bit integer: a fraction, a truth value or a number out of range would
            // otherwise be cut or wrapped into some member without a word.
            using Int = std::underlying_type_t<T>;
            if (!found->is_number_integer()) throw wrongType();
            // The library parses non-negative integers as unsigned, so those are held against the
            // upper bound and negative ones against the lower. For a 32-bit enumeration 2147483648
            // is refused, while 7 passes even if no member has that value.
            const bool fits =
                found->is_number_unsigned()
                    ? found->template get<std::uint64_t>() <=
                          static_cast<std::uint64_t>(std::numeric_limits<Int>::max())
                    : found->template get<std::int64_t>() >= std::numeric_limits<Int>::min();
            if (!fits) throw wrongType();
            field = static_cast<T>(found->template get<Int>());
        } else {
            field = found->template get<T>();
        }
    } catch (const nlohmann::json::exception&) {
        // Text and truth values rely on the library's own type error, replaced here by one that
        // names the field.
        throw wrongType();
    }
}

// A function-local static is built on first use, so it is ready even for a caller that runs during
// static initialisation.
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
    engine::RequireJsonDepth(json, "BootConfig");
    if (!json.is_object())
        throw engine::FormatError("BootConfig: expected a JSON object, got " +
                                  engine::JsonPreview(json));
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

// Replaces the pointer, not the object: a caller still holding the earlier settings keeps them
// alive and unchanged.
void SetCurrentBootConfig(std::shared_ptr<BootConfig> config) {
    Slot() = std::move(config);
}
