// Read-only access to the packaged files over a real folder, with paths and links that try to
// leave it.

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/runtime/PackagedFiles.h"
#include "tests/support/EngineOptions.h"
#include "tests/support/TempFolder.h"

namespace {

TEST(PackagedFilesAccess, ReadsOnlyInsideThePackagedFolder) {
    testsupport::TempFolder folder;
    engine::Engine running(testsupport::EngineOptionsIn(folder));
    std::filesystem::create_directories(folder / "app" / "packaged" / "sub");
    testsupport::WriteFile(folder / "app" / "packaged" / "GameConfig.ini", "PlayMode=1\n");
    testsupport::WriteFile(folder / "app" / "packaged" / "sub" / "a.txt", "A");
    testsupport::WriteFile(folder / "app" / "secret.txt", "S");
    // The link's own path lies inside the packaged folder and its target outside, so a check of
    // the path text alone would let it through.
    std::filesystem::create_symlink(folder / "app" / "secret.txt",
                                    folder / "app" / "packaged" / "link.txt");

    EXPECT_FALSE(engine::PackagedFiles::ReadAllBytes("GameConfig.ini"));  // not open yet
    engine::PackagedFiles::Open();
    EXPECT_EQ(engine::PackagedFiles::ReadAllBytes("GameConfig.ini"), "PlayMode=1\n");
    EXPECT_EQ(engine::PackagedFiles::ReadAllBytes("sub/a.txt"), "A");
    // Besides paths that lead outside, this lists other spellings of files that do exist:
    // "sub//a.txt" and "./GameConfig.ini" are refused although "sub/a.txt" and "GameConfig.ini"
    // were just read. "sub" exists too, but as a folder, and counts as no file.
    const std::vector<const char*> refused = {
        "../secret.txt", "sub/../../secret.txt", "/etc/hostname", "sub\\a.txt", "link.txt", "",
        "sub//a.txt",    "./GameConfig.ini",     "missing.txt",   "sub",
    };
    for (const char* path : refused) {
        SCOPED_TRACE(path);
        EXPECT_FALSE(engine::PackagedFiles::Exists(path));
        EXPECT_FALSE(engine::PackagedFiles::ReadAllBytes(path));
    }
    // Closing also forgets the root, which becomes an empty path.
    engine::PackagedFiles::Close();
    EXPECT_EQ(engine::PackagedFiles::Root(), std::filesystem::path());
}

}  // namespace
