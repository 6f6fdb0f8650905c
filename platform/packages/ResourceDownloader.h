#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/packages/download/BatchDownload.h"
#include "platform/tasks/Task.h"

namespace packages {

// Fetches the files of a package's active manifest that the installation lacks (neither shipped
// with the application nor verified in the cache) into the cache. The counts are fixed when it is
// made. Callbacks run on the main thread and may be set or replaced at any time, also while a
// download runs. Main thread only.
class ResourceDownloader {
public:
    using StartFileCallback = std::function<void(const std::string& fileName, std::int64_t size)>;
    using ProgressCallback = std::function<void(
        int totalCount, int currentCount, std::int64_t totalBytes, std::int64_t currentBytes)>;
    using ErrorCallback =
        std::function<void(const std::string& fileName, const std::string& error)>;
    using OverCallback = std::function<void(bool succeeded)>;

    ResourceDownloader(std::vector<DownloadItem> items, DownloadSettings settings);
    ~ResourceDownloader();  // aborts a running download; no callback runs after
    ResourceDownloader(const ResourceDownloader&) = delete;
    ResourceDownloader& operator=(const ResourceDownloader&) = delete;

    int TotalDownloadCount() const;
    std::int64_t TotalDownloadBytes() const;

    void SetStartFileCallback(StartFileCallback callback);
    void SetProgressCallback(ProgressCallback callback);
    void SetErrorCallback(ErrorCallback callback);
    void SetOverCallback(OverCallback callback);

    // Starts, or after a failed or aborted attempt starts again with only the files still missing.
    // No effect while running or after success. With nothing to fetch it succeeds at once (the
    // over callback runs with true).
    void BeginDownload();
    void CancelDownload();

    // The end of the current attempt: completes normally on success, and on an abort (Succeeded()
    // then false); raises DownloadError when files failed after their tries.
    tasks::Task<void> WaitForEnd();

    BatchStatus Status() const;
    bool IsDone() const;  // Succeeded, Failed or Aborted
    bool Succeeded() const;
    // "<file name>: <error>" per failed file of the last attempt.
    std::vector<std::string> Errors() const;

private:
    void InstallCallbacks();

    std::unique_ptr<BatchDownload> batch_;  // null when there is nothing to fetch
    bool emptyDone_ = false;
    StartFileCallback onStartFile_;
    ProgressCallback onProgress_;
    ErrorCallback onError_;
    OverCallback onOver_;
};

}  // namespace packages
