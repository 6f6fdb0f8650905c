#include <gtest/gtest.h>

#include <string>

#include "platform/packages/format/ManifestJson.h"
#include "platform/packages/format/SignedManifest.h"

namespace packages {
namespace {

std::span<const std::uint8_t> Bytes(const std::string& text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// A small manifest and one past the size where the signature is checked on a second thread.
Manifest WithAssets(int count) {
    Manifest m;
    m.package = "Main";
    m.version = "2";
    const std::string hash(64, 'd');
    m.bundles = {BundleEntry{"ui", BundleFileName("ui", hash), 1, 1, hash, false, {}}};
    for (int i = 0; i < count; ++i)
        m.assets.push_back({"Assets/Prefabs/Item" + std::to_string(100000 + i), "ViewTemplate",
                            "ui", "Prefabs/Item" + std::to_string(i) + ".json"});
    return m;
}

TEST(SignedManifest, ReadsWithAGoodSignatureAndRefusesABadOneFirst) {
    const KeyPair keys = GenerateKeyPair();
    for (const int count : {3, 20'000}) {
        const Manifest manifest = WithAssets(count);
        const std::string json = WriteManifestJson(manifest);
        const SignatureBytes signature = Sign(keys.privateKey, Bytes(json));
        EXPECT_EQ(ReadSignedManifestJson(json, signature, keys.publicKey, "m", "Main"), manifest);

        SignatureBytes bad = signature;
        bad[0] ^= 1;
        // The signature is what is reported, also for text that would not read.
        for (const std::string& text : {json, json.substr(0, json.size() / 2)}) {
            try {
                ReadSignedManifestJson(text, bad, keys.publicKey, "cache/Main_2.manifest", "Main");
                ADD_FAILURE() << "accepted a bad signature";
            } catch (const PackageFormatError& error) {
                EXPECT_EQ(std::string(error.what()),
                          "cache/Main_2.manifest: the manifest's signature does not match the "
                          "package key");
            }
        }
        // A good signature over an unsound manifest still gets the reader's refusal.
        const std::string other = WriteManifestJson(manifest);
        EXPECT_THROW(ReadSignedManifestJson(other, Sign(keys.privateKey, Bytes(other)),
                                            keys.publicKey, "m", "Other"),
                     PackageFormatError);
    }
}

}  // namespace
}  // namespace packages
