#pragma once

#include <span>
#include <string_view>

namespace hotupdate {

// A library compiled into the application, as hot-update builds see it: its file name (the name
// its description carries, and the name of that description in a package's code folder), its
// version and the fingerprint of its public interface (a SHA-256 over its public headers, made by
// the build).
struct CarriedLibrary {
    std::string_view name;
    std::string_view version;
    std::string_view abi;
};

// The application's libraries, in the order their descriptions are registered at start. The build
// generates this table (platform/hotupdate/CMakeLists.txt); gc_hotupdate_metadata writes the
// matching descriptions for a module build.
std::span<const CarriedLibrary> CarriedLibraries();

// The carried library of that name, or null.
const CarriedLibrary* FindCarriedLibrary(std::string_view name);

}  // namespace hotupdate
