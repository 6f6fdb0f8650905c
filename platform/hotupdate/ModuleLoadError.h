#pragma once

#include <string>
#include <string_view>

#include "platform/engine/Exceptions.h"

namespace hotupdate {

// Why a code module was refused.
enum class ModuleLoadFault {
    InvalidName,          // empty module name
    AlreadyLoaded,        // a module of that name is loaded (or loading)
    NotSharedObject,      // not a 64-bit little-endian ELF shared object
    WrongArchitecture,    // built for another machine
    Truncated,            // the file ends before the parts its header describes
    OpenFailed,           // the in-memory file or the dynamic loader refused it
    NoEntryPoint,         // no gc_hotupdate_entry / gc_hotupdate_abi_version
    AbiMismatch,          // compiled against another ABI version
    EntryFailed,          // the entry point returned false or threw
    RegistrationRefused,  // a type name it registers is taken
};

std::string_view ModuleLoadFaultName(ModuleLoadFault fault);

// A code module was not loaded; nothing it would have registered is registered. The message names
// the module and the problem.
class ModuleLoadError : public engine::Exception {
public:
    ModuleLoadError(std::string moduleName, ModuleLoadFault fault, std::string problem);

    const std::string& ModuleName() const noexcept { return moduleName_; }
    ModuleLoadFault Fault() const noexcept { return fault_; }
    const std::string& Problem() const noexcept { return problem_; }

private:
    std::string moduleName_;
    ModuleLoadFault fault_;
    std::string problem_;
};

}  // namespace hotupdate
