#pragma once

#include <string>
#include <string_view>

// The server's configuration as merged into the configuration store, read per running platform.
// Holds no state: an object exists once the server's "config.txt" was fetched and merged, and
// every read looks at the store at the time of the call. Main thread only.
class ServerVersion {
public:
    ServerVersion() = default;

    // Merges "key=value" lines (split at "\n") into the store without replacing keys already set,
    // so the local "GameConfig.ini" wins over the server.
    void ParasConfig(std::string_view text) const;

    // Installed version >= the running platform's allowed version, both as integers (VersionToInt).
    // Raises engine::FormatError / std::overflow_error when either text does not convert.
    bool ValidVersion() const;
    // The running platform's allowed-version value as written; "" when absent.
    std::string GetValidVersionStr() const;
    // The allowed version as an integer from IOSVersion, AndroidVersion, or PCVersion on every
    // other platform (the web player included).
    int GetValidVersion() const;
    // The running platform's download address; "" when absent.
    std::string GetAppUrl() const;
    // The value of <platform prefix><package>Version; "" when absent.
    std::string GetResVersion(const std::string& package) const;

    // The configuration keys of the running platform.
    static std::string VersionKey();
    static std::string UrlKey();
    static std::string ResPrefix();

    // Drops every "." and parses the rest as a signed 32-bit decimal integer. Raises
    // engine::FormatError for anything else (empty, letters, spaces inside) and
    // std::overflow_error when it does not fit.
    static int VersionToInt(std::string_view text);

private:
    static int GetCurrentVersion();
    static int GetValidIOSVersion();
    static int GetValidAndroidVersion();
    static int GetWebVersion();
    static int GetValidPCVersion();
    static bool ValidIOSVersion();
    static bool ValidAndroidVersion();
    static bool ValidWebVersion();
    static bool ValidPCVersion();
};
