/*
 * Covers the naming rules that the package files share: how names are put together, which names
 * are refused, how version text is cleaned, and how entries are looked up. NameProblem answers
 * with text, empty when the name is fine, while ParseVersionText throws.
 */
#include <gtest/gtest.h>

#include "platform/packages/format/Manifest.h"

namespace packages {
namespace {

TEST(ManifestNames, FileNamesFollowTheLayout) {
    EXPECT_EQ(VersionFileName("Main"), "Main.version");
    EXPECT_EQ(ManifestFileName("Main", "1.0.2"), "Main_1.0.2.manifest");
    EXPECT_EQ(SignatureFileName("Main", "1.0.2"), "Main_1.0.2.manifest.sig");
    EXPECT_EQ(BundleFileName("ui", "ab12"), "ui_ab12.bundle");
}

TEST(ManifestNames, NameProblemRefusesWhatCannotBeAFileName) {
    EXPECT_EQ(NameProblem("Main"), "");
    EXPECT_EQ(NameProblem("a-b_c.1"), "");
    // 128 characters is the longest name allowed; 129 is refused below.
    EXPECT_EQ(NameProblem(std::string(128, 'a')), "");
    // The length 3 is needed for the name with a zero byte, since a string built from the bare
    // literal would end at "a".
    for (const std::string& bad :
         {std::string(), std::string(129, 'a'), std::string("."), std::string(".."),
          std::string("a/b"), std::string("a\\b"), std::string("a b"), std::string("a\nb"),
          std::string("a\0b", 3), std::string("\xC3\xA9")}) {
        EXPECT_NE(NameProblem(bad), "") << "accepted: " << bad;
    }
}

TEST(ManifestNames, VersionTextIsTrimmedAndChecked) {
    EXPECT_EQ(ParseVersionText("  1.0.5\r\n", "Main.version"), "1.0.5");
    // The second text is only white space, so trimming leaves it empty and it is refused like the
    // first.
    for (const char* bad : {"", "\n", "../1.0", "1.0/2", "C:\\x", "1.0\x01"}) {
        try {
            ParseVersionText(bad, "host/Main.version");
            ADD_FAILURE() << "accepted: " << bad;
        } catch (const PackageFormatError& error) {
            EXPECT_NE(std::string(error.what()).find("host/Main.version"), std::string::npos)
                << error.what();
        }
    }
}

TEST(ManifestNames, FindsBundlesAndAssetsByName) {
    Manifest manifest;
    BundleEntry bundle;
    bundle.name = "a";
    manifest.bundles.push_back(bundle);
    AssetEntry asset;
    asset.location = "X/y";
    manifest.assets.push_back(asset);
    ASSERT_NE(manifest.FindBundle("a"), nullptr);
    EXPECT_EQ(manifest.FindBundle("b"), nullptr);
    ASSERT_NE(manifest.FindAsset("X/y"), nullptr);
    // "X" is a leading part of "X/y" but no match: the whole location is compared.
    EXPECT_EQ(manifest.FindAsset("X"), nullptr);
}

}  // namespace
}  // namespace packages
