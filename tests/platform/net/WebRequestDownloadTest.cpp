/*
 * Checks downloads that write the body to a file instead of keeping it in memory. The bytes go to
 * a temporary file in the target's folder, which takes the target's place on success and is
 * removed on failure, abort or the end of the engine. The tests set the target before Send, pump
 * frames until the request ends or has received some bytes, then compare file contents and the
 * full list of folder entries, where leftovers show up.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "platform/net/DownloadFiles.h"
#include "platform/net/FileUrl.h"
#include "tests/platform/net/NetFixture.h"

namespace nettest {
namespace {

using net::WebRequest;
using net::WebRequestResult;
using testsupport::Reply;

using DownloadTest = NetFixture;

TEST_F(DownloadTest, LargeBodyStreamsToTheTargetAndNothingElseIsLeft) {
    // 3145745 bytes: twelve whole chunks of 262144 and a last piece of 17, so an incomplete final
    // chunk is covered too.
    constexpr std::size_t kSize = 3 * 1024 * 1024 + 17;
    Reply big = Reply::Bytes(kSize);
    big.chunkSize = 256 * 1024;
    server.Route("/big", big);
    const auto target = folder / "big.bin";
    auto request = WebRequest::Get(server.Url("/big"));
    request.SetDownloadFile(target);
    Run(request);
    ASSERT_EQ(request.Result(), WebRequestResult::Success) << request.Error();
    // A body that went to the file is not held in memory as well.
    EXPECT_TRUE(request.Data().empty());
    EXPECT_EQ(testsupport::ReadFile(target), testsupport::PatternBytes(kSize));
    EXPECT_EQ(folder.Entries(), std::vector<std::string>{"big.bin"});
    // The count must equal the whole body, including the short last piece.
    EXPECT_EQ(request.Progress().downloadedBytes, kSize);
}

TEST_F(DownloadTest, SuccessReplacesAnOlderTargetAndAnEmptyBodyMakesAnEmptyFile) {
    server.Route("/new", Reply::Text("new content"));
    server.Route("/empty", Reply::Status(200));
    // The old text is longer than the new one, so overwriting without truncation would leave a
    // visible tail.
    testsupport::WriteFile(folder / "a.txt", "old content that is longer");
    testsupport::WriteFile(folder / "b.txt", "old");
    auto replace = WebRequest::Get(server.Url("/new"));
    replace.SetDownloadFile(folder / "a.txt");
    Run(replace);
    // An answer without a body must still replace the old file, here with one of zero length.
    auto empty = WebRequest::Get(server.Url("/empty"));
    empty.SetDownloadFile(folder / "b.txt");
    Run(empty);
    EXPECT_EQ(testsupport::ReadFile(folder / "a.txt"), "new content");
    EXPECT_EQ(testsupport::ReadFile(folder / "b.txt"), "");
    EXPECT_EQ(folder.Entries(), (std::vector<std::string>{"a.txt", "b.txt"}));
}

// Every failing download leaves the folder as it was: no temporary file, no target.
TEST_F(DownloadTest, FailuresLeaveNothingBehind) {
    Reply trickle = Reply::Bytes(4096);
    trickle.chunkSize = 64;
    trickle.chunkDelaySeconds = 0.1;  // about 6 s in all, past the 1 s time-out
    server.Route("/trickle", trickle);
    server.Route("/missing", Reply::Text("not here", 404));
    server.Route("/fail", Reply::Text("broken", 500));

    struct Case {
        const char* name;
        std::string url;
        int timeout;
        WebRequestResult result;
        std::string error;
        std::string body;
    };
    // The two HTTP errors keep their body readable as text, although a download file was set. The
    // other cases end with an empty text, even the time-out, which had already received part of
    // its body. Only that case sets a time-out, so the slow route cannot hold up the test.
    const std::vector<Case> cases = {
        {"404", server.Url("/missing"), 0, WebRequestResult::ProtocolError,
         "HTTP/1.1 404 Not Found", "not here"},
        {"500", server.Url("/fail"), 0, WebRequestResult::ProtocolError,
         "HTTP/1.1 500 Internal Server Error", "broken"},
        {"refused",
         "http://127.0.0.1:" + std::to_string(testsupport::LocalHttpServer::UnusedPort()) + "/", 0,
         WebRequestResult::ConnectionError, "Cannot connect to destination host", ""},
        {"timeout mid-body", server.Url("/trickle"), 1, WebRequestResult::ConnectionError,
         "Request timeout", ""},
        {"missing file", net::FileUrl(folder / "absent.txt"), 0, WebRequestResult::ConnectionError,
         "Cannot read file", ""},
    };
    for (const auto& c : cases) {
        auto request = WebRequest::Get(c.url);
        request.SetDownloadFile(folder / "target.bin");
        request.SetTimeout(c.timeout);
        Run(request);
        EXPECT_EQ(request.Result(), c.result) << c.name;
        EXPECT_EQ(request.Error(), c.error) << c.name;
        EXPECT_EQ(request.Text(), c.body) << c.name << ": an error answer's body stays readable";
        // The cases share one folder, so checking after each names the one that left something
        // behind.
        EXPECT_TRUE(folder.Entries().empty()) << c.name;
    }
}

TEST_F(DownloadTest, FailureLeavesAnExistingTargetUntouched) {
    server.Route("/missing", Reply::Status(404));
    testsupport::WriteFile(folder / "keep.txt", "precious");
    auto request = WebRequest::Get(server.Url("/missing"));
    // The target already exists: an error answer must neither empty it nor put the answer's body
    // in its place.
    request.SetDownloadFile(folder / "keep.txt");
    Run(request);
    EXPECT_EQ(request.Result(), WebRequestResult::ProtocolError);
    EXPECT_EQ(testsupport::ReadFile(folder / "keep.txt"), "precious");
    EXPECT_EQ(folder.Entries(), std::vector<std::string>{"keep.txt"});
}

TEST_F(DownloadTest, UnwritableTargetIsADataProcessingError) {
    server.Route("/x", Reply::Text("data"));
    auto request = WebRequest::Get(server.Url("/x"));
    // The parent folder does not exist and must not be created, as the empty listing below shows.
    // The server's answer itself is good, so the error is about the data and not the connection.
    request.SetDownloadFile(folder / "no-such-folder" / "x.txt");
    Run(request);
    EXPECT_EQ(request.Result(), WebRequestResult::DataProcessingError);
    EXPECT_EQ(request.Error(), "Cannot write downloaded data to file");
    EXPECT_TRUE(folder.Entries().empty());
}

TEST_F(DownloadTest, AbortedDownloadRemovesItsTemporaryFile) {
    // 1024 chunks at 0.05 s each would take about 51 s, so the request is sure to be destroyed in
    // mid-transfer when the inner scope ends.
    Reply trickle = Reply::Bytes(1 << 20);
    trickle.chunkSize = 1024;
    trickle.chunkDelaySeconds = 0.05;
    server.Route("/slow", trickle);
    {
        auto request = WebRequest::Get(server.Url("/slow"));
        request.SetDownloadFile(folder / "partial.bin");
        request.Send();
        // Waits for the first bytes, because before that there may be no temporary file to check.
        ASSERT_TRUE(
            testsupport::PumpUntil(frames, [&] { return request.Progress().downloadedBytes > 0; }));
        ASSERT_FALSE(folder.Entries().empty())
            << "the temporary file exists while the body arrives";
    }
    // The last request is gone, so the network worker has stopped and cleaned up.
    EXPECT_TRUE(folder.Entries().empty());
}

TEST_F(DownloadTest, FileAddressesReadLocalFiles) {
    // The blank and the '#' need encoding: a bare '#' in an address would start a fragment and cut
    // the path short.
    const auto source = folder / "with blank #1" / "Game Config.ini";
    testsupport::WriteFile(source, "a=1\nb=2\n");
    auto read = WebRequest::Get(net::FileUrl(source));
    Run(read);
    EXPECT_EQ(read.Result(), WebRequestResult::Success) << read.Error();
    EXPECT_EQ(read.Text(), "a=1\nb=2\n");
    // No HTTP exchange takes place, so the status code stays 0 even on success.
    EXPECT_EQ(read.StatusCode(), 0);

    // A file address can also be the source of a download, which makes it a local copy.
    auto copy = WebRequest::Get(net::FileUrl(source));
    copy.SetDownloadFile(folder / "copy.ini");
    Run(copy);
    EXPECT_EQ(copy.Result(), WebRequestResult::Success) << copy.Error();
    EXPECT_EQ(testsupport::ReadFile(folder / "copy.ini"), "a=1\nb=2\n");
}

// Temporary files left by downloads that never ended go with the next download of the same
// target; an entry planted under a name the download might use is never written through.
TEST_F(DownloadTest, NextDownloadRemovesStaleTemporariesAndWritesNoPlantedLink) {
    server.Route("/t", Reply::Text("fresh"));
    testsupport::TempFolder outside;
    testsupport::WriteFile(outside / "victim.txt", "untouched");
    // A stale temporary of this target: its name, a dot, six letters or digits, then ".part".
    testsupport::WriteFile(folder / "t.bin.Ab12Cd.part", "stale");
    // The same pattern for a different target, which must survive.
    testsupport::WriteFile(folder / "other.bin.Ab12Cd.part", "another target's");
    // This link fits the pattern, so it is removed as an entry, while the file it points to stays
    // as it was.
    std::filesystem::create_symlink(outside / "victim.txt", folder / "t.bin.zz99ZZ.part");
    // One digit is too short for the six-character pattern, so these four links are not taken for
    // temporaries and remain in the folder.
    for (int i = 0; i < 4; ++i)
        std::filesystem::create_symlink(outside / "victim.txt",
                                        folder / ("t.bin." + std::to_string(i) + ".part"));
    auto request = WebRequest::Get(server.Url("/t"));
    request.SetDownloadFile(folder / "t.bin");
    Run(request);
    ASSERT_EQ(request.Result(), WebRequestResult::Success) << request.Error();
    EXPECT_EQ(testsupport::ReadFile(folder / "t.bin"), "fresh");
    // Proves that neither the clean-up nor the new download followed a link out of the folder.
    EXPECT_EQ(testsupport::ReadFile(outside / "victim.txt"), "untouched");
    EXPECT_EQ(outside.Entries(), std::vector<std::string>{"victim.txt"});
    EXPECT_EQ(folder.Entries(),
              (std::vector<std::string>{"other.bin.Ab12Cd.part", "t.bin", "t.bin.0.part",
                                        "t.bin.1.part", "t.bin.2.part", "t.bin.3.part"}));
}

TEST(DownloadFileNames, OnlyTheTemporaryPatternOfTheTargetMatches) {
    // The middle part must be exactly six letters or digits: "Ab12C" is too short, "Ab12Cd_" too
    // long, and "Ab-2Cd" contains a hyphen. An empty target accepts the temporaries of any target,
    // but a name with nothing before the first dot is still refused. For the target "t" the rest
    // would be "bin.Ab12Cd", which does not fit.
    const std::vector<std::tuple<std::string, std::string, bool>> cases = {
        {"t.bin.Ab12Cd.part", "t.bin", true},
        {"t.bin.Ab12Cd.part", "", true},
        {"t.bin.Ab12Cd.part", "t", false},
        {"t.bin.Ab12C.part", "t.bin", false},
        {"t.bin.Ab12Cd_.part", "t.bin", false},
        {"t.bin.Ab-2Cd.part", "t.bin", false},
        {"t.bin.Ab12Cd.partx", "t.bin", false},
        {".Ab12Cd.part", "", false},
        {"t.bin", "t.bin", false},
    };
    for (const auto& [name, target, matches] : cases) {
        EXPECT_EQ(net::detail::IsDownloadFileName(name, target), matches)
            << name << " / " << target;
    }
}

// A transfer whose engine has ended goes no further: its temporary file goes, and the finished
// file never lands in the data folder.
TEST(DownloadAfterEngineEnd, TransferIsAbortedAndNothingLands) {
    // Set up by hand instead of through the fixture, because the frames have to be destroyed while
    // the request and the server live on.
    tasks::SetMainThread();
    testsupport::LocalHttpServer server;
    testsupport::TempFolder folder;
    Reply trickle = Reply::Bytes(256 * 1024);
    trickle.chunkSize = 1024;
    trickle.chunkDelaySeconds = 0.02;  // about 5 s in all
    server.Route("/slow", trickle);
    auto frames = std::make_unique<tasks::ManualFrames>();
    auto request = WebRequest::Get(server.Url("/slow"));
    request.SetDownloadFile(folder / "late.bin");
    request.Send();
    // The transfer must be under way first, so that there is a temporary file to remove.
    ASSERT_TRUE(
        testsupport::PumpUntil(*frames, [&] { return request.Progress().downloadedBytes > 0; }));
    ASSERT_FALSE(folder.Entries().empty());
    frames.reset();  // the engine ends; the request object lives on
    // Bounded only to turn a hang into a failure: the worker notices the end within a poll.
    for (int i = 0; i < 1000 && !folder.Entries().empty(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_TRUE(folder.Entries().empty());
    // Fewer than the full 262144 bytes shows that the transfer was cut off, not finished and then
    // discarded.
    EXPECT_LT(request.Progress().downloadedBytes, 256u * 1024);
    tasks::ClearMainThread();
}

TEST(FileUrl, EncodesEverythingOutsideTheSafeSet) {
    // Slashes and dots stay as they are; the blank becomes %20, '#' becomes %23 and '?' becomes
    // %3F, so neither of the last two can end the path.
    EXPECT_EQ(net::FileUrl("/tmp/a b/#x?.ini"), "file:///tmp/a%20b/%23x%3F.ini");
    // Text outside ASCII is encoded byte by byte: this one character is three UTF-8 bytes and
    // gives three escapes.
    EXPECT_EQ(net::FileUrl("/tmp/\xE4\xB8\xAD.txt"), "file:///tmp/%E4%B8%AD.txt");
}

}  // namespace
}  // namespace nettest
