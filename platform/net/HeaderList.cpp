/*
 * Looks up header fields by a linear scan in list order, so repeated fields keep their order and
 * the first match wins.
 */
#include "platform/net/HeaderList.h"

#include <algorithm>
#include <cctype>

namespace net {

bool SameHeaderName(std::string_view a, std::string_view b) {
    // Given both ends, the comparison fails on different lengths, so a mere prefix does not match.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) ==
               std::tolower(static_cast<unsigned char>(y));
    });
}

std::vector<std::string> HeaderValues(const HeaderList& headers, std::string_view name) {
    std::vector<std::string> values;
    for (const auto& [key, value] : headers) {
        if (SameHeaderName(key, name)) values.push_back(value);
    }
    return values;
}

std::optional<std::string> FirstHeaderValue(const HeaderList& headers, std::string_view name) {
    for (const auto& [key, value] : headers) {
        if (SameHeaderName(key, name)) return value;
    }
    // Distinguishes an absent header from one whose value is empty.
    return std::nullopt;
}

}  // namespace net
