// What a hostile server or caller may try: oversized or compressed answers, header lines smuggled
// in through values, addresses with impossible ports.
#include <gtest/gtest.h>
#include <zlib.h>

#include <string>
#include <vector>

#include "platform/engine/Exceptions.h"
#include "platform/net/Address.h"
#include "tests/platform/net/NetFixture.h"

namespace nettest {
namespace {

using net::WebRequest;
using net::WebRequestResult;
using testsupport::Reply;

// Compresses in a single call. deflateBound gives room for the worst case, so Z_FINISH must reach
// the end of the stream at once, and the buffer is then cut to the bytes really written.
std::string Gzip(const std::string& plain) {
    z_stream stream{};
    // 15 is the largest window; adding 16 makes zlib write a gzip wrapper instead of its own.
    EXPECT_EQ(deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 9, Z_DEFAULT_STRATEGY),
              Z_OK);
    std::string out(deflateBound(&stream, plain.size()), '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(plain.data()));
    stream.avail_in = static_cast<uInt>(plain.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    EXPECT_EQ(deflate(&stream, Z_FINISH), Z_STREAM_END);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

Reply GzipReply(const std::string& plain) {
    Reply reply = Reply::Text(Gzip(plain));
    // The body is already compressed, and this header is what tells the client to decode it.
    reply.headers.emplace_back("Content-Encoding", "gzip");
    return reply;
}

using HostileAnswerTest = NetFixture;

TEST_F(HostileAnswerTest, CompressedAnswerBeyondTheDefaultLimitFails) {
    // One byte past the default: 16 * 1024 * 1024 is 16777216, so this holds 16777217 zeros. They
    // compress to a tiny fraction of that, so the limit is reached only if decoded bytes are
    // counted.
    const std::string bomb(net::kDefaultMaxBodyBytes + 1, '\0');
    server.Route("/bomb", GzipReply(bomb));
    auto request = WebRequest::Get(server.Url("/bomb"));
    EXPECT_EQ(request.MaxBodyBytes(), 16u * 1024 * 1024);
    Run(request);
    EXPECT_EQ(request.Result(), WebRequestResult::DataProcessingError);
    EXPECT_EQ(request.Error(), "Received data exceeds the size limit");
    // No part of the body that was decoded before the limit is handed out.
    EXPECT_TRUE(request.Data().empty());
    EXPECT_EQ(server.RequestsFor("/bomb").at(0).Header("Accept-Encoding"), "gzip, deflate");
}

TEST_F(HostileAnswerTest, LimitCountsDecodedBytesAndTheEdgeItselfPasses) {
    struct Case {
        const char* label;
        Reply reply;
        std::size_t limit;
        bool passes;
    };
    const std::string text(5000, 'a');
    // The limit is inclusive: 5000 bytes pass at 5000 and fail at 4999. The gzip form of 5000
    // equal letters is far smaller than 4999 bytes, so its failure comes from the decoded size. In
    // the last case the size error takes the place of the HTTP 500 error.
    const Case cases[] = {
        {"plain at the limit", Reply::Text(text), 5000, true},
        {"plain past the limit", Reply::Text(text), 4999, false},
        {"gzip at the limit", GzipReply(text), 5000, true},
        {"gzip past the limit", GzipReply(text), 4999, false},
        {"error answer past the limit", Reply::Text(text, 500), 100, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        server.Route("/x", c.reply);
        auto request = WebRequest::Get(server.Url("/x"));
        request.SetMaxBodyBytes(c.limit);
        Run(request);
        if (c.passes) {
            EXPECT_EQ(request.Result(), WebRequestResult::Success) << request.Error();
            EXPECT_EQ(request.Text(), text);
        } else {
            EXPECT_EQ(request.Error(), "Received data exceeds the size limit");
        }
    }
}

TEST_F(HostileAnswerTest, HeadersWithControlCharactersAreRefusedAndNothingIsSent) {
    // The first five pairs are bad in the value, the last four in the name. The value with a zero
    // byte needs its explicit length of 3, since a plain literal would end at the zero and leave
    // just "a".
    const std::vector<std::pair<std::string, std::string>> bad = {
        {"X-Token", "a\r\nInjected: 1"},
        {"X-Token", "a\nb"},
        {"X-Token", "a\rb"},
        {"X-Token", std::string("a\0b", 3)},
        {"X-Token", "a\x7f"},
        {"X-Bad\r\nName", "v"},
        {"Bad Name", "v"},
        {"Name:", "v"},
        {"", "v"},
    };
    server.Route("/x", Reply::Text("ok"));
    for (const auto& [name, value] : bad) {
        SCOPED_TRACE(name + "=" + value);
        auto request = WebRequest::Get(server.Url("/x"));
        EXPECT_THROW(request.SetRequestHeader(name, value), engine::ArgumentError);
        EXPECT_THROW(request.AddRequestHeader(name, value), engine::ArgumentError);
        // Neither refused call may leave a partial entry behind.
        EXPECT_TRUE(request.RequestHeaders().empty());
    }
    EXPECT_TRUE(server.Requests().empty());
    // A tab inside a value is ordinary.
    auto request = WebRequest::Get(server.Url("/x"));
    request.SetRequestHeader("X-Token", "a\tb");
    Run(request);
    EXPECT_EQ(server.RequestsFor("/x").at(0).Header("X-Token"), "a\tb");
}

TEST(Address, AbsoluteAddressesTable) {
    // 65535 is the highest port and 65536 the first one refused. The long run of digits must be
    // refused too, not wrapped round to a small number. Colons within the brackets of an IPv6 host
    // do not start a port, and "host:80" fails for want of a scheme.
    const std::vector<std::pair<std::string, bool>> cases = {
        {"http://host", true},
        {"http://host:0/", true},
        {"http://host:65535/x", true},
        {"http://host:/x", true},  // an empty port is the scheme's default
        {"http://[::1]:8080/", true},
        {"http://host:65536/", false},
        {"http://host:99999999999999999999999/", false},
        {"http://[::1]:65536/", false},
        {"http://[::1]:80a/", false},
        {"http://host:8a/", false},
        {"http://", false},
        {"host:80", false},
        {"http://ho st/", false},
    };
    for (const auto& [text, absolute] : cases) {
        EXPECT_EQ(net::IsAbsoluteAddress(text), absolute) << text;
    }
}

}  // namespace
}  // namespace nettest
