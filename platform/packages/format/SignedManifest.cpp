/*
 * Hands out a manifest only when the signature over its exact JSON bytes holds. Small text is
 * verified and then parsed on the calling thread. From 1 MiB up, a second thread verifies while
 * the caller parses, and the parsed manifest or the parse error is held until the verdict is in.
 */
#include "platform/packages/format/SignedManifest.h"

#include <exception>
#include <future>

#include "platform/packages/format/ManifestJson.h"

namespace packages {
namespace {

// Below this, a second thread costs more than it saves.
constexpr std::size_t kParallelFrom = 1 << 20;

[[noreturn]] void SignatureFailed(std::string_view source) {
    throw PackageFormatError(std::string(source) +
                             ": the manifest's signature does not match the package key");
}

}  // namespace

Manifest ReadSignedManifestJson(std::string_view json, std::span<const std::uint8_t> signature,
                                const PublicKey& key, std::string_view source,
                                std::string_view expectedPackage) {
    const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(json.data()),
                                              json.size());
    if (json.size() < kParallelFrom) {
        if (!Verify(key, bytes, signature)) SignatureFailed(source);
        return ReadManifestJson(json, source, expectedPackage);
    }
    // The explicit policy forces a real thread; a deferred call would run only at get(). Capturing
    // by reference works because the future's destructor waits for the task, even when an
    // exception leaves the function.
    std::future<bool> verified =
        std::async(std::launch::async, [&] { return Verify(key, bytes, signature); });
    Manifest manifest;
    std::exception_ptr readError;
    try {
        manifest = ReadManifestJson(json, source, expectedPackage);
    } catch (...) {
        readError = std::current_exception();
    }
    // A bad signature outranks whatever the unsigned text holds.
    if (!verified.get()) SignatureFailed(source);
    if (readError) std::rethrow_exception(readError);
    return manifest;
}

}  // namespace packages
