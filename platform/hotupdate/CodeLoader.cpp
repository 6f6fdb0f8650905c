#include "platform/hotupdate/CodeLoader.h"

#include <dlfcn.h>
#include <link.h>

#include <algorithm>
#include <exception>
#include <memory>
#include <mutex>
#include <set>
#include <stdexcept>
#include <system_error>
#include <utility>

#include "platform/engine/Engine.h"
#include "platform/engine/TypeRegistry.h"
#include "platform/hotupdate/ElfCheck.h"
#include "platform/hotupdate/MemoryFile.h"
#include "platform/hotupdate/ModuleEntry.h"
#include "platform/resources/Fields.h"

namespace hotupdate {

namespace {

// Loaded modules are never closed: their code backs registered types, live components and
// callbacks anywhere in the process. Their in-memory files stay open with them, for a reason of
// the dynamic loader's: it knows a module by the path it was opened under, and a closed
// descriptor's number — hence "/proc/self/fd/<n>" — comes back for the next file, which dlopen
// would then take for the module already loaded.
struct ModuleTable {
    struct Record {
        LoadedModule module;
        MemoryFile file;
        void* handle = nullptr;
    };

    std::mutex mutex;
    std::vector<Record> loaded;
    std::set<std::string, std::less<>> loading;
    // Modules that were mapped but then refused: their code may still be referenced by what their
    // static initialisers did, so they stay mapped too.
    std::vector<MemoryFile> refusedFiles;

    void KeepMapped(MemoryFile file) {
        std::lock_guard lock(mutex);
        refusedFiles.push_back(std::move(file));
    }
};

ModuleTable& Modules() {
    static ModuleTable table;
    return table;
}

// Holds a module name while it loads, so that a second load of it (another thread, or the entry
// point itself) is refused.
class NameReservation {
public:
    explicit NameReservation(std::string name) : name_(std::move(name)) {
        ModuleTable& table = Modules();
        std::lock_guard lock(table.mutex);
        const bool loaded = std::any_of(table.loaded.begin(), table.loaded.end(),
                                        [this](const auto& r) { return r.module.name == name_; });
        if (loaded || !table.loading.insert(name_).second)
            throw ModuleLoadError(name_, ModuleLoadFault::AlreadyLoaded,
                                  "a module of that name is already loaded");
    }
    ~NameReservation() {
        ModuleTable& table = Modules();
        std::lock_guard lock(table.mutex);
        table.loading.erase(name_);
    }
    NameReservation(const NameReservation&) = delete;
    NameReservation& operator=(const NameReservation&) = delete;

private:
    std::string name_;
};

struct MetadataState {
    std::vector<std::string> registered;
};

std::set<std::string> RegisteredTypeNames() {
    std::vector<std::string> names = engine::TypeRegistry::Instance().Names();
    return {names.begin(), names.end()};
}

bool LivesIn(const void* address, const link_map* module) {
    Dl_info info{};
    link_map* owner = nullptr;
    if (dladdr1(address, &info, reinterpret_cast<void**>(&owner), RTLD_DL_LINKMAP) == 0)
        return false;
    return owner == module;
}

// A module that is refused after it was mapped may already have registered types from its static
// initialisers, outside the context's transaction. Those of its own types are taken back; types of
// the application that happened to register meanwhile (lazily, on first use) are left alone.
void TakeBackStrayTypes(const std::set<std::string>& before, const link_map* module) {
    for (const std::string& name : RegisteredTypeNames()) {
        if (before.contains(name)) continue;
        const auto entry = engine::TypeRegistry::Instance().Find(name);
        if (entry && LivesIn(entry->type.name(), module)) engine::UnregisterComponentType(name);
    }
}

// Looks a symbol up in the module itself, not in the libraries it depends on.
void* OwnSymbol(void* handle, const link_map* module, const char* name) {
    void* symbol = dlsym(handle, name);
    return symbol != nullptr && LivesIn(symbol, module) ? symbol : nullptr;
}

}  // namespace

LoadedModule CodeLoader::LoadModule(std::string_view moduleName,
                                    std::span<const std::uint8_t> bytes) {
    std::string name(moduleName);
    if (name.empty())
        throw ModuleLoadError(name, ModuleLoadFault::InvalidName, "a module needs a name");
    NameReservation reservation(name);
    const auto refuse = [&name](ModuleLoadFault fault, std::string problem) {
        return ModuleLoadError(name, fault, std::move(problem));
    };

    if (auto problem = CheckSharedObject(bytes)) throw refuse(problem->fault, problem->text);

    std::optional<MemoryFile> file;
    try {
        file.emplace("hotupdate:" + name, bytes);
    } catch (const std::system_error& e) {
        throw refuse(ModuleLoadFault::OpenFailed,
                     std::string("the in-memory file could not be made: ") + e.what());
    }

    const std::set<std::string> typesBefore = RegisteredTypeNames();
    dlerror();
    void* handle = dlopen(file->Path().c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        const char* why = dlerror();
        throw refuse(ModuleLoadFault::OpenFailed,
                     std::string("the dynamic loader refused it: ") + (why ? why : "no reason"));
    }
    link_map* module = nullptr;
    if (dlinfo(handle, RTLD_DI_LINKMAP, &module) != 0 || module == nullptr) {
        Modules().KeepMapped(std::move(*file));
        throw refuse(ModuleLoadFault::OpenFailed, "the dynamic loader does not describe it");
    }

    ModuleContext context(name);
    try {
        const auto* version =
            static_cast<const std::uint32_t*>(OwnSymbol(handle, module, kAbiVersionSymbol));
        void* entrySymbol = OwnSymbol(handle, module, kEntryPointSymbol);
        if (entrySymbol == nullptr)
            throw refuse(ModuleLoadFault::NoEntryPoint,
                         std::string("it has no entry point ") + kEntryPointSymbol +
                             " (define it with GC_HOTUPDATE_MODULE)");
        if (version == nullptr)
            throw refuse(ModuleLoadFault::NoEntryPoint,
                         std::string("its entry point comes without ") + kAbiVersionSymbol +
                             " (define it with GC_HOTUPDATE_MODULE)");
        if (*version != kAbiVersion)
            throw refuse(ModuleLoadFault::AbiMismatch,
                         "it was built for code-module ABI version " + std::to_string(*version) +
                             ", this application loads version " + std::to_string(kAbiVersion));

        const auto entry = reinterpret_cast<EntryPoint>(entrySymbol);
        bool ready = false;
        try {
            ready = entry(context);
        } catch (const std::exception& e) {
            throw refuse(ModuleLoadFault::EntryFailed,
                         std::string("its entry point threw: ") + e.what());
        } catch (...) {
            throw refuse(ModuleLoadFault::EntryFailed,
                         "its entry point threw an unknown exception");
        }
        if (!ready) throw refuse(ModuleLoadFault::EntryFailed, "its entry point reported failure");

        try {
            context.Commit();
        } catch (const ModuleLoadError&) {
            throw;
        } catch (const std::exception& e) {
            throw refuse(ModuleLoadFault::RegistrationRefused,
                         std::string("its registrations failed: ") + e.what());
        }
    } catch (...) {
        TakeBackStrayTypes(typesBefore, module);
        Modules().KeepMapped(std::move(*file));
        throw;
    }

    LoadedModule loaded{name, {}};
    for (const std::string& type : RegisteredTypeNames())
        if (!typesBefore.contains(type)) loaded.componentTypes.push_back(type);
    ModuleTable& table = Modules();
    std::lock_guard lock(table.mutex);
    table.loaded.push_back(ModuleTable::Record{loaded, std::move(*file), handle});
    return loaded;
}

bool CodeLoader::IsLoaded(std::string_view moduleName) {
    ModuleTable& table = Modules();
    std::lock_guard lock(table.mutex);
    return std::any_of(table.loaded.begin(), table.loaded.end(),
                       [moduleName](const auto& r) { return r.module.name == moduleName; });
}

std::vector<std::string> CodeLoader::LoadedModules() {
    ModuleTable& table = Modules();
    std::lock_guard lock(table.mutex);
    std::vector<std::string> names;
    for (const auto& r : table.loaded) names.push_back(r.module.name);
    return names;
}

MetadataResult CodeLoader::RegisterMetadata(std::span<const std::uint8_t> bytes,
                                            MetadataMode mode) {
    MetadataState* state = engine::Engine::CurrentState<MetadataState>();
    if (state == nullptr)
        throw std::logic_error("Library descriptions are registered with a running engine.");
    const std::optional<LibraryDescription> description = ParseLibraryDescription(bytes, mode);
    if (!description) return MetadataResult::BadFormat;
    if (std::find(state->registered.begin(), state->registered.end(), description->library) !=
        state->registered.end())
        return MetadataResult::AlreadyRegistered;
    const MetadataResult result = CompareWithCarried(*description, mode);
    if (result == MetadataResult::Ok) state->registered.push_back(description->library);
    return result;
}

std::vector<std::string> CodeLoader::RegisteredMetadata() {
    MetadataState* state = engine::Engine::CurrentState<MetadataState>();
    return state ? state->registered : std::vector<std::string>{};
}

}  // namespace hotupdate
