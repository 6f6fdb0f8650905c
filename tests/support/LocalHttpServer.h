#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace testsupport {

using HeaderList = std::vector<std::pair<std::string, std::string>>;

// One request as the server received it.
struct RecordedRequest {
    std::string method;
    std::string path;    // without the query
    std::string query;   // the raw text after "?", empty when there is none
    HeaderList headers;  // names as sent; values of one name in the order they were sent
    std::string body;

    // Every value sent under `name` (compared without regard to letter case), in order.
    std::vector<std::string> HeaderValues(std::string_view name) const;
    // The first value under `name`, or "" when it was not sent.
    std::string Header(std::string_view name) const;
};

// What the server answers on a route.
struct Reply {
    int status = 200;
    std::string body;
    std::string contentType = "text/plain";
    HeaderList headers;
    // Wait this long before answering at all (headers included).
    double delaySeconds = 0;
    // When non-zero, send the body chunked in pieces of this size, waiting `chunkDelaySeconds`
    // before each piece: a slow, trickling body.
    std::size_t chunkSize = 0;
    double chunkDelaySeconds = 0;

    static Reply Text(std::string body, int status = 200);
    static Reply Status(int status);                         // empty body
    static Reply Bytes(std::size_t size, int status = 200);  // a body of `size` patterned bytes
};

// The bytes Reply::Bytes(size) sends, to compare against.
std::string PatternBytes(std::size_t size);

// An HTTP server inside the test process, on 127.0.0.1 and a free port chosen by the system. It
// runs from construction to destruction; waits inside replies end early when it stops, so stopping
// is quick even with slow routes pending. Unknown paths answer 404 with an empty body.
class LocalHttpServer {
public:
    using Handler = std::function<Reply(const RecordedRequest&)>;

    LocalHttpServer();
    ~LocalHttpServer();
    LocalHttpServer(const LocalHttpServer&) = delete;
    LocalHttpServer& operator=(const LocalHttpServer&) = delete;

    int Port() const { return port_; }
    // "http://127.0.0.1:<port>" + path (path begins with "/").
    std::string Url(std::string_view path) const;

    // Answers every method on `path` (exact, query ignored) with `reply`, or with what `handler`
    // returns. A later route for the same path replaces the earlier one.
    void Route(std::string path, Reply reply);
    void Route(std::string path, Handler handler);

    // Every request received so far, in arrival order; the requests for `path` only.
    std::vector<RecordedRequest> Requests() const;
    std::vector<RecordedRequest> RequestsFor(std::string_view path) const;

    // A port on 127.0.0.1 where nothing listens (bound briefly and released), for refused
    // connections.
    static int UnusedPort();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    int port_ = 0;
};

}  // namespace testsupport
