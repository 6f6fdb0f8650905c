#include "tools/resource-host/ListenThread.h"

#include <chrono>
#include <stdexcept>

#include <httplib.h>

namespace resourcehost {

void ListenThread::Start(httplib::Server& server) {
    server_ = &server;
    thread_ = std::thread([&server] { server.listen_after_bind(); });
    // The loop marks the server running as it begins; a Stop before that would find nothing to
    // stop, and the loop would listen on.
    for (int i = 0; i < 5000 && !server.is_running(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

int ListenThread::StartOnFreePort(httplib::Server& server, const std::string& host,
                                  const std::string& who) {
    const int port = server.bind_to_any_port(host);
    if (port <= 0) throw std::runtime_error(who + " cannot bind to " + host);
    Start(server);
    return port;
}

void ListenThread::Stop() {
    if (server_ != nullptr) server_->stop();
    if (thread_.joinable()) thread_.join();
}

}  // namespace resourcehost
