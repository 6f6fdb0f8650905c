// A settings asset's text as the loader reads it, then every reader of such assets: the boot
// settings, the language table, the configuration asset and the built-in file table. Their one
// defined failure is engine::FormatError; anything else escaping is a fault.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "boot/config/Configuration.h"
#include "boot/language/LanguageConfig.h"
#include "boot/packages/services/BuildinFileManifest.h"
#include "boot/settings/BootConfig.h"
#include "fuzz/QuietConsole.h"
#include "platform/engine/Exceptions.h"
#include "platform/engine/JsonLimits.h"

namespace {

template <class Read>
void Try(const Read& read) {
    try {
        read();
    } catch (const engine::FormatError&) {
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    engine::JsonReadProblem problem;
    const auto json =
        engine::ReadJsonText(std::string_view(reinterpret_cast<const char*>(data), size), problem);
    if (!json) return 0;
    Try([&] { (void)BootConfig::FromJson(*json); });
    Try([&] { (void)LanguageConfig::FromJson(*json); });
    Try([&] { (void)Configuration::FromJson(*json); });
    Try([&] { (void)BuildinFileManifest::FromJson(*json); });
    (void)engine::JsonPreview(*json);
    return 0;
}
