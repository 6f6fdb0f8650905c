/*
 * Takes modules out of the default package and gives them to the code loader in three steps. The
 * metadata modules are first all read into assetDataDict, then registered from there, and last the
 * code modules are read and loaded without being kept. The steps cannot be swapped, because
 * registration looks up every listed name in the map and expects to find it.
 */
#include "boot/hotupdate/DllMgr.h"

#include <span>
#include <stdexcept>

#include "boot/boot/Const.h"
#include "platform/engine/Console.h"
#include "platform/engine/Exceptions.h"
#include "platform/engine/SingletonResets.h"
#include "platform/engine/TextAsset.h"
#include "platform/hotupdate/CarriedLibraries.h"
#include "platform/hotupdate/CodeLoader.h"
#include "platform/hotupdate/LibraryMetadata.h"
#include "platform/packages/PackageManager.h"

namespace {

// Called while this file's statics are initialised, so CarriedLibraries() must be able to give its
// list that early.
std::vector<std::string> MetadataModuleNames() {
    std::vector<std::string> names;
    for (const auto& library : hotupdate::CarriedLibraries()) names.emplace_back(library.name);
    return names;
}

// The bytes of a module asset of the default package, read as a text asset. Raises when the
// package, the asset or its load is missing.
tasks::Task<std::vector<std::uint8_t>> ReadModule(const std::string& name) {
    const std::string location = Const::GetAOTPath(name);
    const auto package = packages::PackageManager::Current().DefaultPackage();
    if (!package)
        throw engine::Exception("DllMgr: there is no default package to read " + location +
                                " from");
    const auto handle = package->LoadAssetAsync<engine::TextAsset>(location, 0);
    co_await handle;
    const auto asset = handle->GetAssetObject<engine::TextAsset>();
    if (!asset) {
        // Copied before Release, so that building the message below no longer needs the handle.
        const std::string why = handle->LastError();
        handle->Release();
        throw engine::Exception("DllMgr: the module " + location + " could not be read" +
                                (why.empty() ? std::string() : ": " + why));
    }
    const std::string& text = asset->Text();
    // The copy is taken while the handle still holds the asset; once it is released, the returned
    // bytes depend on neither.
    std::vector<std::uint8_t> bytes(text.begin(), text.end());
    handle->Release();
    co_return bytes;
}

}  // namespace

const std::string DllMgr::HotfixModuleBytesName = std::string(HotfixModuleName) + ".bytes";
// Must stay below HotfixModuleBytesName, which it reads: statics of one file are initialised in
// the order of their definitions.
const std::string DllMgr::HotfixModulePath =
    "Assets/HotfixResources/Codes/" + DllMgr::HotfixModuleBytesName;

std::map<std::string, std::vector<std::uint8_t>> DllMgr::assetDataDict;
const std::vector<std::string> DllMgr::aotMetaAssemblyList = MetadataModuleNames();
const std::vector<std::string> DllMgr::aotHotfixAssemblyList = {HotfixModuleName};

tasks::Task<void> DllMgr::Initialize() {
    co_await DownLoadAssmbly();
    LoadMetadataForAOTAssemblies();
    co_await DownLoadHotFixAssmbly();
}

tasks::Task<void> DllMgr::DownLoadAssmbly() {
    for (const std::string& name : aotMetaAssemblyList) {
        std::vector<std::uint8_t> bytes = co_await ReadModule(name);
        // emplace leaves an existing entry alone and reports false. Entries stay after
        // registration, so another run without a reset, even after one that broke off halfway,
        // stops at the first name already in the map.
        if (!assetDataDict.emplace(name, std::move(bytes)).second)
            throw engine::ArgumentError("DllMgr: the metadata module " + name +
                                        " has already been read");
    }
}

void DllMgr::LoadMetadataForAOTAssemblies() {
    const auto mode = hotupdate::MetadataMode::SuperSet;
    for (const std::string& name : aotMetaAssemblyList) {
        // at() raises std::out_of_range for a name that DownLoadAssmbly has not read.
        const std::vector<std::uint8_t>& bytes = assetDataDict.at(name);
        const auto result = hotupdate::CodeLoader::RegisterMetadata(bytes, mode);
        engine::Console::Log("[程序集] RegisterMetadata " + name +
                             " mode:" + std::string(hotupdate::MetadataModeName(mode)) +
                             " result:" + std::string(hotupdate::MetadataResultName(result)));
    }
}

tasks::Task<void> DllMgr::DownLoadHotFixAssmbly() {
    for (const std::string& name : aotHotfixAssemblyList) {
        // Each module is loaded before the next one is read, so the list order is the load order.
        // The bytes live for one pass of the loop.
        const std::vector<std::uint8_t> bytes = co_await ReadModule(name);
        hotupdate::CodeLoader::LoadModule(name, bytes);
    }
}

// Lets Initialize read the same names again. The module lists are constant and stay as they are.
void DllMgr::ResetForTesting() {
    assetDataDict.clear();
}

namespace {
// Put back as the process made it at the end of every engine.
const bool kResetWithEachEngine = engine::SingletonResets::Add(&DllMgr::ResetForTesting);
}  // namespace
