/*
 * Checks the shape of an address by cutting views out of it: the scheme first, then the authority,
 * from which user part, port and host are split. Nothing is copied, decoded or looked up, so a
 * true result says nothing about whether the host exists.
 */
#include "platform/net/Address.h"

namespace net {
namespace {

bool IsSchemeChar(char c, bool first) {
    const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    if (first) return letter;
    return letter || (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
}

// Digits only, at most 65535; an empty port is the scheme's default.
bool IsPort(std::string_view port) {
    unsigned long number = 0;
    for (const char c : port) {
        if (c < '0' || c > '9') return false;
        number = number * 10 + static_cast<unsigned long>(c - '0');
        if (number > 65535) return false;  // also keeps the sum from overflowing
    }
    return true;
}

}  // namespace

bool IsAbsoluteAddress(std::string_view text) {
    const auto marker = text.find("://");
    if (marker == std::string_view::npos || marker == 0) return false;
    for (std::size_t i = 0; i < marker; ++i) {
        if (!IsSchemeChar(text[i], i == 0)) return false;
    }
    // Read as unsigned, so bytes of 0x80 and above count as ordinary characters instead of
    // negative ones.
    for (const unsigned char c : text) {
        if (c <= 0x20 || c == 0x7F) return false;
    }
    auto authority = text.substr(marker + 3);
    authority = authority.substr(0, authority.find_first_of("/?#"));
    if (const auto at = authority.rfind('@'); at != std::string_view::npos)
        authority.remove_prefix(at + 1);
    std::string_view host = authority;
    // A bracketed host holds colons of its own, so the port is sought only behind the bracket:
    // "[::1]:80" gives host "::1" and port "80", while "[]" fails because close is 1.
    if (host.starts_with('[')) {
        const auto close = host.find(']');
        if (close == std::string_view::npos || close == 1) return false;
        const auto rest = host.substr(close + 1);
        host = host.substr(1, close - 1);
        if (!rest.empty() && (!rest.starts_with(':') || !IsPort(rest.substr(1)))) return false;
    } else if (const auto colon = host.rfind(':'); colon != std::string_view::npos) {
        const auto port = host.substr(colon + 1);
        host = host.substr(0, colon);
        if (!IsPort(port)) return false;
    }
    return !host.empty();
}

}  // namespace net
