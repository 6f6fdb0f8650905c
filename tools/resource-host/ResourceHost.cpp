/*
 * Serves files from one folder through an httplib server that runs on its own listening thread.
 * The constructor fixes the canonical root, registers one handler for all paths, binds, and only
 * then starts the listener. Each request goes through Serve, which resolves the path, sets the
 * validators, and settles on 404, 304, 416, 206 or 200 before any content is read. Bodies are then
 * streamed in chunks from an open descriptor.
 */
#include "tools/resource-host/ResourceHost.h"

#include <fcntl.h>
#include <unistd.h>

#include <stdexcept>
#include <vector>

#include <httplib.h>

#include "tools/resource-host/FileResponse.h"
#include "tools/resource-host/ListenThread.h"

namespace resourcehost {
namespace {

constexpr std::size_t kChunk = 256 * 1024;

// An open file for the content provider; closed when the response is done with it.
struct OpenFile {
    // Stays negative when the open fails, so the destructor has nothing to close.
    int fd = -1;
    ~OpenFile() {
        if (fd >= 0) ::close(fd);
    }
};

void Serve(const std::filesystem::path& root, const httplib::Request& request,
           httplib::Response& response) {
    // The library would apply the Range header to the response by itself, without If-Range or
    // a check that the range can be met; ranges are answered here instead.
    const_cast<httplib::Request&>(request).ranges.clear();

    const auto file = ResolveRequestPath(root, request.path);
    const auto validators = file ? ValidatorsOf(*file) : std::nullopt;
    if (!validators) {
        response.status = 404;
        return;
    }
    // Set before the branches below, so that 304 and 416 answers carry the validators too.
    response.set_header("ETag", validators->etag);
    response.set_header("Last-Modified", validators->lastModified);
    response.set_header("Accept-Ranges", "bytes");

    // Checked ahead of Range: a client whose copy is current gets 304 even if it asked for a part.
    if (request.has_header("If-None-Match") &&
        NoneMatchHits(request.get_header_value("If-None-Match"), validators->etag)) {
        response.status = 304;
        return;
    }

    // The whole file unless a Range header applies. A failed If-Range leaves this as it is, and
    // the client gets a full 200.
    ByteRange range{0, validators->size};
    response.status = 200;
    if (request.has_header("Range") &&
        (!request.has_header("If-Range") ||
         IfRangeHolds(request.get_header_value("If-Range"), *validators))) {
        const RangeDecision decision =
            DecideRange(request.get_header_value("Range"), validators->size);
        if (decision.kind == RangeDecision::Kind::Unsatisfiable) {
            response.status = 416;
            response.set_header("Content-Range", "bytes */" + std::to_string(validators->size));
            return;
        }
        if (decision.kind == RangeDecision::Kind::Part) {
            range = decision.range;
            response.status = 206;
            response.set_header("Content-Range",
                                "bytes " + std::to_string(range.first) + "-" +
                                    std::to_string(range.first + range.length - 1) + "/" +
                                    std::to_string(validators->size));
        }
    }
    // Only an empty file gets here with no bytes, because DecideRange never returns an empty part.
    if (range.length == 0) {
        response.set_content("", "application/octet-stream");
        return;
    }

    // Shared because the provider is stored as a copyable function and outlives this call; the
    // descriptor closes with the last copy.
    auto open = std::make_shared<OpenFile>();
    open->fd = ::open(file->c_str(), O_RDONLY | O_CLOEXEC);
    if (open->fd < 0) {
        response.status = 404;
        return;
    }
    response.set_content_provider(
        range.length, "application/octet-stream",
        [open, first = range.first](std::size_t offset, std::size_t length,
                                    httplib::DataSink& sink) {
            // The library calls again with a larger offset until the length is delivered, so a
            // short read is fine. A range of 300000 bytes from 1000 can take two calls: 262144
            // bytes at 1000, then 37856 at 263144.
            std::vector<char> buffer(std::min(length, kChunk));
            const ssize_t n =
                ::pread(open->fd, buffer.data(), buffer.size(), static_cast<off_t>(first + offset));
            // A file that shrank under the response cannot complete it; end the connection.
            if (n <= 0) return false;
            return sink.write(buffer.data(), static_cast<std::size_t>(n));
        });
}

}  // namespace

struct ResourceHost::Impl {
    std::filesystem::path root;
    std::string bind;
    httplib::Server server;
    ListenThread listener;  // last: stops before the server goes
};

ResourceHost::ResourceHost(const std::filesystem::path& root, const std::string& bind, int port)
    : impl_(std::make_unique<Impl>()) {
    std::error_code error;
    // ResolveRequestPath compares components of resolved paths, so the root must be canonical as
    // well.
    impl_->root = std::filesystem::canonical(root, error);
    if (error || !std::filesystem::is_directory(impl_->root))
        throw std::runtime_error(root.string() + ": not a folder that can be served");
    impl_->bind = bind;
    auto& server = impl_->server;
    server.set_keep_alive_timeout(1);
    // httplib routes HEAD requests to Get handlers too, so this one handler covers both methods.
    server.Get(".*",
               [impl = impl_.get()](const httplib::Request& request, httplib::Response& response) {
                   Serve(impl->root, request, response);
               });
    if (port == 0) {
        port_ = server.bind_to_any_port(bind);
    } else {
        port_ = server.bind_to_port(bind, port) ? port : -1;
    }
    // Binding happens on the calling thread, which lets a failure reach the caller as an exception
    // and makes the port known before Url is used.
    if (port_ <= 0)
        throw std::runtime_error("cannot listen on " + bind + ":" + std::to_string(port));
    impl_->listener.Start(server);
}

ResourceHost::~ResourceHost() {
    Stop();
}

std::string ResourceHost::Url() const {
    return "http://" + impl_->bind + ":" + std::to_string(port_) + "/";
}

const std::filesystem::path& ResourceHost::Root() const noexcept {
    return impl_->root;
}

void ResourceHost::Stop() {
    impl_->listener.Stop();
}

}  // namespace resourcehost
