#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace net {

// Header fields in the order they are sent or were received; a name may occur several times.
using HeaderList = std::vector<std::pair<std::string, std::string>>;

// Header names compare without regard to letter case.
bool SameHeaderName(std::string_view a, std::string_view b);
std::vector<std::string> HeaderValues(const HeaderList& headers, std::string_view name);
std::optional<std::string> FirstHeaderValue(const HeaderList& headers, std::string_view name);

}  // namespace net
