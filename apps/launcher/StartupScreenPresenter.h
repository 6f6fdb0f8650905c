#pragma once

#include <cstdint>
#include <string>

#include "apps/launcher/Terminal.h"
#include "foundation/event/Handler.h"

namespace launcher {

// The version screen on the terminal: the status lines ("BootMessage"), the versions
// ("AppVersion") and the download progress ("AssetsProgressStart", "OnDownloadProgressCallback",
// "AssetsProgressEnd") as a bar redrawn in place on a terminal, plain lines otherwise; and one line
// when the screen itself opens. Listens on the event bus from construction to destruction, beside
// the screen's own handlers. Main thread only.
class StartupScreenPresenter {
public:
    explicit StartupScreenPresenter(Terminal& terminal);
    ~StartupScreenPresenter();
    StartupScreenPresenter(const StartupScreenPresenter&) = delete;
    StartupScreenPresenter& operator=(const StartupScreenPresenter&) = delete;

    // Once a frame: notices the screen opening.
    void Poll();

    // The progress text for the counts: a bar of `width` cells, the files and the sizes.
    static std::string ProgressText(int totalCount, int currentCount, std::int64_t totalBytes,
                                    std::int64_t currentBytes, int width = 30);

private:
    void OnVersion(const std::string& version, const std::string& resVersion);
    void OnMessage(const std::string& message);
    void OnProgressStart();
    void OnProgress(int totalCount, int currentCount, std::int64_t totalBytes,
                    std::int64_t currentBytes);
    void OnProgressEnd();

    Terminal& terminal_;
    EventDispatcher::Action<std::string, std::string> versionHandler_;
    EventDispatcher::Action<std::string> messageHandler_;
    EventDispatcher::Action<> startHandler_;
    EventDispatcher::Action<int, int, std::int64_t, std::int64_t> progressHandler_;
    EventDispatcher::Action<> endHandler_;
    bool screenOpen_ = false;
    // Off a terminal only changes of the file count (and the last file's end) make a line.
    int lastPlainCount_ = -1;
    bool lastPlainDone_ = false;
};

}  // namespace launcher
