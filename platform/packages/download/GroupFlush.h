#pragma once

#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace packages::detail {

// One flush for many files: a caller whose writes (or rename) into a folder are done waits for a
// flush begun after that, and one flush serves every caller that came before it began, so that
// files committed together share it instead of queueing a flush of the disk each. Any thread.
class GroupFlush {
public:
    // Flushes what belongs to the folder: "" when it succeeded, else the error text.
    using Flush = std::function<std::string(const std::filesystem::path& folder)>;

    explicit GroupFlush(Flush flush) : flush_(std::move(flush)) {}

    // Returns once a flush of `folder` begun after this call has ended, with its outcome.
    std::string After(const std::filesystem::path& folder);

    // The folder's own entries (a rename into it) reach the disk.
    static std::string FlushFolder(const std::filesystem::path& folder);

private:
    struct Failure {
        std::uint64_t from;  // the tickets (from, upTo] it covered
        std::uint64_t upTo;
        std::string error;
    };
    struct Folder {
        std::uint64_t requested = 0;  // tickets handed out
        std::uint64_t done = 0;       // every ticket up to this one is flushed (or failed)
        bool flushing = false;
        std::vector<Failure> failures;
    };

    Flush flush_;
    std::mutex mutex_;
    std::condition_variable flushed_;
    std::map<std::filesystem::path, Folder> folders_;
};

}  // namespace packages::detail
