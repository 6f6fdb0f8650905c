/*
 * Tests how GroupFlush shares one flush between callers, passes on its error and flushes real
 * folders. The first two tests inject a flush function that counts its calls, so they touch no
 * disk; the last calls the real FlushFolder.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "platform/packages/download/GroupFlush.h"

namespace {

using packages::detail::GroupFlush;
namespace fs = std::filesystem;

// Callers that come while a flush runs share the next one; none returns before a flush that began
// after it came has ended.
TEST(GroupFlush, CallersWaitingTogetherShareAFlush) {
    std::atomic<int> flushes{0};
    std::atomic<int> running{0};
    GroupFlush group([&](const fs::path&) {
        ++flushes;
        ++running;
        // Long enough for the other threads to arrive while the first flush is still running.
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        --running;
        return std::string();
    });
    constexpr int kCallers = 12;
    std::vector<std::thread> callers;
    std::atomic<int> overlapped{0};
    for (int i = 0; i < kCallers; ++i)
        callers.emplace_back([&] {
            EXPECT_EQ(group.After("folder"), "");
            // Looks at the first flush only: once a second has begun, a caller covered by the
            // first may rightly return while `running` is above zero.
            if (running > 0 && flushes == 1) ++overlapped;  // returned while its flush ran
        });
    for (auto& caller : callers) caller.join();
    EXPECT_EQ(overlapped, 0);
    EXPECT_GE(flushes, 1);
    // One flush per caller would make twelve; fewer proves that some were shared.
    EXPECT_LT(flushes, kCallers);
}

TEST(GroupFlush, AFailedFlushFailsTheCallersItCoveredOnly) {
    std::atomic<int> calls{0};
    GroupFlush group([&](const fs::path& folder) {
        return ++calls == 1 ? "cannot write " + folder.string() : std::string();
    });
    EXPECT_EQ(group.After("a"), "cannot write a");
    EXPECT_EQ(group.After("a"), "");  // a new flush
    // Two calls show that the first error was not kept and handed out again.
    EXPECT_EQ(calls, 2);
}

TEST(GroupFlush, FlushFolderReportsAMissingFolder) {
    const fs::path missing = fs::temp_directory_path() / "gc-group-flush-missing" / "x";
    EXPECT_NE(GroupFlush::FlushFolder(missing), "");
    EXPECT_EQ(GroupFlush::FlushFolder(fs::temp_directory_path()), "");
}

}  // namespace
