/*
 * Decides by bundle name which package files are stored encrypted, and reads a package file whole
 * into memory. The buffer takes the file's length at opening and is filled piece by piece; an
 * empty file gives an empty vector.
 */
#include "boot/packages/services/PackageFileBytes.h"

#include <algorithm>
#include <climits>
#include <span>
#include <string>

#include "platform/assets/FileStream.h"

bool IsEncryptedBundleName(std::string_view bundleName) noexcept {
    return bundleName.find(kEncryptedBundleMark) != std::string_view::npos;
}

std::vector<std::uint8_t> ReadPackageFile(const std::filesystem::path& path) {
    assets::FileStream stream(path, assets::FileMode::Open, assets::FileAccess::Read,
                              assets::FileShare::Read);
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(stream.Length()));
    std::size_t done = 0;
    while (done < bytes.size()) {
        // Read counts in int, so a remainder above INT_MAX is asked for in several pieces.
        const std::size_t piece = std::min<std::size_t>(bytes.size() - done, INT_MAX);
        const int got = stream.Read(std::span(bytes).subspan(done), 0, static_cast<int>(piece));
        // No more bytes to get: leaving the loop lets the size check below report the shortfall.
        if (got <= 0) break;
        done += static_cast<std::size_t>(got);
    }
    // A file that shrank while being read would otherwise end in zeros that were never in it.
    if (done != bytes.size())
        throw assets::IOError("File " + path.string() + ": changed while being read");
    return bytes;
}
