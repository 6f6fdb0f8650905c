#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/hotupdate/LibraryMetadata.h"
#include "platform/hotupdate/ModuleLoadError.h"

namespace hotupdate {

// What a loaded code module registered.
struct LoadedModule {
    std::string name;
    std::vector<std::string> componentTypes;
};

// Loads hot-update code modules from bytes and registers the descriptions of the libraries they
// were built against. Main thread.
//
// A module is loaded from an anonymous in-memory file sealed after writing, never from a path on
// disk, and stays loaded until the process ends: its types are registered in the process-wide type
// registry, so the loaded set is process-wide too. Registered descriptions belong to the current
// engine.
class CodeLoader {
public:
    // Checks the bytes (a 64-bit little-endian ELF shared object for this machine), loads them,
    // checks the module's ABI version against GC_HOTUPDATE_ABI_VERSION, then runs its entry point
    // and makes its registrations. Throws ModuleLoadError, with nothing registered, when any of
    // that fails or a module of the same name is already loaded.
    static LoadedModule LoadModule(std::string_view moduleName,
                                   std::span<const std::uint8_t> bytes);

    static bool IsLoaded(std::string_view moduleName);
    // Names of the loaded modules, in load order.
    static std::vector<std::string> LoadedModules();

    // Compares a library description with the application's library of that name and, when it
    // fits, records it for the current engine. Needs a running engine (std::logic_error without).
    static MetadataResult RegisterMetadata(std::span<const std::uint8_t> bytes, MetadataMode mode);
    // Libraries whose descriptions the current engine accepted, in registration order.
    static std::vector<std::string> RegisteredMetadata();
};

}  // namespace hotupdate
