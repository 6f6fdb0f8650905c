#include "platform/net/Address.h"

namespace net {
namespace {

bool IsSchemeChar(char c, bool first) {
    const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    if (first) return letter;
    return letter || (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
}

}  // namespace

bool IsAbsoluteAddress(std::string_view text) {
    const auto marker = text.find("://");
    if (marker == std::string_view::npos || marker == 0) return false;
    for (std::size_t i = 0; i < marker; ++i) {
        if (!IsSchemeChar(text[i], i == 0)) return false;
    }
    for (const unsigned char c : text) {
        if (c <= 0x20 || c == 0x7F) return false;
    }
    auto authority = text.substr(marker + 3);
    authority = authority.substr(0, authority.find_first_of("/?#"));
    if (const auto at = authority.rfind('@'); at != std::string_view::npos)
        authority.remove_prefix(at + 1);
    std::string_view host = authority;
    if (host.starts_with('[')) {
        const auto close = host.find(']');
        if (close == std::string_view::npos || close == 1) return false;
        const auto rest = host.substr(close + 1);
        host = host.substr(1, close - 1);
        if (!rest.empty() && !rest.starts_with(':')) return false;
    } else if (const auto colon = host.rfind(':'); colon != std::string_view::npos) {
        const auto port = host.substr(colon + 1);
        host = host.substr(0, colon);
        for (const char c : port) {
            if (c < '0' || c > '9') return false;
        }
    }
    return !host.empty();
}

}  // namespace net
