/*
 * Runs a private nginx for the benchmarks. The constructor finds the program, picks a loopback
 * port, writes a configuration for it, starts the child process and tries to connect until
 * something answers. Only then is url_ set; each failure leaves it empty and puts the reason in
 * problem_. The destructor stops whatever process is still held.
 */
#include "bench/net/LocalNginx.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

namespace netbench {
namespace {

namespace fs = std::filesystem;

// A port that was free a moment ago (nginx binds it right after).
int FreePort() {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) return -1;
    // The port stays 0, which asks the kernel to choose a free one; getsockname then reads back
    // which it was. A failure of either call leaves the result at -1.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    int port = -1;
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    close(fd);
    return port;
}

// A completed connection is proof enough that the port is being listened on; it is closed without
// sending a request.
bool Accepts(int port) {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) return false;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    const bool ok = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    close(fd);
    return ok;
}

}  // namespace

fs::path FindNginx() {
    if (const char* path = std::getenv("PATH")) {
        // The first match in PATH order wins. Empty entries are skipped, not taken as the current
        // folder.
        std::stringstream folders(path);
        for (std::string folder; std::getline(folders, folder, ':');)
            if (!folder.empty() && access((fs::path(folder) / "nginx").c_str(), X_OK) == 0)
                return fs::path(folder) / "nginx";
    }
    // The sbin folders are often absent from an ordinary user's PATH.
    for (const char* known : {"/usr/sbin/nginx", "/usr/local/sbin/nginx"})
        if (access(known, X_OK) == 0) return known;
    return {};
}

LocalNginx::LocalNginx(const fs::path& root, const fs::path& work) {
    const fs::path program = FindNginx();
    if (program.empty()) {
        problem_ = "nginx is not installed (apt-get install nginx-light)";
        return;
    }
    const int port = FreePort();
    // nginx does not create the folder of its log files, so it must exist before the start. This
    // creates work as well.
    fs::create_directories(work / "logs");
    const fs::path config = work / "nginx.conf";
    {
        // The stream lives in its own block so that the file is flushed and closed before nginx
        // reads it.
        std::ofstream out(config);
        // Two workers, no access log, sendfile: fast enough that the clients are what is measured.
        out << "daemon off;\nmaster_process on;\nworker_processes 2;\n"
            << "pid " << (work / "nginx.pid").string() << ";\n"
            << "error_log " << (work / "logs" / "error.log").string() << " warn;\n"
            << "events { worker_connections 4096; }\n"
            << "http {\n  access_log off;\n  sendfile on;\n  tcp_nopush on;\n"
            << "  keepalive_requests 1000000;\n  keepalive_timeout 60s;\n"
            << "  client_body_temp_path " << (work / "body").string() << ";\n"
            << "  proxy_temp_path " << (work / "proxy").string() << ";\n"
            << "  fastcgi_temp_path " << (work / "fastcgi").string() << ";\n"
            << "  uwsgi_temp_path " << (work / "uwsgi").string() << ";\n"
            << "  scgi_temp_path " << (work / "scgi").string() << ";\n"
            << "  types { application/octet-stream bin; }\n"
            << "  default_type application/octet-stream;\n"
            << "  server {\n    listen 127.0.0.1:" << port << ";\n"
            << "    root " << root.string() << ";\n  }\n}\n";
    }
    // Without -e nginx would first open its built-in error log path, which an ordinary user may
    // not be able to write.
    std::vector<std::string> args{program.string(),
                                  "-p",
                                  work.string(),
                                  "-c",
                                  config.string(),
                                  "-e",
                                  (work / "logs" / "error.log").string()};
    // "daemon off" keeps the master as our direct child, so the signal and the wait in the
    // destructor reach it. The reference points into process_ and is invalid after the reset
    // below.
    auto& nginx = process_.emplace(std::move(args));
    if (!nginx.Started()) {
        process_.reset();
        problem_ = "nginx did not start";
        return;
    }
    // 500 tries with 10 ms between them make the 5 s of the last message. Polling the child as
    // well ends the wait early when nginx exits, for example over a bad configuration.
    for (int i = 0; i < 500; ++i) {
        if (Accepts(port)) {
            url_ = "http://127.0.0.1:" + std::to_string(port) + "/";
            return;
        }
        if (nginx.Poll()) {
            problem_ = "nginx stopped at once; see " + (work / "logs" / "error.log").string();
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // process_ stays set here, so the destructor still stops an nginx that runs without answering.
    problem_ = "nginx did not listen within 5 s";
}

LocalNginx::~LocalNginx() {
    // Empty when nginx was not found or could not be started.
    if (!process_) return;
    process_->Signal(SIGTERM);  // fast shutdown of the master and its workers
    // Waiting means the master has ended before the caller goes on, for example to delete the work
    // folder.
    process_->Wait();
}

}  // namespace netbench
