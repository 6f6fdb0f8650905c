/*
 * Answers HTTP requests inside the test process from a table of routes and keeps a record of what
 * arrived. Each request handled by Serve is recorded first, then matched by exact path, then
 * answered after the delay its reply asks for, whole or in chunks. Workers and test code share the
 * routes and the record under one mutex, while the stop signal has its own lock. The handlers are
 * set up before listening starts, and destruction raises the signal before it stops the listener.
 */
#include "tests/support/LocalHttpServer.h"

#include <arpa/inet.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <stdexcept>

#include "tests/support/StopSignal.h"
#include "tools/resource-host/ListenThread.h"

namespace testsupport {
namespace {

bool SameNameIgnoringCase(std::string_view a, std::string_view b) {
    // Given both ends, std::equal also compares the lengths, so a name that is a mere prefix of
    // the other does not match.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        // tolower is undefined for negative values, which a plain char can hold for bytes above
        // 127.
        return std::tolower(static_cast<unsigned char>(x)) ==
               std::tolower(static_cast<unsigned char>(y));
    });
}

std::string QueryOf(const std::string& target) {
    const auto mark = target.find('?');
    // Splits at the first "?", so "/a?x=1?y" gives "x=1?y"; a target without one gives the same
    // empty text as a target ending in "?".
    return mark == std::string::npos ? std::string() : target.substr(mark + 1);
}

}  // namespace

std::vector<std::string> RecordedRequest::HeaderValues(std::string_view name) const {
    std::vector<std::string> values;
    for (const auto& [key, value] : headers) {
        if (SameNameIgnoringCase(key, name)) values.push_back(value);
    }
    return values;
}

std::string RecordedRequest::Header(std::string_view name) const {
    auto values = HeaderValues(name);
    return values.empty() ? std::string() : values.front();
}

Reply Reply::Text(std::string body, int status) {
    Reply reply;
    reply.status = status;
    reply.body = std::move(body);
    return reply;
}

Reply Reply::Status(int status) {
    Reply reply;
    reply.status = status;
    return reply;
}

Reply Reply::Bytes(std::size_t size, int status) {
    Reply reply;
    reply.status = status;
    reply.body = PatternBytes(size);
    reply.contentType = "application/octet-stream";
    return reply;
}

std::string PatternBytes(std::size_t size) {
    std::string bytes(size, '\0');
    // The i / 251 term keeps the pattern from repeating every 256 bytes: byte 0 is 0, while byte
    // 256 is (7936 + 1) & 0xFF = 1. A piece that is lost or shifted by 256 therefore shows up in a
    // comparison.
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 31 + i / 251) & 0xFF);
    return bytes;
}

struct LocalHttpServer::Impl {
    httplib::Server server;
    resourcehost::ListenThread listener;

    mutable std::mutex mutex;
    StopSignal stop;
    std::map<std::string, Handler, std::less<>> routes;
    std::vector<RecordedRequest> requests;

    // Runs on the server's worker threads, several at a time, so the routes and the record are
    // touched only inside the locked block.
    void Serve(const httplib::Request& request, httplib::Response& response) {
        RecordedRequest recorded;
        recorded.method = request.method;
        recorded.path = request.path;
        recorded.query = QueryOf(request.target);
        for (const auto& [key, value] : request.headers) recorded.headers.emplace_back(key, value);
        recorded.body = request.body;

        Handler handler;
        {
            std::lock_guard lock(mutex);
            // Recorded before the reply is made, so a client that has its answer will find its
            // request here, even for an unknown path.
            requests.push_back(recorded);
            if (auto found = routes.find(recorded.path); found != routes.end())
                handler = found->second;
        }
        // The handler is a copy and runs without the lock, so a slow one does not hold up other
        // requests, and it may call Route or Requests without deadlocking on the mutex.
        Reply reply = handler ? handler(recorded) : Reply::Status(404);

        // Wait also returns false for a zero delay once the signal is raised, so even an undelayed
        // reply becomes a 503 while stopping.
        if (!stop.Wait(reply.delaySeconds)) {
            response.status = 503;
            return;
        }
        response.status = reply.status;
        for (const auto& [key, value] : reply.headers) response.headers.emplace(key, value);
        if (reply.chunkSize == 0) {
            response.set_content(reply.body, reply.contentType);
            return;
        }
        // httplib calls the provider after Serve has returned, when the local reply is gone, so
        // the body is moved into storage the provider shares.
        auto body = std::make_shared<std::string>(std::move(reply.body));
        response.set_chunked_content_provider(
            reply.contentType,
            [this, body, size = reply.chunkSize, delay = reply.chunkDelaySeconds](
                std::size_t offset, httplib::DataSink& sink) {
                // With a 10-byte body and pieces of 4, the calls come at offsets 0, 4 and 8 and
                // send 4, 4 and 2 bytes; the last one reaches the end and marks the body done. An
                // empty body goes straight to done. Returning false breaks the response off.
                if (!stop.Wait(delay)) return false;
                if (offset < body->size()) {
                    const auto piece = std::min(size, body->size() - offset);
                    if (!sink.write(body->data() + offset, piece)) return false;
                    if (offset + piece < body->size()) return true;
                }
                sink.done();
                return true;
            });
    }
};

LocalHttpServer::LocalHttpServer() : impl_(std::make_unique<Impl>()) {
    auto& server = impl_->server;
    // Enough workers for the concurrency suites; keep-alive short so that stopping is quick.
    server.new_task_queue = [] { return new httplib::ThreadPool(96); };
    server.set_keep_alive_timeout(1);
    // Holds a bare pointer to the Impl, which must therefore outlive the listening thread; the
    // destructor stops the listener while impl_ still exists.
    auto serve = [impl = impl_.get()](const httplib::Request& request,
                                      httplib::Response& response) {
        impl->Serve(request, response);
    };
    server.Get(".*", serve);
    server.Post(".*", serve);
    server.Put(".*", serve);
    server.Patch(".*", serve);
    server.Delete(".*", serve);
    server.Options(".*", serve);

    // Started last, since requests may arrive from here on and the handlers have to be in place.
    port_ = impl_->listener.StartOnFreePort(server, "127.0.0.1", "the test HTTP server");
}

LocalHttpServer::~LocalHttpServer() {
    // Raised first, so that replies asleep in Serve wake at once instead of sitting out their
    // delays while the listener stops.
    impl_->stop.Raise();
    impl_->listener.Stop();
}

std::string LocalHttpServer::Url(std::string_view path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + std::string(path);
}

void LocalHttpServer::Route(std::string path, Reply reply) {
    // Returns a fresh copy for each request, which lets Serve move the body out without emptying
    // the route.
    Route(std::move(path), [reply = std::move(reply)](const RecordedRequest&) { return reply; });
}

void LocalHttpServer::Route(std::string path, Handler handler) {
    std::lock_guard lock(impl_->mutex);
    impl_->routes[std::move(path)] = std::move(handler);
}

std::vector<RecordedRequest> LocalHttpServer::Requests() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->requests;
}

std::vector<RecordedRequest> LocalHttpServer::RequestsFor(std::string_view path) const {
    std::lock_guard lock(impl_->mutex);
    std::vector<RecordedRequest> found;
    for (const auto& request : impl_->requests) {
        if (request.path == path) found.push_back(request);
    }
    return found;
}

int LocalHttpServer::UnusedPort() {
    // Bound without listening and closed again: connecting there is refused.
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) throw std::runtime_error("cannot open a socket");
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system pick a free one; getsockname then tells which it was.
    address.sin_port = 0;
    socklen_t length = sizeof(address);
    const bool bound = ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0 &&
                       ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0;
    ::close(fd);
    if (!bound) throw std::runtime_error("cannot find a free port on 127.0.0.1");
    return ntohs(address.sin_port);
}

}  // namespace testsupport
