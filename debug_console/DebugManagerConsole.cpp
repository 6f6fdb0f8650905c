// The log capture and the console page.
#include <ctime>
#include <string>

#include "debug_console/DebugColors.h"
#include "debug_console/DebugConst.h"
#include "debug_console/DebugData.h"
#include "debug_console/DebugManager.h"
#include "platform/gui/Gui.h"

namespace DebugSystem {

namespace Colors = DebugColors;
using engine::Gui;

namespace {

// localtime_r fills the caller's struct instead of the shared buffer of localtime. A result that
// does not fit in 32 bytes makes strftime return 0 and the text empty; "%H:%M:%S" needs 9 with its
// terminator.
std::string LocalTimeText(const char* format) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    const std::size_t n = std::strftime(text, sizeof text, format, &local);
    return std::string(text, n);
}

// The name is stored in LogData::type, and DebugConsole compares it with the same constants to
// choose filter and colour. The five names have to differ, or one kind would be drawn as another.
std::string_view KindName(engine::LogKind kind) {
    switch (kind) {
        case engine::LogKind::Error:
            return DebugConst::Error;
        case engine::LogKind::Assert:
            return DebugConst::Assert;
        case engine::LogKind::Warning:
            return DebugConst::Warning;
        case engine::LogKind::Plain:
            return DebugConst::Log;
        case engine::LogKind::Exception:
            return DebugConst::Exception;
    }
    return DebugConst::Log;
}

std::string CountText(int count) {
    return std::string("[").append(std::to_string(count)) + "]";
}

}  // namespace

// Runs for the main-thread entries that the listener from OnCreate passes on. It stores the entry
// with the time of capture, raises the counter of its kind and picks the FPS colour again. The
// title is built once here because DebugConsole shows it pass after pass.
void DebugManager::LogMessageReceived(const std::string& message, const std::string& stackTrace,
                                      engine::LogKind kind) {
    LogData entry;
    entry.dateTime = LocalTimeText("%H:%M:%S");
    entry.type = std::string(KindName(kind));
    switch (kind) {
        case engine::LogKind::Error:
            ++logError;
            break;
        case engine::LogKind::Assert:
            ++logAssert;
            break;
        case engine::LogKind::Warning:
            ++logWarn;
            break;
        case engine::LogKind::Plain:
            ++logInfo;
            break;
        case engine::LogKind::Exception:
            ++logException;
            break;
    }
    entry.showTitle = "[" + entry.dateTime + "] [" + entry.type + "] " + message;
    entry.message = message;
    entry.stackTrace = stackTrace;
    logList.push_back(std::move(entry));
    // The 10001st entry pushes out the first, and the rest move down by one: a selection at 5
    // becomes 4, and one at 0 becomes -1.
    if (logList.size() > kMaxLogEntries) {
        logList.pop_front();
        // The selection follows its entry; when the entry itself went, nothing is selected.
        if (logIndex >= 0) --logIndex;
    }

    // The colour follows the counters, not the list, so it outlives entries that were dropped. The
    // first match wins: one assert among fifty errors gives orange.
    if (logAssert > 0)
        FPSColor = Colors::Orange;
    else if (logError > 0)
        FPSColor = Colors::Red;
    else if (logException > 0)
        FPSColor = Colors::Magenta;
    else if (logWarn > 0)
        FPSColor = Colors::Yellow;
    else
        FPSColor = Colors::White;
}

// Draws the buttons, then the list, then the selected entry. Clear and the filters act before the
// list is drawn, so a press already counts in the same pass.
void DebugManager::DebugConsole() {
    const engine::GuiOptions height = {DebugData::Height()};
    Gui::BeginHorizontal();
    Gui::SetContentColor(Colors::White);
    if (Gui::Button(DebugConst::Clear, DebugData::Button(), height)) {
        logList.clear();
        logInfo = logWarn = logError = logAssert = logException = 0;
        logIndex = -1;
        // Reset by hand, since the colour is otherwise worked out when an entry arrives.
        FPSColor = Colors::White;
    }
    const auto filter = [&](bool& show, const std::string& text) {
        Gui::SetContentColor(show ? Colors::White : Colors::Grey);
        if (Gui::Button(text, DebugData::Button(), height)) show = !show;
    };
    filter(showInfo, CountText(logInfo));
    filter(showWarn, CountText(logWarn));
    filter(showError, CountText(logError));
    filter(showException, CountText(logException));
    filter(showFatal, std::string(DebugConst::Assert) + " " + CountText(logAssert));
    Gui::SetContentColor(Colors::White);
    Gui::EndHorizontal();

    maxLogView = Gui::BeginScrollView(maxLogView, DebugData::Box(), {DebugData::HeightLog()});
    const engine::GuiStyle& toggle = DebugData::Skin().toggle;
    for (std::size_t i = 0; i < logList.size(); ++i) {
        const LogData& entry = logList[i];
        bool show = false;
        engine::Color color;
        if (entry.type == DebugConst::Assert) {
            show = showFatal;
            color = Colors::Orange;
        } else if (entry.type == DebugConst::Exception) {
            show = showException;
            color = Colors::Magenta;
        } else if (entry.type == DebugConst::Error) {
            show = showError;
            color = Colors::Red;
        } else if (entry.type == DebugConst::Log) {
            show = showInfo;
            color = Colors::White;
        } else if (entry.type == DebugConst::Warning) {
            show = showWarn;
            color = Colors::Yellow;
        } else {
            continue;
        }
        // Skipped before BeginHorizontal, so the begin and end calls stay paired.
        if (!show) continue;
        // The position in the whole log, hidden entries included, so changing a filter does not
        // move the selection.
        const int index = static_cast<int>(i);
        Gui::BeginHorizontal();
        Gui::SetContentColor(color);
        // Just a true result stores the index, so switching off the selected row leaves it
        // selected.
        if (Gui::Toggle(index == logIndex, entry.showTitle, toggle, {DebugData::HeightLow()}))
            logIndex = index;
        Gui::SetContentColor(Colors::White);
        Gui::EndHorizontal();
    }
    Gui::EndScrollView();

    curLogView = Gui::BeginScrollView(curLogView, DebugData::Box());
    // Depends on logIndex alone: the entry stays shown here when a filter hides its row.
    if (logIndex != -1 && logIndex < static_cast<int>(logList.size())) {
        const LogData& entry = logList[static_cast<std::size_t>(logIndex)];
        Gui::BeginHorizontal();
        Gui::Label(entry.message + "\r\n\r\n" + entry.stackTrace, DebugData::Label());
        // The copied text leaves out the time and kind of the title and uses plain line feeds.
        if (Gui::Button("COPY", DebugData::Button(),
                        {engine::GuiOption::Width(60), DebugData::Height()}))
            Gui::SetClipboardText(entry.message + "\n\n" + entry.stackTrace);
        Gui::EndHorizontal();
    }
    Gui::EndScrollView();
}

}  // namespace DebugSystem
