#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace packagebuilder {

// One asset as the build takes it: where its bytes come from and how it is known in the package.
struct SourceAsset {
    std::string location;        // e.g. "Assets/HotUpdateResources/Prefabs/Entrance/HotfixBoot"
    std::string type;            // "ViewTemplate", "TextAsset", ...
    std::string entry;           // the entry name inside the bundle archive
    std::filesystem::path file;  // the bytes
};

struct SourceBundle {
    std::string name;
    bool builtin = false;  // ships inside the application's packaged folder
    std::vector<std::string> dependencies;
    std::vector<SourceAsset> assets;
};

// A build product given on the command line ("--add LOCATION=FILE[:TYPE]").
struct AddedFile {
    std::string location;
    std::filesystem::path file;
    std::string type;  // empty: from the file's extension, TextAsset when it has no known one
};

// What package.json describes, with every source file found and every asset typed.
struct BuildDescription {
    std::string package;
    std::string version;
    std::vector<SourceBundle> bundles;  // in the description's order
};

// The asset types packages carry.
bool IsKnownAssetType(std::string_view type);

// The type a source file's name implies, or "" when its extension implies none:
// .json under a "Prefabs" folder: ViewTemplate; other .json: SettingsAsset; .txt, .bytes:
// TextAsset; .png: Texture; .ttf, .otf: Font.
std::string TypeFromFileName(std::string_view relativePath);

// "LOCATION=FILE[:TYPE]"; BuildError when it is not of that form.
AddedFile ParseAddArgument(std::string_view argument);

// Reads `source`/package.json and resolves it against the files under `source` and the added
// products. BuildError (naming package.json or the file at fault) for anything unusable.
BuildDescription ReadBuildDescription(const std::filesystem::path& source,
                                      const std::vector<AddedFile>& added);

}  // namespace packagebuilder
