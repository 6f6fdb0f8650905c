/*
 * Resolves a host name through getaddrinfo and turns the resulting list into distinct address
 * texts. The system's list is owned by a smart pointer, so it is freed on return and on a throw
 * alike.
 */
#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <algorithm>
#include <memory>

#include "platform/device/HostResolver.h"

namespace device {
namespace {

struct AddrInfoFree {
    void operator()(addrinfo* list) const noexcept { freeaddrinfo(list); }
};

// Gives an empty string for a family other than IPv4 and IPv6, which Resolve then skips. The
// buffer has the IPv6 size, which is also enough for IPv4.
std::string AddressText(const addrinfo& entry) {
    char text[INET6_ADDRSTRLEN] = {};
    const void* raw = nullptr;
    if (entry.ai_family == AF_INET)
        raw = &reinterpret_cast<const sockaddr_in*>(entry.ai_addr)->sin_addr;
    else if (entry.ai_family == AF_INET6)
        raw = &reinterpret_cast<const sockaddr_in6*>(entry.ai_addr)->sin6_addr;
    if (raw == nullptr || inet_ntop(entry.ai_family, raw, text, sizeof text) == nullptr) return {};
    return text;
}

}  // namespace

std::vector<std::string> SystemHostResolver::Resolve(std::string_view host) {
    if (host.empty()) throw ResolveError("Cannot resolve an empty host name");
    // The C call below stops at the first NUL, so it would look up a shorter name than the one
    // given.
    if (host.find('\0') != std::string_view::npos)
        throw ResolveError("Cannot resolve a host name that contains a NUL character");

    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    // One socket type, so that each address is listed once rather than once per type.
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* raw = nullptr;
    // A string_view need not end in a NUL, so the name is copied.
    const std::string name(host);
    const int status = getaddrinfo(name.c_str(), nullptr, &hints, &raw);
    std::unique_ptr<addrinfo, AddrInfoFree> list(raw);
    if (status != 0)
        throw ResolveError("Cannot resolve host '" + name + "': " + gai_strerror(status));

    std::vector<std::string> addresses;
    for (const addrinfo* entry = list.get(); entry != nullptr; entry = entry->ai_next) {
        std::string text = AddressText(*entry);
        if (text.empty()) continue;
        if (std::find(addresses.begin(), addresses.end(), text) == addresses.end())
            addresses.push_back(std::move(text));
    }
    return addresses;
}

}  // namespace device
