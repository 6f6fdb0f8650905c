/*
 * Answers whether a package lists a file, from a two-level hash table (package name, then file
 * name) held in static members. The first query fills the table from the manifest; Clear empties
 * it and drops the loaded mark, so the next query loads again. A reset registered when the program
 * starts runs Clear at each engine's end.
 */
#include "boot/packages/services/BuiltinFileHelper.h"

#include "boot/packages/services/GameQueryServices.h"
#include "platform/engine/Exceptions.h"
#include "platform/engine/SingletonResets.h"

std::unordered_map<std::string, BuiltinFileHelper::PackageQuery> BuiltinFileHelper::MakeTable() {
    std::unordered_map<std::string, PackageQuery> table;
    table.reserve(10);
    return table;
}

void BuiltinFileHelper::Init() {
    if (_isInit) return;
    // Set first: a manifest that fails half-way is not read again on every query.
    _isInit = true;
    // Without a manifest the table stays empty but marked as loaded, so queries answer false until
    // Clear.
    const auto manifest = BuildinFileManifest::Load();
    if (!manifest) return;
    for (const auto& element : manifest->BuildinFiles) {
        auto& query = _packages[element.PackageName];
        // emplace keeps the existing entry and reports false, which is how a repeated name is
        // noticed.
        if (!query.Elements.emplace(element.FileName, element).second)
            throw engine::ArgumentError("BuildinFileManifest: the package \"" +
                                        element.PackageName + "\" lists the file \"" +
                                        element.FileName + "\" twice");
    }
}

bool BuiltinFileHelper::FileExists(const std::string& packageName, const std::string& fileName,
                                   const std::string& fileCRC32) {
    if (!_isInit) Init();
    const auto package = _packages.find(packageName);
    // find, unlike operator[], adds no entry for an unknown package.
    if (package == _packages.end()) return false;
    const auto element = package->second.Elements.find(fileName);
    if (element == package->second.Elements.end()) return false;
    if (GameQueryServices::CompareFileCRC) return element->second.FileCRC32 == fileCRC32;
    return true;
}

void BuiltinFileHelper::Clear() {
    _isInit = false;
    _packages = MakeTable();
}

namespace {
// Put back as the process made it at the end of every engine.
const bool kResetWithEachEngine = engine::SingletonResets::Add([] {
    BuiltinFileHelper::Clear();
    GameQueryServices::CompareFileCRC = false;
});
}  // namespace
