/*
 * Runs a ResourceHost inside the test process and talks to it over real HTTP. The fixture fills a
 * root folder with files and with links that point inside and outside it, then starts the host and
 * connects a client to the port it chose. The tests cover plain downloads, ranges, conditional
 * requests and the border of the root: whatever is not a file within it is answered with 404.
 */
#include <gtest/gtest.h>
#include <httplib.h>

#include <string>

#include "tests/support/TempFolder.h"
#include "tools/resource-host/ResourceHost.h"

namespace resourcehost {
namespace {

namespace fs = std::filesystem;
using testsupport::TempFolder;
using testsupport::WriteFile;

// 20 bytes, each different, so a body shows by itself which positions were sent and the last
// position is 19.
const std::string kContent = "0123456789abcdefghij";

class ResourceHostTest : public ::testing::Test {
protected:
    ResourceHostTest() {
        WriteFile(root / "PC/Main/1.0.0/Main.version", "1.0.0");
        WriteFile(root / "PC/Main/1.0.0/data.bundle", kContent);
        WriteFile(root / "empty.bin", "");
        // Lives in a second temporary folder, so it can be reached through the two links below or
        // by climbing out of the root.
        WriteFile(outside / "secret.txt", "secret");
        fs::create_symlink(outside / "secret.txt", root / "PC/link.txt");
        fs::create_symlink(outside.Path(), root / "PC/linkdir");
        WriteFile(root / "real.txt", "real");
        fs::create_symlink(root / "real.txt", root / "PC/inside-link.txt");
        // The client needs the port, so the host has to exist first.
        host = std::make_unique<ResourceHost>(root.Path());
        client = std::make_unique<httplib::Client>("127.0.0.1", host->Port());
    }

    httplib::Result Get(const std::string& path, const httplib::Headers& headers = {}) {
        return client->Get(path, headers);
    }

    // Members are destroyed in reverse order: client and host go before the folders they work with
    // are removed.
    TempFolder root;
    TempFolder outside;
    std::unique_ptr<ResourceHost> host;
    std::unique_ptr<httplib::Client> client;
};

TEST_F(ResourceHostTest, ServesFilesWithValidators) {
    EXPECT_EQ(host->Url(), "http://127.0.0.1:" + std::to_string(host->Port()) + "/");
    const auto result = Get("/PC/Main/1.0.0/data.bundle");
    ASSERT_TRUE(result);
    EXPECT_EQ(result->status, 200);
    EXPECT_EQ(result->body, kContent);
    EXPECT_EQ(result->get_header_value("Accept-Ranges"), "bytes");
    const std::string etag = result->get_header_value("ETag");
    EXPECT_TRUE(etag.size() > 2 && etag.front() == '"' && etag.back() == '"') << etag;
    EXPECT_TRUE(result->get_header_value("Last-Modified").ends_with(" GMT"));

    // A changed file gets another tag.
    WriteFile(root / "PC/Main/1.0.0/data.bundle", kContent + "!");
    // The new content is one byte longer, so the files differ in size even if both writes fall on
    // the same clock tick.
    EXPECT_NE(Get("/PC/Main/1.0.0/data.bundle")->get_header_value("ETag"), etag);

    const auto head = client->Head("/PC/Main/1.0.0/Main.version");
    // HEAD reports the length of the file, 5 for "1.0.0", without sending it.
    ASSERT_TRUE(head);
    EXPECT_EQ(head->status, 200);
    EXPECT_EQ(head->get_header_value("Content-Length"), "5");
    EXPECT_EQ(head->body, "");

    // An empty file is an ordinary success, not an error or a missing file.
    const auto empty = Get("/empty.bin");
    EXPECT_EQ(empty->status, 200);
    EXPECT_EQ(empty->body, "");
}

TEST_F(ResourceHostTest, AnswersSingleRanges) {
    // Content-Range gives the first and last position and the full size: the last 2 of 20 bytes
    // are 18-19/20. A start at 20 is just past the end and gives 416 with the size alone. Several
    // ranges at once give the whole file with 200 and no such header, which reads as an empty
    // string.
    const struct {
        const char* range;
        int status;
        const char* body;
        const char* contentRange;
    } cases[] = {
        {"bytes=0-3", 206, "0123", "bytes 0-3/20"},
        {"bytes=15-", 206, "fghij", "bytes 15-19/20"},
        {"bytes=-2", 206, "ij", "bytes 18-19/20"},
        {"bytes=18-100", 206, "ij", "bytes 18-19/20"},
        {"bytes=20-", 416, "", "bytes */20"},
        {"bytes=0-1,5-6", 200, "0123456789abcdefghij", ""},
    };
    for (const auto& c : cases) {
        const auto result = Get("/PC/Main/1.0.0/data.bundle", {{"Range", c.range}});
        ASSERT_TRUE(result) << c.range;
        EXPECT_EQ(result->status, c.status) << c.range;
        EXPECT_EQ(result->body, c.body) << c.range;
        EXPECT_EQ(result->get_header_value("Content-Range"), c.contentRange) << c.range;
    }
}

TEST_F(ResourceHostTest, ConditionalRequests) {
    const std::string path = "/PC/Main/1.0.0/data.bundle";
    const auto first = Get(path);
    const std::string etag = first->get_header_value("ETag");
    const std::string date = first->get_header_value("Last-Modified");

    const auto cached = Get(path, {{"If-None-Match", etag}});
    // The client keeps its copy, so no body is sent, but the tag is repeated.
    EXPECT_EQ(cached->status, 304);
    EXPECT_EQ(cached->body, "");
    EXPECT_EQ(cached->get_header_value("ETag"), etag);
    EXPECT_EQ(Get(path, {{"If-None-Match", "\"other\""}})->status, 200);

    // A matching If-Range lets the download go on: from position 10 the remaining ten bytes are
    // sent. The modification date works as well as the tag.
    const auto resumed = Get(path, {{"Range", "bytes=10-"}, {"If-Range", etag}});
    EXPECT_EQ(resumed->status, 206);
    EXPECT_EQ(resumed->body, "abcdefghij");
    EXPECT_EQ(Get(path, {{"Range", "bytes=10-"}, {"If-Range", date}})->status, 206);

    // The file changed since the client's copy: the whole new file, not a part of it.
    const auto stale = Get(path, {{"Range", "bytes=10-"}, {"If-Range", "\"old\""}});
    EXPECT_EQ(stale->status, 200);
    EXPECT_EQ(stale->body, kContent);
}

TEST_F(ResourceHostTest, NothingOutsideTheRootIsReachable) {
    // Climbing paths, plain and percent-encoded, links that lead outside, folders, a missing file,
    // and two spellings of an existing file with backslashes or a dot segment. They get the same
    // 404, so the answer does not tell a forbidden path from a missing one.
    for (const char* path : {"/../", "/PC/../../secret.txt", "/%2e%2e/secret.txt", "/PC/link.txt",
                             "/PC/linkdir/secret.txt", "/PC", "/PC/", "/", "/missing",
                             "/PC\\Main\\1.0.0\\Main.version", "/PC/Main/./1.0.0/Main.version"}) {
        const auto result = Get(path);
        ASSERT_TRUE(result) << path;
        EXPECT_EQ(result->status, 404) << path;
        // Some of the paths contain the word themselves, so the error body must not repeat the
        // requested path either.
        EXPECT_EQ(result->body.find("secret"), std::string::npos) << path;
    }
    // A link that stays inside is followed; repeated slashes are harmless.
    EXPECT_EQ(Get("/PC/inside-link.txt")->body, "real");
    EXPECT_EQ(Get("//PC//Main/1.0.0/Main.version")->status, 200);
    // A raw ".." that no client library tidied away.
    httplib::Client raw("127.0.0.1", host->Port());
    // Two of the steps up cancel PC and Main, and the third leaves the root.
    EXPECT_EQ(
        raw.Get("/PC/Main/../../../" + fs::relative(outside / "secret.txt", "/").string())->status,
        404);
}

TEST_F(ResourceHostTest, RefusesAMissingRoot) {
    // A missing folder is reported when the host is constructed, before there is anything to
    // connect to.
    EXPECT_THROW(ResourceHost(root / "none"), std::runtime_error);
}

}  // namespace
}  // namespace resourcehost
