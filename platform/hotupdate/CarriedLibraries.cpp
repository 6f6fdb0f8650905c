/*
 * Finds a carried library by scanning the table in order for an exact name match.
 */
#include "platform/hotupdate/CarriedLibraries.h"

namespace hotupdate {

const CarriedLibrary* FindCarriedLibrary(std::string_view name) {
    for (const CarriedLibrary& library : CarriedLibraries())
        if (library.name == name) return &library;
    return nullptr;
}

}  // namespace hotupdate
