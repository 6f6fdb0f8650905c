#pragma once

#include <string>

namespace packages {

// What the active manifest says about a location. `error` is set (and the rest empty) when the
// location names no asset, or the package has no manifest yet.
struct AssetInfo {
    std::string location;
    std::string assetType;   // the manifest's type name, e.g. "ViewTemplate", "TextAsset"
    std::string bundleName;  // the bundle that holds it
    std::string error;

    bool IsValid() const noexcept { return error.empty(); }
};

}  // namespace packages
