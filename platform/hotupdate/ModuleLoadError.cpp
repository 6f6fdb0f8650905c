/*
 * Turns a refused module load into text. The exception joins its message once, in the constructor,
 * and also keeps name, fault and problem apart, so a catcher can branch on the fault without
 * parsing the message.
 */
#include "platform/hotupdate/ModuleLoadError.h"

#include <utility>

namespace hotupdate {

std::string_view ModuleLoadFaultName(ModuleLoadFault fault) {
    switch (fault) {
        case ModuleLoadFault::InvalidName:
            return "InvalidName";
        case ModuleLoadFault::AlreadyLoaded:
            return "AlreadyLoaded";
        case ModuleLoadFault::NotSharedObject:
            return "NotSharedObject";
        case ModuleLoadFault::WrongArchitecture:
            return "WrongArchitecture";
        case ModuleLoadFault::Truncated:
            return "Truncated";
        case ModuleLoadFault::OpenFailed:
            return "OpenFailed";
        case ModuleLoadFault::NoEntryPoint:
            return "NoEntryPoint";
        case ModuleLoadFault::AbiMismatch:
            return "AbiMismatch";
        case ModuleLoadFault::EntryFailed:
            return "EntryFailed";
        case ModuleLoadFault::RegistrationRefused:
            return "RegistrationRefused";
    }
    // Reached just for a value outside the enumerators, such as a cast integer.
    return "Unknown";
}

// The base is built before the members, so the message reads both strings before they are moved
// from.
ModuleLoadError::ModuleLoadError(std::string moduleName, ModuleLoadFault fault, std::string problem)
    : engine::Exception("The code module \"" + moduleName + "\" was not loaded: " + problem),
      moduleName_(std::move(moduleName)),
      fault_(fault),
      problem_(std::move(problem)) {}

}  // namespace hotupdate
