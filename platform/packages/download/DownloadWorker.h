#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/packages/download/BatchDownload.h"

namespace packages::detail {

// What the worker tells the main thread, in the order it happened.
struct WorkerEvent {
    enum class Kind { StartFile, FileDone, FileFailed, Over };
    Kind kind;
    std::size_t index = 0;  // the file's place in the batch
    std::string error;
};

// Shared by the worker and the main thread, under its mutex.
struct WorkerReport {
    std::mutex mutex;
    std::vector<WorkerEvent> events;
    // Bytes in the part files of the files not done yet (each counted at its longest this
    // attempt, so the sum never goes back when a try starts a file again).
    std::int64_t streamingBytes = 0;
};

struct WorkerJob {
    std::size_t index = 0;
    DownloadItem item;
};

// One attempt of a batch: its own transfer-library multi handle (connections kept and reused
// between files) on its own thread, at most `maxConcurrent` files at once. Ends by itself after
// the Over event, or when stopped (then without it), or when the scheduler `schedulerId` is gone
// (nobody is left to hear of it).
class DownloadWorker {
public:
    DownloadWorker(std::vector<WorkerJob> jobs, DownloadSettings settings,
                   std::uint64_t schedulerId, std::shared_ptr<WorkerReport> report);
    // Stops and joins: transfers end at once, resumable part files stay.
    ~DownloadWorker();
    DownloadWorker(const DownloadWorker&) = delete;
    DownloadWorker& operator=(const DownloadWorker&) = delete;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    std::thread thread_;
};

}  // namespace packages::detail
