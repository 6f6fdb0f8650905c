/*
 * Downloads the files the registered packages lack, one package after another, asking the user
 * once per run and offering a retry when waiting for a download throws. TryDownLoadResource resets
 * the run's static state, has GetResourceDownloader build the queue and the totals, then waits for
 * each downloader in turn. DownLoadResource starts DownloadContinuation without awaiting it and
 * waits on a completion source instead, which the continuation, the retry box or Retry settles.
 * The flags and totals are shared by the whole class, so two runs must not overlap.
 */
#include "boot/packages/download/PackageDownLoadHelper.h"

#include <utility>
#include <vector>

#include "boot/boot/Boot.h"
#include "boot/language/LanguageExtention.h"
#include "boot/packages/PackageHelper.h"
#include "foundation/event/EventMgr.h"
#include "foundation/format/FormatArg.h"
#include "foundation/utility/StringUtility.h"
#include "foundation/utility/TaskExtensions.h"
#include "platform/engine/Application.h"
#include "platform/engine/Console.h"
#include "platform/packages/PackageManager.h"
#include "platform/packages/ResourceDownloader.h"
#include "platform/tasks/CompletionSource.h"
#include "ui/alter/AlterView.h"

namespace {

// The text with this id is formatted with two arguments in this order: the file count and the size
// as text.
constexpr int kConfirmTextId = 25;

using Result = tasks::CompletionSource<bool>;
using Downloader = std::shared_ptr<packages::ResourceDownloader>;

std::string L(const char* text) {
    return LanguageExtention::ToLocalization(text);
}

// Without a "Main" package the event still goes out, with an empty resource version. Run sends it
// after each downloader that succeeds, so one run can send it several times.
void SendAppVersion() {
    std::string resVersion;
    if (const auto package = packages::PackageManager::Current().TryGetPackage("Main"))
        resVersion = package->GetPackageVersion();
    EventMgr::Dispatch("AppVersion", engine::Application::Version(), resVersion);
}

}  // namespace

// The download after the user's answer to the confirmation. A coroutine of
// its own because the message box's callback cannot wait.
struct DownloadContinuation {
    static tasks::Task<void> Run(Downloader downloader, bool ok, Result result);
    static tasks::Task<void> Retry(Downloader downloader, Result result);
};

void PackageDownLoadHelper::OnStartDownloadFileCallback(const std::string& fileName,
                                                        std::int64_t sizeBytes) {
    EventMgr::Dispatch("OnStartDownloadFileCallback", fileName, sizeBytes);
}

void PackageDownLoadHelper::OnDownloadOverCallback(bool isSucceed) {
    EventMgr::Dispatch("OnDownloadOverCallback", isSucceed);
}

void PackageDownLoadHelper::OnDownloadProgressCallback(int totalDownloadCount,
                                                       int currentDownloadCount,
                                                       std::int64_t totalDownloadBytes,
                                                       std::int64_t currentDownloadBytes) {
    EventMgr::Dispatch("OnDownloadProgressCallback", totalDownloadCount, currentDownloadCount,
                       totalDownloadBytes, currentDownloadBytes);
}

void PackageDownLoadHelper::OnDownLoadErrorCallback(const std::string& fileName,
                                                    const std::string& error) {
    EventMgr::Dispatch("OnDownLoadErrorCallback", fileName, error);
}

tasks::Task<bool> PackageDownLoadHelper::TryDownLoadResource() {
    // The reset must precede GetResourceDownloader, which adds to the totals instead of setting
    // them. With packages lacking 3 and 2 files the confirmation shows 5; totals left from an
    // earlier run would be counted in.
    showTips = true;
    TotalDownloadCount = 0;
    TotalDownloadBytes = 0;
    std::deque<Downloader> queue = GetResourceDownloader();
    while (!queue.empty()) {
        Downloader downloader = std::move(queue.front());
        queue.pop_front();
        // The next downloader starts only when this one has ended. On false the downloaders still
        // queued are dropped unstarted.
        if (!co_await StartDownLoadOperation(std::move(downloader))) co_return false;
    }
    co_return true;
}

std::deque<PackageDownLoadHelper::Downloader> PackageDownLoadHelper::GetResourceDownloader() {
    std::deque<Downloader> queue;
    for (const std::string& name : PackageHelper::_names) {
        const auto package = packages::PackageManager::Current().TryGetPackage(name);
        if (!package) {
            engine::Console::Error("[Boot] the package " + name +
                                   " is not known to the package manager; nothing to download "
                                   "for it.");
            continue;
        }
        Downloader downloader =
            package->CreateResourceDownloader(DownloadingMaxNum, FailedTryAgain, TimeoutSeconds);
        // A package that lacks nothing gets no place in the queue. When this holds for all of
        // them, the queue is empty and the run ends with true, without a dialog or an event.
        if (downloader->TotalDownloadCount() <= 0) continue;
        TotalDownloadCount += downloader->TotalDownloadCount();
        TotalDownloadBytes += downloader->TotalDownloadBytes();
        queue.push_back(std::move(downloader));
    }
    return queue;
}

tasks::Task<bool> PackageDownLoadHelper::StartDownLoadOperation(Downloader downloader) {
    // A flag left set by an earlier downloader would make Run show the retry box even after a
    // clean download.
    needTryAgain = false;
    return DownLoadResource(std::move(downloader));
}

tasks::Task<bool> PackageDownLoadHelper::DownLoadResource(Downloader downloader) {
    // Tests the sums of the whole run, not this downloader's own share.
    if (TotalDownloadCount <= 0 && TotalDownloadBytes <= 0) co_return true;
    engine::Console::Log("[Boot] 开始下载资源");
    Result result;
    if (showTips) {
        // Cleared as soon as the first downloader asks, so later downloaders and retries in the
        // same run start without a second confirmation.
        showTips = false;
        AlterView& box = AlterView::Instance();
        box.OkAndCancel(L("提示"),
                        LanguageExtention::ToLocalization(
                            kConfirmTextId,
                            std::vector<format::FormatArg>{
                                TotalDownloadCount, StringUtility::ToSizeStr(TotalDownloadBytes)}),
                        L("下载"), L("退出"));
        box.onComplete = [downloader, result](bool ok) {
            TaskExtensions::Forget(DownloadContinuation::Run(downloader, ok, result));
        };
    } else {
        TaskExtensions::Forget(DownloadContinuation::Run(downloader, true, result));
    }
    // Run was started without being awaited, so this wait is what holds the sequence back until
    // the download, including its retries, has an outcome.
    co_return co_await result.GetTask();
}

tasks::Task<void> DownloadContinuation::Run(Downloader downloader, bool ok, Result result) {
    if (!ok) {
        result.TrySetResult(false);
        Boot::Quit();
        co_return;
    }
    // The relays are set before BeginDownload so that the first file's events are not missed. A
    // retry comes through here again with the same downloader.
    downloader->SetStartFileCallback(&PackageDownLoadHelper::OnStartDownloadFileCallback);
    downloader->SetOverCallback(&PackageDownLoadHelper::OnDownloadOverCallback);
    downloader->SetProgressCallback(&PackageDownLoadHelper::OnDownloadProgressCallback);
    downloader->SetErrorCallback(&PackageDownLoadHelper::OnDownLoadErrorCallback);
    EventMgr::Dispatch("AssetsProgressStart");
    downloader->BeginDownload();
    try {
        // An exception from this wait leads to the retry box. A download that ends without
        // throwing but also without success skips the box and gives false further down.
        co_await downloader->WaitForEnd();
    } catch (...) {
        PackageDownLoadHelper::needTryAgain = true;
    }
    if (PackageDownLoadHelper::needTryAgain) {
        AlterView& box = AlterView::Instance();
        box.OkAndCancel(L("下载错误"), L("部分文件下载失败了\n是否再次尝试？"), L("尝试"),
                        L("退出"));
        box.onComplete = [downloader, result](bool retry) mutable {
            if (!retry) {
                Boot::Quit();
                // The application is going away and the step never gets a result; cancelling
                // it (which nothing logs) lets the waiting sequence go instead of keeping it,
                // its downloader and this box's callback alive in a cycle until the process
                // ends.
                result.TrySetCancelled();
                return;
            }
            // Retry calls DownLoadResource directly and so bypasses StartDownLoadOperation, where
            // the flag is otherwise cleared.
            PackageDownLoadHelper::needTryAgain = false;
            TaskExtensions::Forget(Retry(downloader, result));
        };
        // The source is left unsettled here; the box's answer either cancels it or carries it on
        // into Retry.
        co_return;
    }
    if (downloader->Succeeded()) {
        EventMgr::Dispatch("AssetsProgressEnd");
        engine::Console::Log("[Boot] 资源下载完毕");
        SendAppVersion();
        result.TrySetResult(true);
    } else {
        engine::Console::Error("【资源下载】资源下载失败!!!");
        EventMgr::Dispatch("AssetsDownloadFailed");
        result.TrySetResult(false);
    }
}

// DownLoadResource creates a new source for the new attempt, and its outcome is copied into the
// earlier one, on which the first caller still waits. Retries nest: after two failures and a
// success, true passes back through two Retry calls.
tasks::Task<void> DownloadContinuation::Retry(Downloader downloader, Result result) {
    const bool ok = co_await PackageDownLoadHelper::DownLoadResource(std::move(downloader));
    result.TrySetResult(ok);
}
