/*
 * Creates and reads the text files that hold signing keys. WriteKeyPair looks for existing files,
 * generates the pair, then stores the private half before the public one through WriteNew, which
 * has the operating system enforce exclusive creation and the file mode. The two readers load a
 * whole file through ReadInputFile and leave the parsing to the packages functions, whose empty
 * result becomes a BuildError.
 */
#include "tools/package-builder/KeyFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "tools/package-builder/BuildErrors.h"
#include "tools/package-builder/BuildOutput.h"

namespace packagebuilder {
namespace {

std::string ReadText(const std::filesystem::path& file) {
    const std::vector<std::uint8_t> bytes = ReadInputFile(file);
    return std::string(bytes.begin(), bytes.end());
}

// Created with the final mode from the start, so the key is never readable by others, not even
// for a moment.
void WriteNew(const std::filesystem::path& file, const std::string& text, mode_t mode) {
    // O_EXCL makes the existence test and the creation one step, so a file that appears after
    // WriteKeyPair's own check is still not overwritten.
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd < 0) {
        if (errno == EEXIST)
            throw BuildError(file.string() + ": already exists; keygen does not replace key files");
        throw OutputError(file.string() + ": cannot be created: " + std::strerror(errno));
    }
    // The mode given to open is cut by the umask, fchmod's is not: 0644 under umask 077 would
    // otherwise end up as 0600. A short write counts as failure.
    const bool ok = ::fchmod(fd, mode) == 0 &&
                    ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    // Closed outside the condition above, so the descriptor is released when the mode or the write
    // failed too.
    const bool closed = ::close(fd) == 0;
    if (!ok || !closed) throw OutputError(file.string() + ": cannot be written");
}

}  // namespace

packages::KeyPair WriteKeyPair(const std::filesystem::path& publicFile,
                               const std::filesystem::path& privateFile) {
    std::error_code error;
    // Both paths are tested before a key is made, so a public file already in place does not leave
    // a new private file behind on its own.
    if (std::filesystem::exists(publicFile, error))
        throw BuildError(publicFile.string() +
                         ": already exists; keygen does not replace key files");
    if (std::filesystem::exists(privateFile, error))
        throw BuildError(privateFile.string() +
                         ": already exists; keygen does not replace key files");
    const packages::KeyPair pair = packages::GenerateKeyPair();
    WriteNew(privateFile,
             packages::FormatKey(pair.privateKey,
                                 "Ed25519 private key (seed) for signing package "
                                 "manifests. Keep it secret."),
             0600);
    WriteNew(publicFile,
             packages::FormatKey(pair.publicKey, "Ed25519 public key for package manifests."),
             0644);
    return pair;
}

packages::PublicKey ReadPublicKeyFile(const std::filesystem::path& file) {
    const auto key = packages::ParsePublicKey(ReadText(file));
    if (!key)
        throw BuildError(file.string() +
                         ": holds no public key (one line of 64 lowercase hex digits)");
    return *key;
}

packages::PrivateKey ReadPrivateKeyFile(const std::filesystem::path& file) {
    const auto key = packages::ParsePrivateKey(ReadText(file));
    if (!key)
        throw BuildError(file.string() +
                         ": holds no private key (one line of 64 lowercase hex digits)");
    return *key;
}

}  // namespace packagebuilder
