#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/tasks/Task.h"

namespace packages {

// One package file to fetch into the cache.
struct DownloadItem {
    std::string fileName;     // the bundle file name (as in the manifest)
    std::string mainUrl;      // tried first on every try
    std::string fallbackUrl;  // tried when the main address fails on that try
    std::int64_t size = 0;    // expected size; a longer body is cut off and fails the file
    std::uint32_t crc = 0;
    std::string sha256;            // lowercase hex
    std::filesystem::path target;  // final name in the cache; written only once verified
};

struct DownloadSettings {
    int maxConcurrent = 100;       // files at once
    int retries = 3;               // further tries per failed file
    int timeoutSeconds = 60;       // per file try: no progress for this long, or the whole try
    double backoffSeconds = 0.25;  // before a further try (doubling, at most 2 s)
};

// Main-thread callbacks. Progress arrives at most once per frame.
struct DownloadCallbacks {
    std::function<void(const std::string& fileName, std::int64_t sizeBytes)> onStartFile;
    std::function<void(int totalCount, int currentCount, std::int64_t totalBytes,
                       std::int64_t currentBytes)>
        onProgress;
    std::function<void(const std::string& fileName, const std::string& error)> onError;
    std::function<void(bool succeeded)> onOver;
};

enum class BatchStatus { NotStarted, Running, Succeeded, Failed, Aborted };

// Fetches a set of files over HTTP(S) (libcurl multi on one worker thread: connection reuse,
// HTTP/2 where offered) into their cache targets. Each file goes to "<target>.part" (flushed), is
// verified (size, CRC-32, SHA-256), then renamed to its target; a file that fails verification is
// deleted. An interrupted ".part" with its validator ("<target>.part.meta": the ETag or
// Last-Modified it came with) is resumed with a range request on the next Begin; a host that
// ignores the range restarts the file. Disk full or an unwritable folder fails the file with a
// clear error and never leaves a partial file under the target name. Main thread API.
class BatchDownload {
public:
    BatchDownload(std::vector<DownloadItem> items, DownloadSettings settings);
    ~BatchDownload();  // aborts a running batch; no callback runs after
    BatchDownload(const BatchDownload&) = delete;
    BatchDownload& operator=(const BatchDownload&) = delete;

    int TotalCount() const;
    std::int64_t TotalBytes() const;
    void SetCallbacks(DownloadCallbacks callbacks);  // replaces earlier ones

    // Starts (or, after Failed or Aborted, starts again with only the files still missing: files
    // already in place under their target count as done). No effect while Running or after
    // Succeeded.
    // Needs the main thread's scheduler (tasks::Scheduler::Current()); engine::Exception without.
    void Begin();
    // Stops the transfers at once and keeps resumable part files (those past their first 256 KiB,
    // with a validator). No callback runs; WaitForEnd completes with Aborted. The engine's end
    // stops a running batch the same way, but lets go of what waits on it instead of resuming it.
    void Abort();
    BatchStatus Status() const;
    // The end of the current attempt; completes on the main thread with the final status.
    tasks::Task<BatchStatus> WaitForEnd();
    // Per failed file: "<file name>: <error>", in the order they failed, for the last attempt.
    std::vector<std::string> Errors() const;

private:
    struct State;
    std::shared_ptr<State> state_;
};

}  // namespace packages
