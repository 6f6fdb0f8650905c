/*
 * Does the builder's file input and output and turns failures into the error types that main maps
 * to exit codes. Output goes through three steps, folder, temporary, rename, and a failure in one
 * of them throws OutputError; the text overload hands its bytes to the other one. An
 * assets::IOError on input becomes a BuildError.
 */
#include "tools/package-builder/BuildOutput.h"

#include <fstream>
#include <system_error>

#include "boot/packages/services/PackageFileBytes.h"
#include "platform/assets/FileStream.h"
#include "tools/package-builder/BuildErrors.h"

namespace packagebuilder {

void WriteOutputFile(const std::filesystem::path& path, std::span<const std::uint8_t> bytes) {
    std::error_code error;
    std::filesystem::create_directories(path.parent_path(), error);
    if (error)
        throw OutputError(path.parent_path().string() +
                          ": cannot make the folder: " + error.message());
    std::filesystem::path temporary = path;
    temporary += ".partial";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
        // Closing flushes buffered bytes, so a full disk may show only here; the one check below
        // also catches a failed open or write, since stream errors stick.
        out.close();
        if (!out) {
            std::filesystem::remove(temporary, error);
            throw OutputError(path.string() + ": cannot be written");
        }
    }
    std::filesystem::rename(temporary, path, error);
    if (error) {
        // A separate code, so that the message below still tells why the rename failed.
        std::error_code ignored;
        std::filesystem::remove(temporary, ignored);
        throw OutputError(path.string() + ": cannot be written: " + error.message());
    }
}

void WriteOutputFile(const std::filesystem::path& path, std::string_view text) {
    WriteOutputFile(path,
                    std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

std::vector<std::uint8_t> ReadInputFile(const std::filesystem::path& path) {
    try {
        return ReadPackageFile(path);
    } catch (const assets::IOError& error) {
        throw BuildError(error.what());
    }
}

}  // namespace packagebuilder
