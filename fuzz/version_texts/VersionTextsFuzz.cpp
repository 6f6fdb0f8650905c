// The server configuration ("config.txt") merged into the store, and the version texts read from
// it. Their defined failures are engine::FormatError and std::overflow_error.
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string_view>

#include "boot/config/ConfigHelper.h"
#include "boot/versiongate/ServerVersion.h"
#include "fuzz/QuietConsole.h"
#include "platform/engine/Exceptions.h"

namespace {

template <class Read>
void Try(const Read& read) {
    try {
        read();
    } catch (const engine::FormatError&) {
    } catch (const std::overflow_error&) {
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    Try([&] { (void)ServerVersion::VersionToInt(text); });
    const ServerVersion server;
    server.ParasConfig(text);
    (void)server.GetValidVersionStr();
    (void)server.GetAppUrl();
    (void)server.GetResVersion("Main");
    Try([&] { (void)server.GetValidVersion(); });
    Try([&] { (void)server.ValidVersion(); });
    ConfigHelper::Clear();
    return 0;
}
