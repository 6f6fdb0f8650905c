/*
 * Checks two path rules: FindPathPartFault judges the parts of a name as written, while
 * IsInsideFolder judges where a path leads once links are followed. The second test builds a small
 * folder tree with one link that stays inside and one that leaves.
 */
#include "platform/engine/PathParts.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/TempFolder.h"

namespace {

using engine::PathPartFault;

// The one table for every caller's "no empty, '.' or '..' part" rule.
TEST(PathParts, FirstFaultFromTheLeft) {
    // The leftmost bad part decides, so "./.." gives DotPart and "../." gives DotDotPart. A slash
    // at either end leaves an empty part beside it, while a wholly empty name has a fault of its
    // own.
    const std::vector<std::pair<std::string, PathPartFault>> cases = {
        {"a", PathPartFault::None},          {"a/b/c.txt", PathPartFault::None},
        {"...", PathPartFault::None},        {".hidden/..x", PathPartFault::None},
        {"", PathPartFault::Empty},          {"/a", PathPartFault::EmptyPart},
        {"a//b", PathPartFault::EmptyPart},  {"a/", PathPartFault::EmptyPart},
        {"/", PathPartFault::EmptyPart},     {".", PathPartFault::DotPart},
        {"a/./b", PathPartFault::DotPart},   {"a/.", PathPartFault::DotPart},
        {"..", PathPartFault::DotDotPart},   {"../a", PathPartFault::DotDotPart},
        {"a/..", PathPartFault::DotDotPart}, {"a/../b", PathPartFault::DotDotPart},
        {"./..", PathPartFault::DotPart},    {"../.", PathPartFault::DotDotPart},
    };
    for (const auto& [name, fault] : cases) {
        EXPECT_EQ(engine::FindPathPartFault(name), fault) << '"' << name << '"';
    }
}

TEST(PathParts, InsideAFolderOnceLinksAreFollowed) {
    testsupport::TempFolder root;
    testsupport::TempFolder elsewhere;
    namespace fs = std::filesystem;
    fs::create_directories(root / "data" / "sub");
    testsupport::WriteFile(root / "data" / "sub" / "f.txt", "x");
    testsupport::WriteFile(elsewhere / "secret.txt", "x");
    // The link lies in data but its target does not, so data / "out" must count as outside.
    fs::create_symlink(elsewhere / "secret.txt", root / "data" / "out");
    fs::create_symlink(root / "data" / "sub" / "f.txt", root / "data" / "in");
    const fs::path data = root / "data";
    EXPECT_TRUE(engine::IsInsideFolder(data, data / "sub" / "f.txt"));
    EXPECT_TRUE(engine::IsInsideFolder(data, data / "in"));
    EXPECT_TRUE(engine::IsInsideFolder(data, data / "not-yet-there"));
    EXPECT_FALSE(engine::IsInsideFolder(data, data / "out"));
    // A folder does not count as being inside itself.
    EXPECT_FALSE(engine::IsInsideFolder(data, data));
    // Going up twice from sub ends at root, which is above data.
    EXPECT_FALSE(engine::IsInsideFolder(data, data / "sub" / ".." / ".."));
    // subway begins with the letters of sub but is its sibling, so comparing the paths as plain
    // text would give the wrong answer.
    EXPECT_FALSE(engine::IsInsideFolder(data / "sub", data / "subway"));
}

}  // namespace
