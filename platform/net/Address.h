#pragma once

#include <string_view>

namespace net {

// Whether `text` is an absolute address: scheme "://" host, with a non-empty host, a port of
// 0 to 65535 if any, and no blanks or control characters anywhere.
bool IsAbsoluteAddress(std::string_view text);

}  // namespace net
