/*
 * Streams an application package from an address to disk, and separately asks the platform code to
 * install a package file. DownloadApp settles the target path through SavedPackagePath, creates
 * the folder, sends the request and then looks at it once a frame until it is done. The outcome
 * leaves by one of two ways: success and transfer errors go to onState, while a file that cannot
 * be written is thrown. InstallApp is not called by the download; it takes a path of its own.
 */
#include "boot/appdownload/AppDownLoadHelper.h"

#include <system_error>
#include <utility>

#include "platform/device/AppCodeBridge.h"
#include "platform/engine/Application.h"
#include "platform/engine/Exceptions.h"
#include "platform/engine/PathParts.h"
#include "platform/net/WebRequest.h"
#include "platform/tasks/Awaitables.h"

namespace fs = std::filesystem;

namespace {

// The streamed write to the target failed: the file could not be written, not the download.
bool IsFileWriteFailure(const net::WebRequest& request) {
    // The texts are compared exactly, so new wording in the web request would turn the throw in
    // DownloadApp into a plain onState(false) report.
    return request.Result() == net::WebRequestResult::DataProcessingError &&
           (request.Error() == "Cannot write downloaded data to file" ||
            request.Error() == "Cannot save downloaded file");
}

}  // namespace

fs::path AppDownLoadHelper::SavedPackagePath(std::string_view url) {
    // Without a slash the whole address is the name. "pkg/game.apk?v=2" gives "game.apk?v=2", and
    // a trailing slash gives an empty name.
    const std::size_t slash = url.rfind('/');
    const std::string_view name = slash == std::string_view::npos ? url : url.substr(slash + 1);
    // "." and ".." would name the folder itself or its parent, never a package file inside it.
    if (engine::FindPathPartFault(name) != engine::PathPartFault::None)
        throw engine::ArgumentError("The download address names no file: \"" + std::string(url) +
                                    "\"");
    const fs::path& folder = engine::Application::PersistentDataPath();
    if (folder.empty() || !folder.is_absolute())
        throw engine::Exception("The persistent data folder is not an absolute path: \"" +
                                folder.string() + "\"");
    return folder / fs::path(std::string(name));
}

tasks::Task<void> AppDownLoadHelper::DownloadApp(std::string url, std::function<void()> onStart,
                                                 ProgressSink* onProgress,
                                                 std::function<void(bool, std::string)> onState,
                                                 tasks::CancellationSource source) {
    (void)source;
    // The file is streamed to disk, so where it goes is settled before anything is sent.
    const fs::path path = SavedPackagePath(url);
    fs::create_directories(path.parent_path());  // raises on failure

    // Owns the transfer: leaving this frame by any way (an error, the task dropped) aborts it.
    net::WebRequest request = net::WebRequest::Get(url);
    request.SetDownloadFile(path);
    if (onStart) onStart();
    request.Send();
    // A request that is already done after Send skips the loop, so onProgress may get no call at
    // all.
    while (!request.IsDone()) {
        if (onProgress != nullptr)
            onProgress->Report(static_cast<float>(request.Progress().downloadFraction));
        co_await tasks::NextFrame();
    }

    if (request.Result() == net::WebRequestResult::Success) {
        // Released ahead of onState, so the callback runs after the request has been given up.
        request.Release();
        if (onState) onState(true, path.string());
        co_return;
    }
    if (IsFileWriteFailure(request)) {
        // Copied before the release, because the message is put together after it.
        const std::string error = request.Error();
        request.Release();
        throw engine::Exception(error + ": \"" + path.string() + "\"");
    }
    const std::string error = request.Error();
    request.Release();
    if (onState) onState(false, FailurePrefix + error);
}

tasks::Task<void> AppDownLoadHelper::DownloadApp(std::string, std::function<void()>, std::any,
                                                 std::function<void(bool, std::string)>,
                                                 tasks::CancellationSource) {
    throw engine::Exception("DownloadApp with an untyped progress argument is not implemented");
    // Never reached, but it makes this function a coroutine, so the exception above is handed to
    // the task's promise.
    co_return;
}

bool AppDownLoadHelper::InstallApp(const std::string& apkPath) {
    return device::CurrentAppCodeBridge()->CallStaticBool(InstallClassName, InstallMethodName,
                                                          apkPath);
}

bool AppDownLoadHelper::OnInstallApk(const std::string& apkPath) {
    // A refusal by the platform code and a bridge failure both come out as false; call InstallApp
    // where the two must be told apart.
    try {
        return InstallApp(apkPath);
    } catch (...) {
        return false;
    }
}
