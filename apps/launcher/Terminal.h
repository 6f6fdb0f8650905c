#pragma once

#include <cstdio>
#include <mutex>
#include <string>
#include <string_view>

namespace launcher {

// Where the launcher talks to its user, and what each stream is.
struct TerminalStreams {
    std::FILE* out = stdout;
    std::FILE* err = stderr;
    int inFd = 0;
    bool outIsTerminal = false;
    bool errIsTerminal = false;
    bool inIsTerminal = false;
    // Colours on standard error (a terminal there, and NO_COLOR not set).
    bool errColours = false;

    // The process's own streams, with isatty and NO_COLOR read now.
    static TerminalStreams Process();
};

// The launcher's output, shared by the screen presenters (main thread) and the console sink (any
// thread). One line of standard output may be "live": redrawn in place with a carriage return on a
// terminal (the download progress bar). Anything else written meanwhile first clears it and then
// draws it again below, so bar and messages never run into each other.
class Terminal {
public:
    explicit Terminal(TerminalStreams streams);

    const TerminalStreams& Streams() const { return streams_; }

    // A whole line on standard output.
    void Line(std::string_view text);
    // Text on standard output that waits for an answer on the same line. Lines written while it
    // waits go above it, and it is shown again below them (on a terminal).
    void Prompt(std::string_view text);
    // The question is answered: `lineEnded` when the user's Enter already ended the line.
    void EndPrompt(bool lineEnded);
    // Sets the live line. Off a terminal each call writes a plain line instead.
    void Live(std::string_view text);
    // Leaves the live line where it stands and starts a fresh line below it.
    void EndLive();
    // Text on standard error (it ends with a line feed, or one is added).
    void Error(std::string_view text);

private:
    void HideLive();
    void BreakPrompt();
    void RestoreTail();

    TerminalStreams streams_;
    std::mutex mutex_;
    std::string live_;
    bool liveShown_ = false;
    std::string prompt_;
    bool promptShown_ = false;
};

}  // namespace launcher
