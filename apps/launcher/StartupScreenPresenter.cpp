/*
 * Turns boot events into terminal output. The constructor subscribes one handler per event; each
 * handler formats its arguments and passes them to the Terminal, which is held by reference and so
 * must outlive this object. Download progress passes through ProgressText and then, on a terminal,
 * straight to the live line, or otherwise through a filter that drops repeated reports. Poll
 * stands apart from the events and has to be called regularly to notice the screen opening.
 */
#include "apps/launcher/StartupScreenPresenter.h"

#include <algorithm>

#include "boot/version/VersionView.h"
#include "foundation/event/EventMgr.h"
#include "foundation/event/MainEvent.h"
#include "foundation/utility/StringUtility.h"

namespace launcher {

using EventDispatcher::Action;

// The handlers are members because the destructor must hand the same ones back for removal. They
// are bound to this object's address.
StartupScreenPresenter::StartupScreenPresenter(Terminal& terminal)
    : terminal_(terminal),
      versionHandler_(
          Action<std::string, std::string>::From<&StartupScreenPresenter::OnVersion>(*this)),
      messageHandler_(Action<std::string>::From<&StartupScreenPresenter::OnMessage>(*this)),
      startHandler_(Action<>::From<&StartupScreenPresenter::OnProgressStart>(*this)),
      progressHandler_(
          Action<int, int, std::int64_t, std::int64_t>::From<&StartupScreenPresenter::OnProgress>(
              *this)),
      endHandler_(Action<>::From<&StartupScreenPresenter::OnProgressEnd>(*this)) {
    EventMgr::AddEventListener(MainEvent::App_Version, versionHandler_);
    EventMgr::AddEventListener(MainEvent::Boot_Message, messageHandler_);
    EventMgr::AddEventListener(MainEvent::Assets_Progress_Start, startHandler_);
    EventMgr::AddEventListener(VersionView::DownloadProgressEvent, progressHandler_);
    EventMgr::AddEventListener(MainEvent::Assets_Progress_End, endHandler_);
}

StartupScreenPresenter::~StartupScreenPresenter() {
    EventMgr::RemoveEventListener(MainEvent::App_Version, versionHandler_);
    EventMgr::RemoveEventListener(MainEvent::Boot_Message, messageHandler_);
    EventMgr::RemoveEventListener(MainEvent::Assets_Progress_Start, startHandler_);
    EventMgr::RemoveEventListener(VersionView::DownloadProgressEvent, progressHandler_);
    EventMgr::RemoveEventListener(MainEvent::Assets_Progress_End, endHandler_);
    // Unsubscribing comes first, so no handler can start a new bar after this. A bar still showing
    // then gets its line feed, and later output starts on a fresh line.
    terminal_.EndLive();
}

// Compares with the state of the previous call, so the line appears once per opening, and again
// after a close and reopen. An opening that also closes between two calls goes unnoticed.
void StartupScreenPresenter::Poll() {
    const bool open = VersionView::Instance().IsOpen();
    if (open && !screenOpen_) terminal_.Line("== version screen ==");
    screenOpen_ = open;
}

std::string StartupScreenPresenter::ProgressText(int totalCount, int currentCount,
                                                 std::int64_t totalBytes, std::int64_t currentBytes,
                                                 int width) {
    // No bytes to measure (a download of empty files): the bar follows the file count instead.
    // Whole-number arithmetic, so 3 MB of 10 MB fills exactly 30 %.
    std::int64_t done = 0;
    // Stays 0 when neither total is positive; that gives an empty bar at 0 % and avoids a division
    // by zero.
    std::int64_t total = 0;
    if (totalBytes > 0) {
        done = currentBytes;
        total = totalBytes;
    } else if (totalCount > 0) {
        done = currentCount;
        total = totalCount;
    }
    // Keeps the filled cells within 0 and width. Without it, more bytes than expected would make
    // width - filled negative, and the cast to size_t would turn that into a huge length.
    if (total > 0) done = std::clamp<std::int64_t>(done, 0, total);
    // Rounds down, so the bar is full only when done reaches total: 999 of 1000 with width 30
    // gives 29 cells and 99 %.
    const int filled = total > 0 ? static_cast<int>(done * width / total) : 0;
    const int percent = total > 0 ? static_cast<int>(done * 100 / total) : 0;
    std::string text = "[";
    text.append(static_cast<std::size_t>(filled), '#');
    text.append(static_cast<std::size_t>(width - filled), '-');
    text += "] ";
    text += std::to_string(percent);
    text += "%  ";
    text += std::to_string(currentCount) + "/" + std::to_string(totalCount) + " files  ";
    text += StringUtility::ToSizeStr(currentBytes) + "/" + StringUtility::ToSizeStr(totalBytes);
    return text;
}

void StartupScreenPresenter::OnVersion(const std::string& version, const std::string& resVersion) {
    terminal_.Line("version v" + version + "(p" + resVersion + ")");
}

void StartupScreenPresenter::OnMessage(const std::string& message) {
    terminal_.Line(message);
}

void StartupScreenPresenter::OnProgressStart() {
    // No real file count is -1, so the first report of a new download is written even at 0 files.
    lastPlainCount_ = -1;
    lastPlainDone_ = false;
    terminal_.Line("download started");
}

void StartupScreenPresenter::OnProgress(int totalCount, int currentCount, std::int64_t totalBytes,
                                        std::int64_t currentBytes) {
    const std::string text = ProgressText(totalCount, currentCount, totalBytes, currentBytes);
    if (terminal_.Streams().outIsTerminal) {
        terminal_.Live(text);
        return;
    }
    // Bytes count too: at 5/5 files with bytes outstanding one line is written, and one more when
    // the bytes catch up. Further bytes at an unchanged 3/5 write nothing.
    const bool done = currentCount >= totalCount && currentBytes >= totalBytes;
    if (currentCount == lastPlainCount_ && done == lastPlainDone_) return;
    lastPlainCount_ = currentCount;
    lastPlainDone_ = done;
    terminal_.Live(text);
}

void StartupScreenPresenter::OnProgressEnd() {
    // Must precede Line, which would otherwise erase the finished bar and draw it again below the
    // message.
    terminal_.EndLive();
    terminal_.Line("download ended");
}

}  // namespace launcher
