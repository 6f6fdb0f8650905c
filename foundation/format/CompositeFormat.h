#pragma once

#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

#include "foundation/format/FormatArg.h"
#include "foundation/format/ValueFormat.h"

namespace format {

// Composite formatting: "{index[,alignment][:formatString]}" items in a literal text, with "{{" and
// "}}" standing for single braces. A positive alignment pads the item's text on the left to that
// many characters, a negative one on the right; characters are counted as UTF-8 code points, so
// Chinese text aligns by its visible characters. Every other byte of the text is copied untouched.
//
// Throws engine::FormatError for an index outside the arguments, a malformed item, a brace without
// its partner, or an index or alignment above 1,000,000 (which no real format needs and which would
// otherwise let a bad text ask for an enormous string).
std::string FormatComposite(std::string_view format, std::span<const FormatArg> args);

inline std::string FormatComposite(std::string_view format, std::initializer_list<FormatArg> args) {
    return FormatComposite(format, std::span<const FormatArg>(args.begin(), args.size()));
}

// Format("{0} 测试时间为 {1} ms", sign, ms)
template <class... Args>
std::string Format(std::string_view format, const Args&... args) {
    if constexpr (sizeof...(Args) == 0) {
        return FormatComposite(format, std::span<const FormatArg>());
    } else {
        const FormatArg list[] = {FormatArg(args)...};
        return FormatComposite(format, std::span<const FormatArg>(list));
    }
}

// The number of UTF-8 code points in `text` (continuation bytes are not counted).
std::size_t CodePointCount(std::string_view text) noexcept;

}  // namespace format
