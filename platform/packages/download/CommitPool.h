#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/packages/download/FileTransfer.h"

namespace packages::detail {

// Flushes and renames verified part files on a few threads of its own, so that the network thread
// never waits for the disk. Flushes on several threads also let the file system group them, and
// the files of one folder committed together share the folder's flush.
class CommitPool {
public:
    struct Result {
        std::size_t token;
        std::string error;  // "" when the target now holds the file
    };

    // `wake` runs on a pool thread after each result.
    CommitPool(int threads, std::function<void()> wake);
    // Runs every job still queued (they are verified: committing them loses nothing), then joins.
    ~CommitPool();
    CommitPool(const CommitPool&) = delete;
    CommitPool& operator=(const CommitPool&) = delete;

    void Push(std::size_t token, CommitJob job);
    std::vector<Result> TakeResults();

private:
    void Run();

    std::function<void()> wake_;
    GroupFlush folders_{GroupFlush::FlushFolder};  // shared by the files this pool commits
    std::mutex mutex_;
    std::condition_variable queued_;
    std::deque<std::pair<std::size_t, CommitJob>> jobs_;
    std::vector<Result> results_;
    bool stopping_ = false;
    std::vector<std::thread> threads_;
};

}  // namespace packages::detail
