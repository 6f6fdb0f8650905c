#pragma once

#include <filesystem>
#include <memory>
#include <string>

namespace resourcehost {

// Serves the files under a folder over HTTP: GET and HEAD, one byte range per request (206 with
// Content-Range, 416 when it cannot be met), strong ETags and Last-Modified, If-None-Match (304)
// and If-Range. Nothing outside the folder is reachable ("..", links that lead out); anything else
// is 404.
class ResourceHost {
public:
    // Binds at once (port 0: a free port) and serves on threads of its own until Stop or
    // destruction. std::runtime_error when the folder is missing or the address cannot be bound.
    explicit ResourceHost(const std::filesystem::path& root, const std::string& bind = "127.0.0.1",
                          int port = 0);
    ~ResourceHost();
    ResourceHost(const ResourceHost&) = delete;
    ResourceHost& operator=(const ResourceHost&) = delete;

    int Port() const noexcept { return port_; }
    // "http://<bind>:<port>/"
    std::string Url() const;
    const std::filesystem::path& Root() const noexcept;

    // Stops serving; requests in progress end. Safe to call more than once.
    void Stop();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    int port_ = 0;
};

}  // namespace resourcehost
