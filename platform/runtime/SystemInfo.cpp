/*
 * Fills one SystemInfo from uname and small system text files, reading them afresh on each call.
 * Sources that cannot be read give empty text or zero, and some fields then fall back to a second
 * source.
 */
#include "platform/runtime/SystemInfo.h"

#include <sys/utsname.h>

#include <fstream>
#include <sstream>
#include <string>
#include <thread>

namespace engine {

namespace {

std::string FirstLine(const char* path) {
    std::ifstream file(path);
    std::string line;
    std::getline(file, line);
    return line;
}

// The value after "key" and its separator in a "key: value" or "key=value" file; "" when missing.
std::string Value(const char* path, const std::string& key, char separator) {
    std::ifstream file(path);
    std::string line;
    while (std::getline(file, line)) {
        if (line.rfind(key, 0) != 0) continue;
        const std::size_t at = line.find(separator, key.size());
        if (at == std::string::npos) continue;
        // For key "model" and the line "model name : X", the separator is at 11 but the first
        // non-blank after the key is at 6, so the line is passed over.
        if (line.find_first_not_of(" \t", key.size()) != at) continue;  // a longer key
        std::string v = line.substr(at + 1);
        // When only blanks and quotes are left, the search gives npos and the erase empties the
        // string.
        v.erase(0, v.find_first_not_of(" \t\""));
        while (!v.empty() && (v.back() == '"' || v.back() == ' ')) v.pop_back();
        return v;
    }
    return {};
}

}  // namespace

SystemInfo SystemInfo::Read() {
    SystemInfo info;
    struct utsname names {};
    const bool haveNames = uname(&names) == 0;
    std::string release = Value("/etc/os-release", "PRETTY_NAME", '=');
    if (release.empty()) release = Value("/usr/lib/os-release", "PRETTY_NAME", '=');
    if (haveNames)
        info.operatingSystem = (release.empty() ? std::string() : release + " ") + "(" +
                               names.sysname + " " + names.release + ")";
    else
        info.operatingSystem = release;

    std::istringstream total(Value("/proc/meminfo", "MemTotal", ':'));
    std::int64_t kilobytes = 0;
    // Extraction stops at the blank before the unit: "16384000 kB" gives 16384000, then 16000 MB.
    // Empty text leaves 0.
    total >> kilobytes;
    info.systemMemoryMB = kilobytes / 1024;

    info.processorType = Value("/proc/cpuinfo", "model name", ':');
    // Some architectures have no "model name" line; the machine name from uname, such as
    // "aarch64", is used then.
    if (info.processorType.empty() && haveNames) info.processorType = names.machine;
    // May be 0, which the standard library returns when the count is unknown.
    info.processorCount = static_cast<int>(std::thread::hardware_concurrency());

    info.deviceModel = FirstLine("/sys/devices/virtual/dmi/id/product_name");
    if (info.deviceModel.empty() && haveNames) info.deviceModel = names.machine;
    if (haveNames) info.deviceName = names.nodename;
    info.deviceUniqueIdentifier = FirstLine("/etc/machine-id");
    return info;
}

}  // namespace engine
