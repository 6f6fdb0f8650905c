/*
 * Keeps whole lines, a waiting question and a redrawn progress line from mixing on one terminal.
 * Public writers lock the mutex, clear or break off the last line, write, and let RestoreTail put
 * it back. The private helpers take no lock and rely on the caller holding it. live_ and prompt_
 * hold the text that is wanted, while the two shown flags say whether it is on the screen now.
 */
#include "apps/launcher/Terminal.h"

#include <unistd.h>

#include <cstdlib>

namespace launcher {
namespace {

void Put(std::FILE* stream, std::string_view text) {
    if (!text.empty()) std::fwrite(text.data(), 1, text.size(), stream);
}

}  // namespace

TerminalStreams TerminalStreams::Process() {
    TerminalStreams s;
    s.outIsTerminal = ::isatty(STDOUT_FILENO) == 1;
    s.errIsTerminal = ::isatty(STDERR_FILENO) == 1;
    s.inIsTerminal = ::isatty(STDIN_FILENO) == 1;
    // Only the presence of NO_COLOR counts, so even an empty value turns colours off.
    s.errColours = s.errIsTerminal && std::getenv("NO_COLOR") == nullptr;
    return s;
}

Terminal::Terminal(TerminalStreams streams) : streams_(streams) {}

void Terminal::HideLive() {
    if (!liveShown_) return;
    // Back to the start of the line and clear it; the live text is drawn again afterwards.
    Put(streams_.out, "\r\033[K");
    liveShown_ = false;
}

void Terminal::BreakPrompt() {
    // A question is not erased like the live line: it stays where it was, and RestoreTail repeats
    // it below.
    if (!promptShown_) return;
    Put(streams_.out, "\n");
    promptShown_ = false;
}

// A question wins over the live text. The flush is needed because neither ends in a line feed.
void Terminal::RestoreTail() {
    if (!prompt_.empty()) {
        if (streams_.outIsTerminal) {
            Put(streams_.out, prompt_);
            promptShown_ = true;
        }
    } else if (!live_.empty() && streams_.outIsTerminal) {
        Put(streams_.out, live_);
        liveShown_ = true;
    }
    std::fflush(streams_.out);
}

void Terminal::Line(std::string_view text) {
    std::lock_guard lock(mutex_);
    HideLive();
    BreakPrompt();
    Put(streams_.out, text);
    Put(streams_.out, "\n");
    RestoreTail();
}

void Terminal::Prompt(std::string_view text) {
    std::lock_guard lock(mutex_);
    HideLive();
    BreakPrompt();
    prompt_ = std::string(text);
    Put(streams_.out, prompt_);
    promptShown_ = true;
    std::fflush(streams_.out);
}

void Terminal::EndPrompt(bool lineEnded) {
    std::lock_guard lock(mutex_);
    // Enter has already moved the cursor down; clearing the flag stops BreakPrompt from adding an
    // empty line.
    if (lineEnded) promptShown_ = false;
    BreakPrompt();
    // Emptied before RestoreTail, which would otherwise ask again instead of bringing back the
    // live text.
    prompt_.clear();
    RestoreTail();
}

void Terminal::Live(std::string_view text) {
    std::lock_guard lock(mutex_);
    if (!streams_.outIsTerminal) {
        Put(streams_.out, text);
        Put(streams_.out, "\n");
        std::fflush(streams_.out);
        return;
    }
    live_ = std::string(text);
    // Never drawn over a question the user is answering: it comes back once answered.
    if (!prompt_.empty()) return;
    HideLive();
    RestoreTail();
}

void Terminal::EndLive() {
    std::lock_guard lock(mutex_);
    // While a question hides the live text there is no line to end, so the text is just dropped.
    if (liveShown_) Put(streams_.out, "\n");
    liveShown_ = false;
    live_.clear();
    std::fflush(streams_.out);
}

void Terminal::Error(std::string_view text) {
    std::lock_guard lock(mutex_);
    HideLive();
    BreakPrompt();
    // Flushed before the error is written, so the two streams appear in order when they share a
    // terminal.
    std::fflush(streams_.out);
    Put(streams_.err, text);
    if (text.empty() || text.back() != '\n') Put(streams_.err, "\n");
    std::fflush(streams_.err);
    RestoreTail();
}

}  // namespace launcher
