#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/net/FileUrl.h"
#include "tests/platform/net/NetFixture.h"

namespace nettest {
namespace {

using net::WebRequest;
using net::WebRequestResult;
using testsupport::Reply;

using DownloadTest = NetFixture;

TEST_F(DownloadTest, LargeBodyStreamsToTheTargetAndNothingElseIsLeft) {
    constexpr std::size_t kSize = 3 * 1024 * 1024 + 17;
    Reply big = Reply::Bytes(kSize);
    big.chunkSize = 256 * 1024;
    server.Route("/big", big);
    const auto target = folder / "big.bin";
    auto request = WebRequest::Get(server.Url("/big"));
    request.SetDownloadFile(target);
    Run(request);
    ASSERT_EQ(request.Result(), WebRequestResult::Success) << request.Error();
    EXPECT_TRUE(request.Data().empty());
    EXPECT_EQ(testsupport::ReadFile(target), testsupport::PatternBytes(kSize));
    EXPECT_EQ(folder.Entries(), std::vector<std::string>{"big.bin"});
    EXPECT_EQ(request.Progress().downloadedBytes, kSize);
}

TEST_F(DownloadTest, SuccessReplacesAnOlderTargetAndAnEmptyBodyMakesAnEmptyFile) {
    server.Route("/new", Reply::Text("new content"));
    server.Route("/empty", Reply::Status(200));
    testsupport::WriteFile(folder / "a.txt", "old content that is longer");
    testsupport::WriteFile(folder / "b.txt", "old");
    auto replace = WebRequest::Get(server.Url("/new"));
    replace.SetDownloadFile(folder / "a.txt");
    Run(replace);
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
        EXPECT_TRUE(folder.Entries().empty()) << c.name;
    }
}

TEST_F(DownloadTest, FailureLeavesAnExistingTargetUntouched) {
    server.Route("/missing", Reply::Status(404));
    testsupport::WriteFile(folder / "keep.txt", "precious");
    auto request = WebRequest::Get(server.Url("/missing"));
    request.SetDownloadFile(folder / "keep.txt");
    Run(request);
    EXPECT_EQ(request.Result(), WebRequestResult::ProtocolError);
    EXPECT_EQ(testsupport::ReadFile(folder / "keep.txt"), "precious");
    EXPECT_EQ(folder.Entries(), std::vector<std::string>{"keep.txt"});
}

TEST_F(DownloadTest, UnwritableTargetIsADataProcessingError) {
    server.Route("/x", Reply::Text("data"));
    auto request = WebRequest::Get(server.Url("/x"));
    request.SetDownloadFile(folder / "no-such-folder" / "x.txt");
    Run(request);
    EXPECT_EQ(request.Result(), WebRequestResult::DataProcessingError);
    EXPECT_EQ(request.Error(), "Cannot write downloaded data to file");
    EXPECT_TRUE(folder.Entries().empty());
}

TEST_F(DownloadTest, AbortedDownloadRemovesItsTemporaryFile) {
    Reply trickle = Reply::Bytes(1 << 20);
    trickle.chunkSize = 1024;
    trickle.chunkDelaySeconds = 0.05;
    server.Route("/slow", trickle);
    {
        auto request = WebRequest::Get(server.Url("/slow"));
        request.SetDownloadFile(folder / "partial.bin");
        request.Send();
        ASSERT_TRUE(
            testsupport::PumpUntil(frames, [&] { return request.Progress().downloadedBytes > 0; }));
        ASSERT_FALSE(folder.Entries().empty())
            << "the temporary file exists while the body arrives";
    }
    // The last request is gone, so the network worker has stopped and cleaned up.
    EXPECT_TRUE(folder.Entries().empty());
}

TEST_F(DownloadTest, FileAddressesReadLocalFiles) {
    const auto source = folder / "with blank #1" / "Game Config.ini";
    testsupport::WriteFile(source, "a=1\nb=2\n");
    auto read = WebRequest::Get(net::FileUrl(source));
    Run(read);
    EXPECT_EQ(read.Result(), WebRequestResult::Success) << read.Error();
    EXPECT_EQ(read.Text(), "a=1\nb=2\n");
    EXPECT_EQ(read.StatusCode(), 0);

    auto copy = WebRequest::Get(net::FileUrl(source));
    copy.SetDownloadFile(folder / "copy.ini");
    Run(copy);
    EXPECT_EQ(copy.Result(), WebRequestResult::Success) << copy.Error();
    EXPECT_EQ(testsupport::ReadFile(folder / "copy.ini"), "a=1\nb=2\n");
}

TEST(FileUrl, EncodesEverythingOutsideTheSafeSet) {
    EXPECT_EQ(net::FileUrl("/tmp/a b/#x?.ini"), "file:///tmp/a%20b/%23x%3F.ini");
    EXPECT_EQ(net::FileUrl("/tmp/\xE4\xB8\xAD.txt"), "file:///tmp/%E4%B8%AD.txt");
}

}  // namespace
}  // namespace nettest
