#pragma once

#include <memory>
#include <string>

#include "platform/assets/DecryptionService.h"
#include "platform/assets/FileQueryService.h"
#include "platform/assets/RemoteAddressService.h"

namespace packages {

// Where a package's files come from.
enum class PlayMode {
    Offline = 1,  // everything from the packaged files: packaged/<Package>/
    Host = 2,  // version and manifest from the resource host; files shipped, cached or downloaded
    Web = 3,   // as Host, with the mini-game file query consulted first
};

// How strictly a cached file is checked before it counts as present (when the downloader decides
// what is missing). Whatever the level, a file's size, CRC-32 and SHA-256 are checked against the
// manifest each time its bundle is loaded, so no unverified byte is ever handed out.
enum class CacheVerifyLevel {
    Exists = 0,      // the file is there
    Size = 1,        // and has the manifest's size
    SizeAndCrc = 2,  // and its CRC-32 matches (the strictest level; SHA-256 is checked alongside)
};

struct InitializeParameters {
    PlayMode playMode = PlayMode::Offline;
    // Loads the bundles the manifest marks encrypted; plain ones load with
    // assets::LoadBundleFromFile.
    std::shared_ptr<assets::DecryptionService> decryptionServices;
    // Whether a file ships in the packaged files (asked with the file's CRC-32 as decimal text).
    std::shared_ptr<assets::BuiltinFileQueryService> buildinQueryServices;
    // Host and Web: where the version file, the manifest, its signature and the bundles lie.
    std::shared_ptr<assets::RemoteAddressService> remoteServices;
    // Web: asked first; a file it answers for is read like a shipped one.
    std::shared_ptr<assets::MiniGameFileQueryService> miniGameQueryServices;
    CacheVerifyLevel cacheVerifyLevel = CacheVerifyLevel::SizeAndCrc;
    // The cache lies in "<persistent data folder>/<sandboxFolderName>/<Package>/". A plain folder
    // name; anything else fails the initialisation.
    std::string sandboxFolderName = "Sandbox";
};

}  // namespace packages
