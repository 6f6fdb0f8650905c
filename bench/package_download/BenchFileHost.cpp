// A plain file host for the download benchmark: serves the files of one folder (GET, whole files)
// with a thread per connection, so that neither client waits for a worker of the host.
//   bench_file_host <folder>   prints "http://127.0.0.1:<port>/" once listening; stops on SIGTERM.
#include <fcntl.h>
#include <httplib.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

httplib::Server* running = nullptr;

void StopOnSignal(int) {
    if (running) running->stop();
}

struct OpenFile {
    int fd = -1;
    ~OpenFile() {
        if (fd >= 0) close(fd);
    }
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    const std::filesystem::path root = argv[1];
    httplib::Server server;
    server.new_task_queue = [] { return new httplib::ThreadPool(256); };
    server.set_keep_alive_max_count(100000);
    server.Get("/(.+)", [&root](const httplib::Request& request, httplib::Response& response) {
        const std::string name = request.matches[1];
        if (name.find('/') != std::string::npos || name.starts_with(".")) {
            response.status = 404;
            return;
        }
        auto file = std::make_shared<OpenFile>();
        file->fd = open((root / name).c_str(), O_RDONLY | O_CLOEXEC);
        struct stat info {};
        if (file->fd < 0 || fstat(file->fd, &info) != 0) {
            response.status = 404;
            return;
        }
        response.set_content_provider(
            static_cast<std::size_t>(info.st_size), "application/octet-stream",
            [file](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
                std::vector<char> buffer(std::min<std::size_t>(length, 256 * 1024));
                const ssize_t n =
                    pread(file->fd, buffer.data(), buffer.size(), static_cast<off_t>(offset));
                if (n <= 0) return false;
                return sink.write(buffer.data(), static_cast<std::size_t>(n));
            });
    });
    int listening = -1;
    server.set_socket_options([&listening](int fd) {
        listening = fd;
        int on = 1;
        setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof(on));
    });
    const int port = server.bind_to_any_port("127.0.0.1");
    if (port <= 0) return 1;
    // The library listens with a backlog of 5: a hundred clients connecting at once would lose
    // their SYNs and wait a second for the retransmission.
    if (listening >= 0) listen(listening, 1024);
    running = &server;
    std::signal(SIGTERM, StopOnSignal);
    std::printf("http://127.0.0.1:%d/\n", port);
    std::fflush(stdout);
    server.listen_after_bind();
    return 0;
}
