#pragma once

#include <string>
#include <string_view>

namespace EventDispatcher {

// The process-wide table of event names. Keys are 1, 2, 3, ... in the order names are first used,
// never reused or freed; integer keys and names share one key space. Main thread only.
class StringExtension final {
public:
    StringExtension() = delete;

    // The key of `val`, handing out the next key on its first use. A null name is refused with
    // engine::ArgumentError.
    static int StringToHash(std::string_view val);
    static int StringToHash(const char* val);
    static int StringToHash(const std::string& val) { return StringToHash(std::string_view(val)); }

    // The name that received `hash`, or the empty text.
    static std::string HashToString(int hash);
};

}  // namespace EventDispatcher
