// A view template's text, checked as the loader checks it (with the UI widget types registered).
// A failure is a null template with one problem line; nothing may throw.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/QuietConsole.h"
#include "platform/resources/ViewTemplate.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string problem;
    const auto parsed = engine::ViewTemplate::ParseText(
        "Fuzz", std::string_view(reinterpret_cast<const char*>(data), size), problem);
    if (!parsed && problem.empty()) __builtin_trap();  // a failure must say why
    return 0;
}
