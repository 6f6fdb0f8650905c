#pragma once

#include <string>
#include <thread>

namespace httplib {
class Server;
}

namespace resourcehost {

// Runs a bound server's listening loop on a thread of its own, from Start until Stop (or
// destruction). Start returns once the server counts as running, so that a Stop right after it
// cannot come before the loop and leave it listening.
class ListenThread {
public:
    ListenThread() = default;
    ~ListenThread() { Stop(); }
    ListenThread(const ListenThread&) = delete;
    ListenThread& operator=(const ListenThread&) = delete;

    // `server` is bound already and outlives the thread.
    void Start(httplib::Server& server);
    // Binds `server` to a free port of `host`, starts it and returns the port; std::runtime_error
    // ("<who> cannot bind to <host>") when no port can be bound.
    int StartOnFreePort(httplib::Server& server, const std::string& host, const std::string& who);
    // Stops the server and waits for its loop to end. Safe to call more than once.
    void Stop();

private:
    httplib::Server* server_ = nullptr;
    std::thread thread_;
};

}  // namespace resourcehost
