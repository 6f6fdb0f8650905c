#pragma once

#include <string>
#include <unordered_map>

#include "boot/packages/services/BuildinFileManifest.h"

// The process's table of package files shipped in the packaged files, read once from the built-in
// resource "BuildinFileManifest" by the first query. Main thread.
class BuiltinFileHelper {
public:
    class PackageQuery {
    public:
        PackageQuery() { Elements.reserve(1000); }
        std::unordered_map<std::string, BuildinFileManifest::Element> Elements;
    };

    // Loads the table unless that was done (or tried) before. A package that lists one file name
    // twice raises engine::ArgumentError at that entry; the entries before it stay, and the table
    // is not loaded again.
    static void Init();

    // Whether the table lists the file for the package; with GameQueryServices::CompareFileCRC set,
    // only when the listed CRC text is also exactly `fileCRC32`.
    static bool FileExists(const std::string& packageName, const std::string& fileName,
                           const std::string& fileCRC32);

    // Forgets the table, so that the next query loads it afresh (tools; every engine's end does,
    // with GameQueryServices::CompareFileCRC back off: engine::SingletonResets).
    static void Clear();

private:
    static std::unordered_map<std::string, PackageQuery> MakeTable();

    static inline bool _isInit = false;
    static inline std::unordered_map<std::string, PackageQuery> _packages = MakeTable();
};
