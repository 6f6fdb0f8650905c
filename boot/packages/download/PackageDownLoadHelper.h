#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string>

#include "platform/tasks/Task.h"

namespace packages {
class ResourceDownloader;
}

// The resource download, last part of the package step: one downloader per registered package for
// the files the installation lacks, one confirmation of their summed count and size per run, the
// manager's callbacks relayed as bus events for the version screen and the hot-update code, and a
// retry dialog when a download raises an error. Used only through its static members. Main thread
// only.
class PackageDownLoadHelper {
public:
    PackageDownLoadHelper() = delete;

    // At most this many files at once, this many further tries per failed file, this time-out.
    static constexpr int DownloadingMaxNum = 100;
    static constexpr int FailedTryAgain = 3;
    static constexpr int TimeoutSeconds = 60;

    // True once every package's lacking files are downloaded (at once when none lack any); false
    // when the user refused or a download ended without success. Never completes when the user
    // quits from the retry dialog.
    static tasks::Task<bool> TryDownLoadResource();

    // The relays registered on every downloader: each sends the bus event of its own name.
    static void OnStartDownloadFileCallback(const std::string& fileName, std::int64_t sizeBytes);
    static void OnDownloadOverCallback(bool isSucceed);
    static void OnDownloadProgressCallback(int totalDownloadCount, int currentDownloadCount,
                                           std::int64_t totalDownloadBytes,
                                           std::int64_t currentDownloadBytes);
    static void OnDownLoadErrorCallback(const std::string& fileName, const std::string& error);

private:
    friend struct DownloadContinuation;
    using Downloader = std::shared_ptr<packages::ResourceDownloader>;

    static std::deque<Downloader> GetResourceDownloader();
    static tasks::Task<bool> StartDownLoadOperation(Downloader downloader);
    static tasks::Task<bool> DownLoadResource(Downloader downloader);

    static inline bool needTryAgain = false;
    static inline bool showTips = false;
    static inline std::int32_t TotalDownloadCount = 0;
    static inline std::int64_t TotalDownloadBytes = 0;
};
