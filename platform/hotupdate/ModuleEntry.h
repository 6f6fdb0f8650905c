#pragma once

// The one entry point of a hot-update code module, and what it is handed.
//
// A code module is a shared object built against libgameclient.so (it calls the engine, the UI and
// everything else through that library). It defines its entry point with GC_HOTUPDATE_MODULE:
//
//   GC_HOTUPDATE_MODULE(context) {
//       context.RegisterComponentType<HotfixBoot>("HotfixBoot", {
//           engine::Field("delay", &HotfixBoot::delay),
//       });
//       return true;
//   }
//
// The macro also defines the ABI version the module was compiled against; the loader reads it
// before it calls anything in the module and refuses a module of another version. Registrations
// made through the context are held back until the entry point returns true and then made all
// together, so a module that fails, throws or asks for a taken type name leaves nothing behind.

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/resources/FieldRegistry.h"
#include "platform/resources/Fields.h"

// Bumped whenever ModuleContext or the entry point's signature changes.
#define GC_HOTUPDATE_ABI_VERSION 1u

namespace hotupdate {

inline constexpr std::uint32_t kAbiVersion = GC_HOTUPDATE_ABI_VERSION;
// The exported names the loader looks up.
inline constexpr const char* kEntryPointSymbol = "gc_hotupdate_entry";
inline constexpr const char* kAbiVersionSymbol = "gc_hotupdate_abi_version";

// Handed to a module's entry point for the length of the call.
class ModuleContext {
public:
    explicit ModuleContext(std::string moduleName);
    ModuleContext(const ModuleContext&) = delete;
    ModuleContext& operator=(const ModuleContext&) = delete;

    // The loader's ABI version (what the module's own version was checked against).
    std::uint32_t AbiVersion() const { return abiVersion_; }
    const std::string& ModuleName() const { return moduleName_; }

    // Registers T with the engine's type registry and its fields with the field registry
    // (engine::RegisterComponentType), once the entry point has returned true. Names must be free
    // then, or the whole module is refused.
    template <class T>
    void RegisterComponentType(std::string name, std::vector<engine::FieldAccess> fields = {},
                               std::string baseTypeName = {}) {
        Stage(name, [name, fields = std::move(fields), baseTypeName = std::move(baseTypeName)] {
            return engine::RegisterComponentType<T>(name, fields, baseTypeName);
        });
    }

    // A registration to make at commit time; `commit` answers whether the registry took it.
    void Stage(std::string typeName, std::function<bool()> commit);

    // The type names staged so far, in order.
    std::vector<std::string> StagedTypeNames() const;

    // Loader side: makes every staged registration, or none of them (a taken or repeated name, or
    // a registry refusal, undoes the ones made). Throws ModuleLoadError.
    void Commit();

private:
    struct Staged {
        std::string typeName;
        std::function<bool()> commit;
    };

    std::uint32_t abiVersion_;
    std::string moduleName_;
    std::vector<Staged> staged_;
    bool committed_ = false;
};

// The entry point's type: true when the module is ready.
using EntryPoint = bool (*)(ModuleContext&);

}  // namespace hotupdate

// Defines the module's entry point; the block that follows is its body and returns a bool. Use it
// once per module, at namespace scope.
#define GC_HOTUPDATE_MODULE(contextName)                                       \
    extern "C" __attribute__((visibility("default")))                          \
    const std::uint32_t gc_hotupdate_abi_version;                              \
    extern "C" __attribute__((visibility("default")))                          \
    const std::uint32_t gc_hotupdate_abi_version = GC_HOTUPDATE_ABI_VERSION;   \
    extern "C" __attribute__((visibility("default"))) bool gc_hotupdate_entry( \
        ::hotupdate::ModuleContext& contextName);                              \
    extern "C" __attribute__((visibility("default"))) bool gc_hotupdate_entry( \
        ::hotupdate::ModuleContext& contextName)
