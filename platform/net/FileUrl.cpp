/*
 * Builds the address byte by byte from the absolute path, escaping what could be read as address
 * syntax.
 */
#include "platform/net/FileUrl.h"

namespace net {

std::string FileUrl(const std::filesystem::path& path) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    const std::string text = std::filesystem::absolute(path).generic_string();
    std::string url = "file://";
    for (const unsigned char c : text) {
        const bool keep = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                          (c >= '0' && c <= '9') || c == '-' || c == '.' || c == '_' || c == '~' ||
                          c == '/';
        if (keep) {
            url += static_cast<char>(c);
        } else {
            url += '%';
            // High half first: a blank (0x20) becomes "%20". The byte is unsigned, so both indexes
            // stay within 0 to 15.
            url += kHex[c >> 4];
            url += kHex[c & 0x0F];
        }
    }
    return url;
}

}  // namespace net
