#pragma once

#include <any>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "boot/appdownload/ProgressSink.h"
#include "platform/tasks/Cancellation.h"
#include "platform/tasks/Task.h"

// Downloads a new application package into the persistent data folder and hands it to the
// application's platform code for installation. The dialogs around both belong to the version
// gate. Main thread only.
class AppDownLoadHelper {
public:
    // The platform-side class and its static method that install a package file.
    static constexpr const char* InstallClassName = "com.example.install.Install";
    static constexpr const char* InstallMethodName = "InstallApk";
    // What a failed download's text begins with; the request's error text follows directly.
    static constexpr const char* FailurePrefix = "版本异常：";

    AppDownLoadHelper() = default;

    // GETs `url` into the persistent data folder, under the text after the address's last "/"
    // (any query included), replacing a file of that name. Calls onStart once the request is made,
    // then reports the download fraction to onProgress once a frame while the request runs (not
    // after it ends), then onState: (true, path of the file) on success, (false, FailurePrefix +
    // the request's error text) on any other outcome, when no file is written or changed. Any of
    // the three may be empty/null; onProgress must outlive the download. `source` is accepted and
    // not observed: a running download cannot be cancelled.
    //
    // Raises (and calls no onState) when the file cannot be written: no usable persistent data
    // folder, an address that names no file ("", ".", ".." or ending in "/"; checked before
    // anything is sent), or a failure to create the folder or save the file.
    static tasks::Task<void> DownloadApp(std::string url, std::function<void()> onStart,
                                         ProgressSink* onProgress,
                                         std::function<void(bool, std::string)> onState,
                                         tasks::CancellationSource source);

    // Asks the platform code to install the package file; its answer (false: the installation was
    // not started). Bridge failures (no platform code here, a missing class or method, an error on
    // the other side) are raised to the caller.
    static bool InstallApp(const std::string& apkPath);

    // Where DownloadApp saves the package of `url`; raises engine::ArgumentError when the address
    // names no file, engine::Exception when the persistent data folder is not an absolute path.
    static std::filesystem::path SavedPackagePath(std::string_view url);

private:
    // InstallApp with every raised failure turned into false.
    static bool OnInstallApk(const std::string& apkPath);

    // An untyped progress argument is not supported: raises engine::Exception.
    static tasks::Task<void> DownloadApp(std::string url, std::function<void()> onStart,
                                         std::any onProgress,
                                         std::function<void(bool, std::string)> onState,
                                         tasks::CancellationSource source);
};
