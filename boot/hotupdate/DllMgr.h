#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/tasks/Task.h"

// Step 7 of the boot sequence: reads the supplementary metadata modules and the hot-update code
// module out of the default package (files the package manager has verified against the signed
// manifest), registers the metadata with the code loader, then loads the code module, so that the
// hand-over template's components are known types. Used only through its static members. Main
// thread only.
class DllMgr {
public:
    DllMgr() = delete;

    // The hot-update build's main code module. Nothing in the launcher reads the three texts.
    static constexpr const char* HotfixModuleName = "HotUpdate.dll";
    static const std::string HotfixModuleBytesName;
    static const std::string HotfixModulePath;

    // Reads every metadata module, registers them all, then reads and loads the code module. Ends
    // with the first error raised on the way (a module missing from the package, one the loader
    // rejects, a second run in the process).
    static tasks::Task<void> Initialize();

    // The module lists in load order (tests, tools).
    static const std::vector<std::string>& MetadataModules() { return aotMetaAssemblyList; }
    static const std::vector<std::string>& CodeModules() { return aotHotfixAssemblyList; }

    // Forgets the metadata bytes read so far; every engine's end does (engine::SingletonResets).
    static void ResetForTesting();

private:
    static tasks::Task<void> DownLoadAssmbly();
    static void LoadMetadataForAOTAssemblies();
    static tasks::Task<void> DownLoadHotFixAssmbly();

    static std::map<std::string, std::vector<std::uint8_t>> assetDataDict;
    static const std::vector<std::string> aotMetaAssemblyList;
    static const std::vector<std::string> aotHotfixAssemblyList;
};
