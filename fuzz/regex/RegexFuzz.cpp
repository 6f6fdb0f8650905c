// The pattern helpers over any text: every shared pattern, the JSON check, and a pattern taken
// from the input itself (its first line), whose one defined failure is engine::ArgumentError.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "foundation/utility/RegexConst.h"
#include "foundation/utility/RegexExtension.h"
#include "fuzz/QuietConsole.h"
#include "platform/engine/Exceptions.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    for (const std::string_view pattern :
         {RegexConst::password, RegexConst::number, RegexConst::pwdLen, RegexConst::phone,
          RegexConst::email, RegexConst::json})
        (void)RegexExtension::IsRegexMatch(text, pattern);
    (void)RegexExtension::IsJson(text);
    const std::size_t newline = text.find('\n');
    if (newline != std::string_view::npos) {
        try {
            (void)RegexExtension::IsRegexMatch(text.substr(newline + 1), text.substr(0, newline));
        } catch (const engine::ArgumentError&) {
        }
    }
    return 0;
}
