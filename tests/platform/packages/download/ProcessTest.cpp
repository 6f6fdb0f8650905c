// Downloads in a child process: killed at any moment, or refused the disk space they need.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>

#include <array>
#include <cstdio>

#include "platform/packages/format/Digest.h"
#include "tests/platform/packages/download/DownloadFixture.h"
#include "tests/support/ChildProcess.h"

namespace packages::testing {
namespace {

using ::testing::HasSubstr;
using testsupport::HostBehaviour;

// Starts download_probe on `item`; its standard output goes to a file.
testsupport::ChildProcess StartProbe(const DownloadItem& item, std::vector<std::string> extra,
                                     const std::filesystem::path& output) {
    // The order is fixed by the probe, which reads these five arguments by position and takes
    // flags only after them.
    std::vector<std::string> args = {DOWNLOAD_PROBE_PATH,      item.mainUrl,
                                     item.target.string(),     std::to_string(item.size),
                                     std::to_string(item.crc), item.sha256};
    args.insert(args.end(), extra.begin(), extra.end());
    return testsupport::ChildProcess(std::move(args),
                                     {.out = testsupport::ChildStream::ToFile(output)});
}

// Compares size and both digests, so a file cut short or mixed from two attempts does not pass.
bool TargetVerifies(const DownloadItem& item) {
    const auto digest = DigestOfFile(item.target);
    return digest.size == item.size && digest.crc == item.crc && digest.sha256 == item.sha256;
}

class ProcessTest : public DownloadTest {};

// Rounds share one cache, so each probe meets whatever the killed one before it left behind. The
// target may be absent or complete, but never partial.
TEST_F(ProcessTest, KillingTheDownloaderAtAnyMomentLeavesACacheTheNextRunCompletes) {
    constexpr std::int64_t kSize = 6 << 20;
    const auto item = HostedGenerated("large", kSize);
    HostBehaviour trickle;
    // 6 MiB in pieces of 128 KiB makes 48 pieces, so at 3 ms each a full transfer takes at least
    // 144 ms, which leaves time to kill it midway.
    trickle.pieceBytes = 128 * 1024;
    trickle.pieceDelaySeconds = 0.003;
    host.SetBehaviour(trickle);
    std::filesystem::create_directories(Cache());
    // Kill points: right away, then at several depths into the body, and at its very end.
    const std::array<std::int64_t, 6> killAfter = {0, 256 << 10, 2 << 20, 3 << 20, 5 << 20, kSize};
    for (const auto depth : killAfter) {
        SCOPED_TRACE("killed after " + std::to_string(depth) + " bytes were sent");
        // The host's counter runs on over all rounds, so the depth is measured from here.
        const auto sentBefore = host.BodyBytesSent();
        auto probe = StartProbe(item, {}, temp / "probe.out");
        ASSERT_TRUE(probe.Started());
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        // A probe that resumes an earlier part may finish before `depth` bytes are sent; Poll then
        // ends the wait.
        while (host.BodyBytesSent() - sentBefore < depth && !probe.Poll() &&
               std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        // SIGKILL cannot be caught, so the probe gets no chance to tidy up.
        probe.Signal(SIGKILL);
        // The files may be inspected only once the process is really gone.
        probe.Wait();
        // Whatever lies under the target name is the verified file.
        if (std::filesystem::exists(item.target)) {
            EXPECT_TRUE(TargetVerifies(item));
            // Otherwise the next round would start with the finished file in place.
            std::filesystem::remove(item.target);
        }
    }
    // One more kill half way into a fresh file, then the next run in this process completes it.
    std::filesystem::remove(Cache() / "large.part");
    const auto sentBefore = host.BodyBytesSent();
    {
        auto probe = StartProbe(item, {}, temp / "probe.out");
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (host.BodyBytesSent() - sentBefore < (3 << 20) && !probe.Poll() &&
               std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        probe.Signal(SIGKILL);
        probe.Wait();
    }
    // The last run proves something only if there is still a file to complete.
    ASSERT_FALSE(std::filesystem::exists(item.target));
    host.SetBehaviour({});
    // No retries: the first attempt must succeed on what the killed probe left.
    BatchDownload batch({item}, Quick(0));
    ASSERT_EQ(Run(batch), BatchStatus::Succeeded);
    EXPECT_TRUE(TargetVerifies(item));
    // A Range header shows that the run resumed the part instead of starting over.
    EXPECT_THAT(host.Requests("/files/large").back().range, HasSubstr("bytes="));
    EXPECT_TRUE(CacheFilesEndingIn(".part").empty());
}

// The probe limits itself to files of 1 MiB and is given one of 2 MiB, so a write fails midway.
// The limit holds for the child process only, which is why this needs a probe.
TEST_F(ProcessTest, FileSizeLimitFailsTheFileWithTheWriteError) {
    const auto item = HostedGenerated("large", 2 << 20);
    std::filesystem::create_directories(Cache());
    auto probe =
        StartProbe(item, {"--file-size-limit", std::to_string(1 << 20)}, temp / "probe.out");
    ASSERT_TRUE(probe.Started());
    const int code = probe.Wait();
    // The probe's code for a limit it could not set, which says nothing about the download.
    if (code == 77) GTEST_SKIP() << "no file size limit here";
    EXPECT_EQ(code, 1);
    const auto output = testsupport::ReadFile(temp / "probe.out");
    // The probe prints the batch's errors, so the message must name the part file and carry the
    // system's text for EFBIG.
    EXPECT_THAT(output, HasSubstr("cannot write " + (Cache() / "large.part").string() +
                                  ": File too large"));
    EXPECT_FALSE(std::filesystem::exists(item.target));
    // After a write error the part is removed, unlike after a kill.
    EXPECT_TRUE(CacheFilesEndingIn(".part").empty());
}

TEST_F(ProcessTest, FullDiskFailsTheFileWithTheWriteError) {
    const auto item = HostedGenerated("large", 4 << 20);
    // The probe mounts its file system over this folder, so it must exist first.
    std::filesystem::create_directories(Cache());
    // A 1 MiB file system cannot hold the 4 MiB file, so the write runs out of space.
    auto probe = StartProbe(item, {"--tmpfs", Cache().string(), "1m"}, temp / "probe.out");
    ASSERT_TRUE(probe.Started());
    const int code = probe.Wait();
    if (code == 77) GTEST_SKIP() << "no small file system can be mounted here";
    EXPECT_EQ(code, 1);
    EXPECT_THAT(testsupport::ReadFile(temp / "probe.out"),
                HasSubstr("cannot write " + (Cache() / "large.part").string() +
                          ": No space left on device"));
    // The mount went with the probe; nothing reached the real folder.
    EXPECT_FALSE(std::filesystem::exists(item.target));
}

}  // namespace
}  // namespace packages::testing
