// A composite format text from outside (translations, hot-update code) over arguments of every
// kind. Its one defined failure is engine::FormatError.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "foundation/format/CompositeFormat.h"
#include "fuzz/QuietConsole.h"
#include "platform/engine/Exceptions.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        (void)format::FormatComposite(
            text, {format::FormatArg(42), format::FormatArg(-7LL), format::FormatArg(3.25),
                   format::FormatArg(1.5f), format::FormatArg(std::string("文本")),
                   format::FormatArg(true), format::FormatArg(std::uint64_t{1} << 63)});
    } catch (const engine::FormatError&) {
    }
    (void)format::CodePointCount(text);
    return 0;
}
