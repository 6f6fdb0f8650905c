// "key=value" lines of GameConfig.ini and the server's config.txt, then typed reads of each key.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "boot/config/ConfigHelper.h"
#include "fuzz/QuietConsole.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::size_t start = 0;
    // With <=, an empty text or a trailing newline still yields one empty line.
    while (start <= text.size()) {
        // The last line has no newline, so npos is cut to the size. For "a\nb", start goes 0, 2,
        // 4, and 4 ends the loop.
        const std::size_t end = std::min(text.find('\n', start), text.size());
        ConfigHelper::SetValue(text.substr(start, end - start), start % 2 == 0);
        start = end + 1;
    }
    for (const auto& [key, value] : ConfigHelper::Entries()) {
        (void)ConfigHelper::GetValue(key, std::string());
        (void)ConfigHelper::GetBoolean(key, false);
        (void)ConfigHelper::GetInteger(key, 0);
        double number = 0;
        (void)ConfigHelper::GetValue(key, number, 0.0, false);
        std::int64_t wide = 0;
        (void)ConfigHelper::GetValue(key, wide, std::int64_t{0}, false);
    }
    // The store outlives this call, so entries left here would leak into the next input's run.
    ConfigHelper::Clear();
    return 0;
}
