#pragma once

#include <functional>
#include <memory>
#include <string>

#include "boot/settings/PlayModeType.h"
#include "boot/versiongate/ServerVersion.h"
#include "platform/tasks/Cancellation.h"
#include "platform/tasks/Task.h"

// The boot sequence's version gate: in the host and web play modes the server configuration must
// be fetched and the installed application must be new enough. A too-old application is offered
// the new package (downloaded in the application or opened at its address); every other answer
// quits. Main thread only.
class AppHelper {
public:
    AppHelper() = default;

    // Made anew by every gate check in the host or web play mode and handed to the download,
    // which does not observe it.
    static inline tasks::CancellationSource source;

    // True lets the boot sequence go on. The play mode consulted is the boot settings'; the
    // argument is not. Ends with the conversion error of ServerVersion::ValidVersion when a
    // version text does not convert (no dialog then).
    static tasks::Task<bool> CheckAppVersion(PlayModeType playMode, std::string baseURL);

    // How the retry of the missing-configuration box starts the boot sequence; empty restores the
    // default, the OnStart of Boot::Instance(), run fire-and-forget.
    static void SetRestart(std::function<tasks::Task<void>()> restart);

private:
    static void TryDownLoadApp(const std::shared_ptr<ServerVersion>& appVersion,
                               tasks::CancellationSource source);
    static void OnDownloadAppStart();
    static void OnDownloadAppResult(bool ok, std::string result);
};
