/*
 * Builds download addresses from a host string and a checked file name. Both public methods go
 * through Join, which throws with the reason Problem gives, or joins the two when that reason is
 * empty; they differ only in the host they pass.
 */
#include "boot/packages/services/RemoteServices.h"

#include <string_view>
#include <utility>

#include "platform/engine/Exceptions.h"
#include "platform/engine/PathParts.h"

namespace {

std::string Problem(std::string_view name) {
    if (name.empty()) return "it is empty";
    for (const char c : name) {
        // Where plain char is signed, bytes from 0x80 up, as in UTF-8 names, would be negative and
        // wrongly count as below 0x20.
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7F) return "it holds a control character";
        if (c == '\\') return "it holds a backslash";
        if (c == '?' || c == '#') return "it holds '?' or '#'";
    }
    if (engine::FindPathPartFault(name) != engine::PathPartFault::None)
        return "it has an empty, \".\" or \"..\" part";
    return "";
}

std::string Join(const std::string& host, const std::string& fileName) {
    if (const std::string why = Problem(fileName); !why.empty())
        throw engine::ArgumentError("RemoteServices: the file name \"" + fileName +
                                    "\" is refused: " + why);
    // The host is used as given: "host/v1" and "a/b.bundle" give "host/v1/a/b.bundle".
    return host + "/" + fileName;
}

}  // namespace

RemoteServices::RemoteServices(std::string defaultHostServer, std::string fallbackHostServer)
    : _defaultHostServer(std::move(defaultHostServer)),
      _fallbackHostServer(std::move(fallbackHostServer)) {}

std::string RemoteServices::GetMainUrl(const std::string& fileName) {
    return Join(_defaultHostServer, fileName);
}

std::string RemoteServices::GetFallbackUrl(const std::string& fileName) {
    return Join(_fallbackHostServer, fileName);
}
