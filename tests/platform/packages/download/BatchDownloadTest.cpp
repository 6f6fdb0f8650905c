/*
 * Exercises BatchDownload against a local HTTP host that can be told to corrupt, drop, delay,
 * lengthen or refuse its answers. A typical test hosts files, sets the host's behaviour, runs a
 * batch to its end, then compares three records: the files left in the cache, the requests the
 * host received, and the callbacks gathered in `heard`. Several tests change the behaviour and run
 * the same batch again, which shows what survives between two runs. The number given to Quick is
 * how many further tries follow the first, so Quick(0) means a single try.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/platform/packages/download/DownloadFixture.h"
#include "tests/support/LocalHttpServer.h"

namespace packages::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using testsupport::HostBehaviour;
using testsupport::PatternBytes;
using testsupport::ReadFile;
using testsupport::WriteFile;

// The port comes from UnusedPort, so that a connection to it fails instead of being served. The
// prefix ends in a slash, ready for a file name.
std::string Deadline() {
    return "http://127.0.0.1:" + std::to_string(testsupport::LocalHttpServer::UnusedPort()) +
           "/files/";
}

TEST_F(DownloadTest, FetchesEveryFileVerifiedIntoItsTarget) {
    std::vector<DownloadItem> items;
    std::vector<std::string> bodies;
    for (int i = 0; i < 12; ++i) {
        // Sizes from empty to a little over a megabyte, some in a nested folder.
        bodies.push_back(PatternBytes(static_cast<std::size_t>(i * i * 9001)));
        // The body grows with the square of i: 0 bytes for i = 0, 9001 for i = 1 and 1089121 for i
        // = 11. The empty file takes the same path as the others and must also report a start.
        items.push_back(
            Hosted(std::string("f").append(std::to_string(i)) + ".bundle", bodies.back()));
        // Files 0, 3, 6 and 9 go to a folder that this test does not create, so the batch has to
        // make it.
        if (i % 3 == 0) items.back().target = Cache() / "deeper" / items.back().fileName;
    }
    BatchDownload batch(items, Quick());
    Listen(batch);
    EXPECT_EQ(batch.TotalCount(), 12);
    // Asked for before the batch begins, to show that a waiter taken early is completed by the
    // later run.
    auto ended = batch.WaitForEnd();

    ASSERT_EQ(Run(batch), BatchStatus::Succeeded);
    for (std::size_t i = 0; i < items.size(); ++i)
        EXPECT_EQ(ReadFile(items[i].target), bodies[i]) << items[i].fileName;
    // Part files and their .meta companions are working files; a successful run must leave neither
    // behind.
    EXPECT_TRUE(CacheFilesEndingIn(".part").empty());
    EXPECT_TRUE(CacheFilesEndingIn(".meta").empty());
    EXPECT_EQ(heard.overs, 1);
    EXPECT_TRUE(heard.succeeded);
    EXPECT_EQ(std::count_if(heard.order.begin(), heard.order.end(),
                            [](const auto& e) { return e.starts_with("start:"); }),
              12);
    ASSERT_TRUE(ended.IsDone());
    EXPECT_EQ(ended.Result(), BatchStatus::Succeeded);
    // Begin after success does nothing.
    batch.Begin();
    EXPECT_EQ(batch.Status(), BatchStatus::Succeeded);
}

TEST_F(DownloadTest, FilesAlreadyInPlaceAreNeitherCountedNorFetched) {
    const auto a = Hosted("a", PatternBytes(1000));
    const auto b = Hosted("b", PatternBytes(2000));
    const auto c = Hosted("c", PatternBytes(3000));
    // The file must be in place before the batch is made, because the totals are read below before
    // anything has begun.
    WriteFile(b.target, PatternBytes(2000));
    BatchDownload batch({a, b, c}, Quick());
    Listen(batch);
    EXPECT_EQ(batch.TotalCount(), 2);
    // Only the missing files count: 1000 + 3000 bytes, without the 2000 of b.
    EXPECT_EQ(batch.TotalBytes(), 4000);
    ASSERT_EQ(Run(batch), BatchStatus::Succeeded);
    EXPECT_TRUE(host.Requests("/files/b").empty());
    EXPECT_EQ(host.Requests("/files/a").size(), 1u);
    ASSERT_FALSE(heard.progress.empty());
    // Progress is measured against the same reduced totals, so it ends at 2 files and 4000 bytes
    // rather than 3 and 6000.
    EXPECT_EQ(heard.progress.back().currentCount, 2);
    EXPECT_EQ(heard.progress.back().currentBytes, 4000);
}

TEST_F(DownloadTest, NothingMissingEndsSucceededWithoutRequests) {
    const auto a = Hosted("a", PatternBytes(10));
    WriteFile(a.target, PatternBytes(10));
    BatchDownload batch({a}, Quick());
    Listen(batch);
    EXPECT_EQ(batch.TotalCount(), 0);
    EXPECT_EQ(Run(batch), BatchStatus::Succeeded);
    // A batch with nothing to do still reports its end, once, so a caller waiting for that
    // callback is not left hanging.
    EXPECT_EQ(heard.overs, 1);
    EXPECT_TRUE(host.Requests("/files/a").empty());
}

TEST_F(DownloadTest, CorruptedBodyIsDeletedAndTriedAgain) {
    const auto item = Hosted("a", PatternBytes(300000));
    HostBehaviour corrupt;
    // Only the first answer is damaged: request one fails verification and request two brings good
    // bytes, hence the two requests expected below.
    corrupt.corruptAnswers = 1;
    host.SetBehaviour(corrupt);
    BatchDownload batch({item}, Quick());
    Listen(batch);
    ASSERT_EQ(Run(batch), BatchStatus::Succeeded);
    EXPECT_EQ(host.Requests("/files/a").size(), 2u);
    EXPECT_EQ(ReadFile(item.target), PatternBytes(300000));
    // The failed try asked no range of a part file that had been thrown away.
    EXPECT_EQ(host.Requests("/files/a")[1].range, "");
}

TEST_F(DownloadTest, BodyThatNeverVerifiesFailsTheFileAndLeavesNothing) {
    const auto item = Hosted("a", PatternBytes(5000));
    HostBehaviour corrupt;
    // Far more bad answers than the two tries that Quick(1) allows, so no good one can arrive.
    corrupt.corruptAnswers = 100;
    host.SetBehaviour(corrupt);
    BatchDownload batch({item}, Quick(1));
    Listen(batch);
    ASSERT_EQ(Run(batch), BatchStatus::Failed);
    // One error for the file, not one for each failed try.
    ASSERT_EQ(heard.errors.size(), 1u);
    EXPECT_THAT(heard.errors[0], HasSubstr("verification failed"));
    EXPECT_FALSE(std::filesystem::exists(item.target));
    EXPECT_TRUE(CacheFilesEndingIn(".part").empty());
}

TEST_F(DownloadTest, FallbackServesWhenTheMainAddressIsDown) {
    auto item = Hosted("a", PatternBytes(4096));
    // The working address has to be copied to the fallback before the next line overwrites it.
    item.fallbackUrl = item.mainUrl;
    item.mainUrl = Deadline() + "a";
    // With no further tries allowed, success shows that the fallback belongs to the first try and
    // does not use up another.
    BatchDownload batch({item}, Quick(0));
    Listen(batch);
    ASSERT_EQ(Run(batch), BatchStatus::Succeeded);
    EXPECT_EQ(ReadFile(item.target), PatternBytes(4096));
}

TEST_F(DownloadTest, FailingHostGetsThreeFurtherTriesThenBeginFetchesOnlyWhatIsMissing) {
    const auto good = Hosted("good", PatternBytes(1000));
    const auto bad1 = Hosted("bad1", PatternBytes(2000));
    const auto bad2 = Hosted("bad2", PatternBytes(3000));
    HostBehaviour failing;
    failing.failStatus = 503;
    host.SetBehaviour(failing);
    // Limits the failures to two paths, so `good` completes in the same run that fails.
    host.SetMisbehavingPaths({"/files/bad1", "/files/bad2"});
    BatchDownload batch({good, bad1, bad2}, Quick(3));
    Listen(batch);
    auto firstEnd = batch.WaitForEnd();

    ASSERT_EQ(Run(batch), BatchStatus::Failed);
    // One first try and three further ones make 4 requests for each failing file.
    EXPECT_EQ(host.Requests("/files/bad1").size(), 4u);
    EXPECT_EQ(host.Requests("/files/bad2").size(), 4u);
    ASSERT_EQ(heard.errors.size(), 2u);
    EXPECT_THAT(heard.errors[0], HasSubstr("503"));
    EXPECT_EQ(batch.Errors().size(), 2u);
    EXPECT_EQ(heard.order.back(), "over:false");
    ASSERT_TRUE(firstEnd.IsDone());
    EXPECT_EQ(firstEnd.Result(), BatchStatus::Failed);
    EXPECT_TRUE(std::filesystem::exists(good.target));

    // The default behaviour makes the host answer normally again, also on the paths named above.
    host.SetBehaviour({});
    // Clears the record of the first run; otherwise progress.front() below would still be a report
    // from that run.
    heard = {};
    ASSERT_EQ(Run(batch), BatchStatus::Succeeded);
    EXPECT_EQ(host.Requests("/files/good").size(), 1u);
    // The request log was not cleared: 4 from the first run and 1 from the second make 5, while
    // `good` stays at 1.
    EXPECT_EQ(host.Requests("/files/bad1").size(), 5u);
    EXPECT_EQ(ReadFile(bad2.target), PatternBytes(3000));
    // Errors belong to the latest run, so a successful one leaves the list empty.
    EXPECT_TRUE(batch.Errors().empty());
    ASSERT_FALSE(heard.progress.empty());
    EXPECT_EQ(heard.progress.front().currentCount, 1);  // the file fetched the first time
    EXPECT_EQ(heard.progress.back().currentCount, 3);
}

TEST_F(DownloadTest, DroppedLargeFileIsResumedWithARangeRequestOnTheNextBegin) {
    constexpr std::int64_t kSize = 8 << 20;
    const auto item = HostedGenerated("large", kSize);
    HostBehaviour dropping;
    dropping.dropAfter = 3 << 20;
    host.SetBehaviour(dropping);
    // A single try leaves the part file behind after the drop, so the resuming is left to the
    // second run.
    BatchDownload batch({item}, Quick(0));
    Listen(batch);
    ASSERT_EQ(Run(batch), BatchStatus::Failed);
    EXPECT_FALSE(std::filesystem::exists(item.target));
    const auto partSize = std::filesystem::file_size(Cache() / "large.part");
    // The host drops the connection after 3 MiB, and all 3145728 bytes that arrived must have been
    // kept.
    EXPECT_EQ(partSize, 3u << 20);
    EXPECT_TRUE(std::filesystem::exists(Cache() / "large.part.meta"));

    host.SetBehaviour({});
    // The host's counter keeps adding up, so the second run is measured as a difference.
    const auto sentBefore = host.BodyBytesSent();
    ASSERT_EQ(Run(batch), BatchStatus::Succeeded);
    const auto requests = host.Requests("/files/large");
    ASSERT_EQ(requests.size(), 2u);
    // The range starts at the first missing byte, which equals the part's size: "bytes=3145728-".
    EXPECT_EQ(requests[1].range, "bytes=" + std::to_string(partSize) + "-");
    // If-Range carries the ETag of the first answer. The host sends the remainder, with status
    // 206, only while the file is still that version; otherwise old and new bytes could be joined.
    EXPECT_EQ(requests[1].ifRange, "\"v1\"");
    EXPECT_EQ(requests[1].status, 206);
    // Only the missing part travels: 8 MiB - 3 MiB = 5 MiB, or 5242880 bytes.
    EXPECT_EQ(host.BodyBytesSent() - sentBefore, kSize - static_cast<std::int64_t>(partSize));
    EXPECT_EQ(static_cast<std::int64_t>(std::filesystem::file_size(item.target)), kSize);
    EXPECT_TRUE(CacheFilesEndingIn(".part").empty());
    EXPECT_TRUE(CacheFilesEndingIn(".meta").empty());
}

TEST_F(DownloadTest, FurtherTryOfTheSameBeginResumesToo) {
    const auto item = HostedGenerated("large", 2 << 20);
    HostBehaviour dropping;
    dropping.dropAfter = 1 << 20;
    host.SetBehaviour(dropping);
    host.SetMisbehavingPaths({"/files/large"});
    // Allows one further try, so here the resuming must happen inside a single run.
    BatchDownload batch({item}, Quick(1));
    // Drop only the first answer: the host behaves again once the first request is in.
    std::thread heal([&] {
        while (host.Requests("/files/large").empty())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        host.SetBehaviour({});
    });
    const auto status = Run(batch);
    // Joined before the assertion: a failing ASSERT leaves the function, and destroying a thread
    // that is still joinable ends the whole program.
    heal.join();
    ASSERT_EQ(status, BatchStatus::Succeeded);
    const auto requests = host.Requests("/files/large");
    ASSERT_GE(requests.size(), 2u);
    EXPECT_THAT(requests.back().range, HasSubstr("bytes="));
}

// One way in which a part file cannot be continued, described by the host's state in the first and
// second run.
struct RestartCase {
    const char* name;
    HostBehaviour second;  // the host's behaviour when the part file is resumed
    bool changeVersion;    // the file is stored again (a new ETag) before the second Begin
    // Whether the first answer carried a validator, which If-Range needs to resume safely.
    bool firstWithValidator;
    const char* expectedRange;  // "" for no range request at all
};

// Runs the test body below once for each RestartCase.
class RestartTest : public DownloadTest, public ::testing::WithParamInterface<RestartCase> {};

TEST_P(RestartTest, StartsFromZeroAndStillVerifies) {
    const auto& param = GetParam();
    constexpr std::int64_t kSize = 2 << 20;
    const auto item = HostedGenerated("large", kSize);
    HostBehaviour dropping;
    dropping.dropAfter = 1 << 20;
    dropping.validator = param.firstWithValidator;
    host.SetBehaviour(dropping);
    BatchDownload batch({item}, Quick(0));
    // The first run stops at 1 MiB of 2 and leaves a part file for the second to consider.
    ASSERT_EQ(Run(batch), BatchStatus::Failed);
    // The size stays the same, so only the new ETag reveals that the stored file was replaced.
    if (param.changeVersion) host.PutGenerated("/files/large", kSize);
    host.SetBehaviour(param.second);
    ASSERT_EQ(Run(batch), BatchStatus::Succeeded);
    const auto requests = host.Requests("/files/large");
    // Starting over costs no extra request: the second answer itself brings the complete file.
    ASSERT_EQ(requests.size(), 2u);
    // Only the presence of a range is compared, so "bytes=" in the table means that some range was
    // asked for.
    EXPECT_EQ(requests[1].range.empty(), std::string(param.expectedRange).empty());
    // Status 200 means a full body, which has to replace the kept part rather than be appended to
    // it. The final size check would catch an append: 1 MiB + 2 MiB instead of 2 MiB.
    EXPECT_EQ(requests[1].status, 200);
    EXPECT_EQ(static_cast<std::int64_t>(std::filesystem::file_size(item.target)), kSize);
}

HostBehaviour IgnoringRanges() {
    HostBehaviour behaviour;
    behaviour.ignoreRanges = true;
    return behaviour;
}

// The first two cases ask for a range and get the whole file anyway, because the host ignores
// ranges or the ETag no longer matches. Without a validator no range is asked for at all.
INSTANTIATE_TEST_SUITE_P(
    Cases, RestartTest,
    ::testing::Values(RestartCase{"HostIgnoresRanges", IgnoringRanges(), false, true, "bytes="},
                      RestartCase{"ValidatorChanged", HostBehaviour{}, true, true, "bytes="},
                      RestartCase{"NoValidator", HostBehaviour{}, false, false, ""}),
    [](const auto& info) { return std::string(info.param.name); });

// The parameter chooses how the overlong body is sent: true for chunked, false for the form with a
// length.
class LongBodyTest : public DownloadTest, public ::testing::WithParamInterface<bool> {};

TEST_P(LongBodyTest, IsCutOffAndFailsTheFile) {
    const auto item = Hosted("a", PatternBytes(200000));
    HostBehaviour longer;
    longer.extraBytes = 50 << 20;  // far more than would ever arrive before the cut
    longer.chunked = GetParam();
    // Slows the host down, so that little more is sent in the time the client takes to cut the
    // connection.
    longer.pieceDelaySeconds = 0.001;
    host.SetBehaviour(longer);
    BatchDownload batch({item}, Quick(0));
    Listen(batch);
    ASSERT_EQ(Run(batch), BatchStatus::Failed);
    ASSERT_EQ(heard.errors.size(), 1u);
    EXPECT_THAT(heard.errors[0], HasSubstr("longer than the expected 200000 bytes"));
    EXPECT_FALSE(std::filesystem::exists(item.target));
    // A part that is already too long can never become the right file, so it is not kept for
    // resuming.
    EXPECT_TRUE(CacheFilesEndingIn(".part").empty());
    // The limit of 10 MiB leaves room for data already on its way, yet is far below the 50 MiB of
    // extra bytes.
    EXPECT_LT(host.BodyBytesSent(), 10 << 20);
}

INSTANTIATE_TEST_SUITE_P(Bodies, LongBodyTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Chunked" : "WithLength"; });

TEST_F(DownloadTest, FolderUnderARegularFileFailsWithAClearErrorAtOnce) {
    WriteFile(Cache() / "blocker", "not a folder");
    auto item = Hosted("a", PatternBytes(100));
    // The parent of this target is a regular file, so the folder it needs cannot be created.
    item.target = Cache() / "blocker" / "a";
    const auto other = Hosted("b", PatternBytes(100));
    BatchDownload batch({item, other}, Quick(3));
    Listen(batch);
    ASSERT_EQ(Run(batch), BatchStatus::Failed);
    ASSERT_EQ(heard.errors.size(), 1u);
    EXPECT_THAT(heard.errors[0], HasSubstr("cannot write " + (Cache() / "blocker").string()));
    EXPECT_THAT(heard.errors[0], HasSubstr("Not a directory"));
    // The folder problem is found before any request, and the three further tries are not spent on
    // it.
    EXPECT_TRUE(host.Requests("/files/a").empty());
    // One hopeless file makes the batch fail but does not stop the others from being fetched.
    EXPECT_TRUE(std::filesystem::exists(other.target));
}

TEST_F(DownloadTest, ProgressArrivesInOrderAtMostOncePerFrame) {
    std::vector<DownloadItem> items;
    for (int i = 0; i < 6; ++i)
        items.push_back(Hosted(std::string("f").append(std::to_string(i)), PatternBytes(400000)));
    HostBehaviour trickle;
    // 400000 bytes in pieces of 16384 make 25 pieces per file, so each download is spread out and
    // progress can be seen in between.
    trickle.pieceBytes = 16 * 1024;
    trickle.pieceDelaySeconds = 0.002;
    host.SetBehaviour(trickle);
    auto settings = Quick();
    settings.maxConcurrent = 2;
    BatchDownload batch(items, settings);
    Listen(batch);
    ASSERT_EQ(Run(batch), BatchStatus::Succeeded);

    // Guards the loop below, which would pass without comparing anything if there were fewer than
    // two reports.
    ASSERT_GE(heard.progress.size(), 3u);
    for (std::size_t i = 1; i < heard.progress.size(); ++i) {
        const auto& before = heard.progress[i - 1];
        const auto& now = heard.progress[i];
        EXPECT_LT(before.frame, now.frame) << "two progress reports in one frame";
        EXPECT_LE(before.currentCount, now.currentCount);
        EXPECT_LE(before.currentBytes, now.currentBytes);
        // A report must carry news: two in a row with equal count and bytes are not allowed.
        EXPECT_TRUE(before.currentCount != now.currentCount ||
                    before.currentBytes != now.currentBytes);
    }
    // The last report must reach the full totals, 6 files and 2400000 bytes. The check after it
    // looks for a value that is no multiple of 400000, which only a partly received file can give.
    const auto& last = heard.progress.back();
    EXPECT_EQ(last.totalCount, 6);
    EXPECT_EQ(last.currentCount, 6);
    EXPECT_EQ(last.totalBytes, 6 * 400000);
    EXPECT_EQ(last.currentBytes, 6 * 400000);
    // Bytes grew while files streamed, not only as they completed.
    EXPECT_TRUE(std::any_of(heard.progress.begin(), heard.progress.end(),
                            [](const auto& p) { return p.currentBytes % 400000 != 0; }));
    // Each file's start comes before the end; the end comes last, after the final progress.
    EXPECT_EQ(heard.order.back(), "over:true");
    EXPECT_EQ(heard.order[heard.order.size() - 2], "progress");
    EXPECT_EQ(*std::find_if(heard.order.begin(), heard.order.end(),
                            [](const auto& e) { return e.starts_with("start:"); }),
              "start:f0");
    // The first report comes before any bytes are counted, so a listener sees progress start from
    // zero.
    EXPECT_EQ(heard.progress.front().currentBytes, 0);
}

TEST_F(DownloadTest, AbortStopsPromptlyKeepsThePartFileAndRunsNoCallbacks) {
    const auto item = HostedGenerated("large", 4 << 20);
    HostBehaviour trickle;
    trickle.pieceDelaySeconds = 0.01;
    host.SetBehaviour(trickle);
    BatchDownload batch({item}, Quick());
    Listen(batch);
    auto ended = batch.WaitForEnd();
    batch.Begin();
    // Waits until more than 1 MiB has left the host, so the abort hits a transfer that is well
    // under way.
    ASSERT_TRUE(testsupport::PumpUntil(frames, [&] { return host.BodyBytesSent() > (1 << 20); }));
    // A few more frames let bytes already sent be received and handled before the callbacks are
    // counted.
    testsupport::PumpFor(frames, 0.05);
    const auto before = heard.order.size();
    const auto started = std::chrono::steady_clock::now();
    batch.Abort();
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(1));
    EXPECT_EQ(batch.Status(), BatchStatus::Aborted);
    // No frame runs between Abort and this check, so Abort itself must complete the waiter.
    ASSERT_TRUE(ended.IsDone());
    EXPECT_EQ(ended.Result(), BatchStatus::Aborted);
    // Callbacks still queued would run in these frames and change the count taken before the
    // abort.
    testsupport::PumpFor(frames, 0.1);
    EXPECT_EQ(heard.order.size(), before);
    EXPECT_TRUE(std::filesystem::exists(Cache() / "large.part.meta"));

    host.SetBehaviour({});
    // An aborted batch can be begun again, and it continues from the part file it kept.
    ASSERT_EQ(Run(batch), BatchStatus::Succeeded);
    EXPECT_THAT(host.Requests("/files/large").back().range, HasSubstr("bytes="));
}

TEST_F(DownloadTest, DestroyingARunningBatchRunsNoFurtherCallbacks) {
    const auto item = HostedGenerated("large", 4 << 20);
    HostBehaviour trickle;
    trickle.pieceDelaySeconds = 0.01;
    host.SetBehaviour(trickle);
    // Held by pointer so that the test can destroy the batch in the middle of a transfer, while
    // `heard` lives on to record any late callback.
    auto batch = std::make_unique<BatchDownload>(std::vector<DownloadItem>{item}, Quick());
    Listen(*batch);
    batch->Begin();
    ASSERT_TRUE(testsupport::PumpUntil(frames, [&] { return host.BodyBytesSent() > 0; }));
    batch.reset();
    // Counted after the destruction, so anything added later would have come from a batch that no
    // longer exists.
    const auto before = heard.order.size();
    testsupport::PumpFor(frames, 0.1);
    EXPECT_EQ(heard.order.size(), before);
    EXPECT_FALSE(std::filesystem::exists(item.target));
}

TEST_F(DownloadTest, ACallbackMayDestroyItsBatch) {
    const auto a = Hosted("a", PatternBytes(100));
    const auto b = Hosted("b", PatternBytes(100));
    auto batch = std::make_unique<BatchDownload>(std::vector<DownloadItem>{a, b}, Quick());
    int starts = 0;
    DownloadCallbacks callbacks;
    // Destroys the batch from inside its own callback, so the batch must not touch its members
    // once the call returns. The second file is there so that a wrongly continued run would show
    // up as a second start.
    callbacks.onStartFile = [&](const std::string&, std::int64_t) {
        ++starts;
        batch.reset();
    };
    batch->SetCallbacks(std::move(callbacks));
    batch->Begin();
    // With the batch gone there is no status to wait for, so frames simply run for a fixed time.
    testsupport::PumpFor(frames, 0.2);
    EXPECT_EQ(starts, 1);
}

}  // namespace
}  // namespace packages::testing
