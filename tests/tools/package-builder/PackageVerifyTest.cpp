/*
 * Builds a good package, damages one thing at a time and checks that VerifyPackage reports that
 * very problem. The fixture's constructor does the build, Check runs the verifier with or without
 * the public key, and Problems joins the report into text that can be searched. Tests restore what
 * they damaged before the next step, or leave the key out when they rewrite the manifest, because
 * the signature check would otherwise fail first or as well.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/packages/format/ManifestJson.h"
#include "tests/tools/package-builder/SourceFolder.h"
#include "tools/package-builder/PackageBuild.h"
#include "tools/package-builder/PackageVerify.h"

namespace packagebuilder {
namespace {

namespace fs = std::filesystem;
using testsupport::ReadFile;
using testsupport::WriteFile;

class PackageVerifyTest : public ::testing::Test {
protected:
    // The members, with their initializers, are ready before this body runs, so paths and keys can
    // be used here.
    PackageVerifyTest() {
        BuildOptions options;
        options.source = source.Path();
        options.out = out;
        options.key = keys.privateKey;
        options.app = work / "app";
        built = BuildPackage(options);
    }

    // Without a key the options carry none and the signature is skipped, which lets a test reach
    // the later checks with a manifest it wrote itself.
    VerifyReport Check(const fs::path& dir, bool withKey = true) const {
        VerifyOptions options{dir, "Main", std::nullopt};
        if (withKey) options.key = keys.publicKey;
        return VerifyPackage(options);
    }

    static std::string Problems(const VerifyReport& report) {
        std::string all;
        for (const std::string& p : report.problems) all += p + "\n";
        return all;
    }

    // The name must be one of the built bundles, since the lookup's result is dereferenced at
    // once.
    fs::path Bundle(const char* name) const {
        return out / built.manifest.FindBundle(name)->fileName;
    }

    testsupport::SourceFolder source;
    testsupport::TempFolder work;
    // Has to stay below `work`: members are initialized in the order they are declared, and this
    // one uses it.
    fs::path out = work / "out";
    packages::KeyPair keys = packages::GenerateKeyPair();
    BuildResult built;
};

TEST_F(PackageVerifyTest, AcceptsTheBuildersOutput) {
    const VerifyReport report = Check(out);
    EXPECT_TRUE(report.Ok()) << Problems(report);
    EXPECT_EQ(report.version, "1.2.0");
    EXPECT_EQ(report.bundlesChecked, 3u);
    EXPECT_TRUE(report.signatureChecked);
}

TEST_F(PackageVerifyTest, CountsBundlesThatDoNotShipAsAbsent) {
    const VerifyReport report = Check(work / "app/packaged/Main");
    EXPECT_TRUE(report.Ok()) << Problems(report);
    // Two of the three bundles ship, ui and the audio one. The absent texts bundle is counted but
    // is not a problem, so the report is still good.
    EXPECT_EQ(report.bundlesChecked, 2u);
    EXPECT_EQ(report.bundlesAbsent, 1u);
}

TEST_F(PackageVerifyTest, RefusesATamperedManifestOrBadSignature) {
    const fs::path manifest = out / "Main_1.2.0.manifest";
    const fs::path signature = out / "Main_1.2.0.manifest.sig";
    const std::string text = ReadFile(manifest);
    const std::string sig = ReadFile(signature);

    std::string tampered = text;
    // The 7 characters are the version's 5 plus its two quotes. The replacement is as long and
    // still valid JSON, so the signature is what notices it.
    tampered.replace(tampered.find("\"1.2.0\""), 7, "\"1.2.1\"");
    WriteFile(manifest, tampered);
    EXPECT_NE(Problems(Check(out)).find("signature does not match"), std::string::npos);
    WriteFile(manifest, text);

    std::string bent = sig;
    // Flipping a single bit keeps the signature's length, unlike the shortened one tried next.
    bent[5] = static_cast<char>(bent[5] ^ 1);
    WriteFile(signature, bent);
    EXPECT_NE(Problems(Check(out)).find("signature does not match"), std::string::npos);
    WriteFile(signature, sig.substr(0, 63));
    EXPECT_FALSE(Check(out).Ok());

    fs::remove(signature);
    EXPECT_NE(Problems(Check(out)).find("missing"), std::string::npos);
    // Without a key the signature is not looked at; the rest still holds.
    EXPECT_TRUE(Check(out, false).Ok());

    // Another key refuses it too.
    WriteFile(signature, sig);
    VerifyOptions other{out, "Main", packages::GenerateKeyPair().publicKey};
    EXPECT_FALSE(VerifyPackage(other).Ok());
}

TEST_F(PackageVerifyTest, RefusesBundlesOfTheWrongSizeOrContent) {
    const fs::path ui = Bundle("ui");
    const std::string bytes = ReadFile(ui);

    WriteFile(ui, bytes + "x");
    EXPECT_NE(Problems(Check(out)).find("size " + std::to_string(bytes.size() + 1)),
              std::string::npos);

    std::string flipped = bytes;
    // One flipped bit keeps the size right, so the check gets past the size and has to find the
    // difference by checksum.
    flipped[flipped.size() / 2] = static_cast<char>(flipped[flipped.size() / 2] ^ 0x20);
    WriteFile(ui, flipped);
    EXPECT_NE(Problems(Check(out)).find("CRC-32"), std::string::npos);
    WriteFile(ui, bytes);
    EXPECT_TRUE(Check(out).Ok());
}

// Size and CRC agree but the hash does not: a manifest (unsigned) that names another hash for the
// same bytes.
TEST_F(PackageVerifyTest, RefusesABundleWhoseHashDiffers) {
    // Works on a copy; `built` keeps describing the files as they were made.
    packages::Manifest manifest = built.manifest;
    packages::BundleEntry& ui = manifest.bundles[0];
    const std::string bytes = ReadFile(out / ui.fileName);
    // A SHA-256 has 32 bytes, so 64 hexadecimal digits make a well-formed hash that is merely the
    // wrong one.
    ui.sha256 = std::string(64, 'e');
    // The file name is derived from the hash, so it is made anew and the bytes are stored under
    // it; otherwise the bundle would be missing instead of mismatched.
    ui.fileName = packages::BundleFileName(ui.name, ui.sha256);
    WriteFile(out / ui.fileName, bytes);
    WriteFile(out / "Main_1.2.0.manifest", packages::WriteManifestJson(manifest));
    EXPECT_NE(Problems(Check(out, false)).find("SHA-256"), std::string::npos);
}

TEST_F(PackageVerifyTest, RefusesAnArchiveThatLacksItsAssetsAndMismatchedVersions) {
    packages::Manifest manifest = built.manifest;
    // The bundles stay untouched, so their digests still agree and the fault shows up when the
    // asset is looked for in its archive.
    manifest.assets[0].file = "Not/There.json";
    WriteFile(out / "Main_1.2.0.manifest", packages::WriteManifestJson(manifest));
    EXPECT_NE(Problems(Check(out, false)).find("has no entry 'Not/There.json'"), std::string::npos);

    // The version file decides which manifest is opened: 9.9 leads to Main_9.9.manifest, which
    // nobody wrote.
    WriteFile(out / "Main.version", "9.9");
    EXPECT_NE(Problems(Check(out, false)).find("Main_9.9.manifest: missing"), std::string::npos);
    WriteFile(out / "Main.version", "../x");
    EXPECT_FALSE(Check(out, false).Ok());
    fs::remove(out / "Main.version");
    EXPECT_NE(Problems(Check(out, false)).find("Main.version: missing"), std::string::npos);
}

}  // namespace
}  // namespace packagebuilder
