// A download in a process of its own, for the tests that kill it or limit what it may write:
//   download_probe <url> <target> <size> <crc> <sha256> [--file-size-limit <bytes>]
//                  [--tmpfs <folder> <size>]
// Exit codes: 0 succeeded, 1 failed (the errors on standard output), 2 bad arguments, 77 the
// requested limit cannot be set up here.
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <string>
#include <thread>

#include "platform/packages/download/BatchDownload.h"
#include "platform/tasks/ManualFrames.h"

int main(int argc, char** argv) {
    if (argc < 6) return 2;
    packages::DownloadItem item;
    item.fileName = "probe";
    item.mainUrl = argv[1];
    item.target = argv[2];
    item.size = std::stoll(argv[3]);
    item.crc = static_cast<std::uint32_t>(std::stoul(argv[4]));
    item.sha256 = argv[5];
    for (int i = 6; i < argc; ++i) {
        const std::string flag = argv[i];
        if (flag == "--file-size-limit" && i + 1 < argc) {
            // The write that passes the limit fails with EFBIG instead of killing the process.
            std::signal(SIGXFSZ, SIG_IGN);
            const rlimit limit{std::stoul(argv[i + 1]), std::stoul(argv[i + 1])};
            if (setrlimit(RLIMIT_FSIZE, &limit) != 0) return 77;
            ++i;
        } else if (flag == "--tmpfs" && i + 2 < argc) {
            // A small file system of this process's own, gone with it.
            if (unshare(CLONE_NEWNS) != 0) return 77;
            if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return 77;
            const std::string options = std::string("size=") + argv[i + 2];
            if (mount("tmpfs", argv[i + 1], "tmpfs", 0, options.c_str()) != 0) return 77;
            i += 2;
        } else {
            return 2;
        }
    }
    tasks::ManualFrames frames;
    packages::DownloadSettings settings;
    settings.retries = 0;
    settings.timeoutSeconds = 20;
    packages::BatchDownload batch({item}, settings);
    batch.Begin();
    while (batch.Status() == packages::BatchStatus::Running) {
        frames.Step();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    for (const auto& error : batch.Errors()) std::printf("%s\n", error.c_str());
    return batch.Status() == packages::BatchStatus::Succeeded ? 0 : 1;
}
