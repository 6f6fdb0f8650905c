/*
 * Reads the running platform's versions and addresses out of the configuration store and compares
 * versions as integers. ParasConfig puts the server's text into the store; the getters look their
 * key up there on each call, most of them with a key built from the entry that Running picks.
 * ValidVersion passes both the installed and the allowed text through VersionToInt, whose
 * exceptions reach the caller unchanged.
 */
#include "boot/versiongate/ServerVersion.h"

#include <cstdint>
#include <limits>
#include <stdexcept>

#include "boot/config/ConfigHelper.h"
#include "platform/engine/Application.h"
#include "platform/engine/Exceptions.h"

namespace {

enum class Family { IOS, Android, Web, PC };

// What the server's configuration names after a platform family.
struct FamilyKeys {
    Family family;
    const char* prefix;  // of "<prefix>Version" and of "<prefix><package>Version"
    const char* urlKey;
};

// The entries are static, so the returned reference stays valid after the call. A platform the
// switch does not name gets the PC keys.
const FamilyKeys& Running() {
    static constexpr FamilyKeys ios{Family::IOS, "IOS", "IOSUrl"};
    static constexpr FamilyKeys android{Family::Android, "Android", "AndroidApkUrl"};
    static constexpr FamilyKeys web{Family::Web, "WebGL", "WebGLUrl"};
    static constexpr FamilyKeys pc{Family::PC, "PC", "PCUrl"};
    switch (engine::Application::Platform()) {
        case engine::AppPlatform::IOS:
            return ios;
        case engine::AppPlatform::Android:
            return android;
        case engine::AppPlatform::WebGL:
            return web;
        default:
            return pc;
    }
}

// A missing key converts like an empty text: it is an error, never silently version 0.
int AllowedOf(const char* key) {
    return ServerVersion::VersionToInt(ConfigHelper::GetValue(key, ""));
}

}  // namespace

// The text 1.2.3 becomes the digits 123 and then the number 123. A leading sign is accepted, so
// -1.0 gives -10.
int ServerVersion::VersionToInt(std::string_view text) {
    std::string digits;
    for (char c : text)
        if (c != '.') digits.push_back(c);
    std::size_t i = 0;
    bool negative = false;
    if (!digits.empty() && (digits[0] == '-' || digits[0] == '+')) {
        negative = digits[0] == '-';
        i = 1;
    }
    // Nothing is left to parse for an empty text, for dots alone or for a lone sign.
    if (i == digits.size())
        throw engine::FormatError("版本号格式错误: \"" + std::string(text) + "\"");
    std::int64_t value = 0;
    // One above the largest int, so that the digits of -2147483648 get through the loop; the check
    // after the loop then refuses 2147483648 without a minus.
    constexpr std::int64_t limit = static_cast<std::int64_t>(std::numeric_limits<int>::max()) + 1;
    for (; i < digits.size(); ++i) {
        const char c = digits[i];
        if (c < '0' || c > '9')
            throw engine::FormatError("版本号格式错误: \"" + std::string(text) + "\"");
        value = value * 10 + (c - '0');
        // Checking after every digit keeps the 64-bit value from overflowing: it is at most
        // 2147483648 before a step, so at most 21474836489 after it.
        if (value > limit)
            throw std::overflow_error("版本号超出范围: \"" + std::string(text) + "\"");
    }
    if (negative) value = -value;
    if (value > std::numeric_limits<int>::max() || value < std::numeric_limits<int>::min())
        throw std::overflow_error("版本号超出范围: \"" + std::string(text) + "\"");
    return static_cast<int>(value);
}

void ServerVersion::ParasConfig(std::string_view text) const {
    std::size_t start = 0;
    // The text A=1, newline, B=2 has seven characters and gives lines at 0 and 4; the start then
    // becomes 8 and ends the loop. A text that ends in a newline yields one last empty line, which
    // is skipped because it has no equals sign.
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view line = text.substr(start, end - start);
        if (line.find('=') != std::string_view::npos) ConfigHelper::SetValue(line, false);
        start = end + 1;
    }
}

std::string ServerVersion::VersionKey() {
    return std::string(Running().prefix) + "Version";
}

std::string ServerVersion::UrlKey() {
    return Running().urlKey;
}

std::string ServerVersion::ResPrefix() {
    return Running().prefix;
}

bool ServerVersion::ValidVersion() const {
    const int current = GetCurrentVersion();
    const int allowed = VersionToInt(GetValidVersionStr());
    return current >= allowed;
}

std::string ServerVersion::GetValidVersionStr() const {
    return ConfigHelper::GetValue(VersionKey(), "");
}

int ServerVersion::GetValidVersion() const {
    switch (Running().family) {
        case Family::IOS:
            return GetValidIOSVersion();
        case Family::Android:
            return GetValidAndroidVersion();
        default:
            return GetValidPCVersion();
    }
}

std::string ServerVersion::GetAppUrl() const {
    return ConfigHelper::GetValue(UrlKey(), "");
}

std::string ServerVersion::GetResVersion(const std::string& package) const {
    // For a package named Main on Android the key is AndroidMainVersion.
    return ConfigHelper::GetValue(ResPrefix() + package + "Version", "");
}

int ServerVersion::GetCurrentVersion() {
    return VersionToInt(engine::Application::Version());
}
// This reader and the three below use a fixed key whatever platform is running, and raise an error
// when the key is absent.
int ServerVersion::GetValidIOSVersion() {
    return AllowedOf("IOSVersion");
}
int ServerVersion::GetValidAndroidVersion() {
    return AllowedOf("AndroidVersion");
}
int ServerVersion::GetWebVersion() {
    return AllowedOf("WebGLVersion");
}
int ServerVersion::GetValidPCVersion() {
    return AllowedOf("PCVersion");
}
bool ServerVersion::ValidIOSVersion() {
    return GetCurrentVersion() >= GetValidIOSVersion();
}
bool ServerVersion::ValidAndroidVersion() {
    return GetCurrentVersion() >= GetValidAndroidVersion();
}
bool ServerVersion::ValidWebVersion() {
    return GetCurrentVersion() >= GetWebVersion();
}
bool ServerVersion::ValidPCVersion() {
    return GetCurrentVersion() >= GetValidPCVersion();
}
