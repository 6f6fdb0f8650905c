#pragma once

#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

// The table of package files that ship inside the application's packaged files, prepared with them
// at build time and shipped as the built-in resource "BuildinFileManifest". Stored as JSON:
// {"BuildinFiles": [{"PackageName": "Main", "FileName": "...", "FileCRC32": "..."}, ...]}.
class BuildinFileManifest {
public:
    struct Element {
        std::string PackageName;
        std::string FileName;
        std::string FileCRC32;  // as text, in the form the package manager passes to a query
        friend bool operator==(const Element&, const Element&) = default;
    };

    std::vector<Element> BuildinFiles;

    // A missing "BuildinFiles" is an empty list; anything not of the form above is an
    // engine::FormatError naming what is wrong.
    static BuildinFileManifest FromJson(const nlohmann::json& json);

    // The built-in resource, or nothing when the application ships none. One that is there but
    // unreadable is an engine::FormatError.
    static std::optional<BuildinFileManifest> Load();
};
