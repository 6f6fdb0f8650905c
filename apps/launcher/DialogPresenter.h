#pragma once

#include <optional>
#include <string>

#include "apps/launcher/Terminal.h"

namespace launcher {

// Shows the message box (AlterView) on the terminal and answers it through the box's own click
// handler on its OK or cancel button, so the box closes and its completion callback runs exactly
// as after a tap.
//
// How a box is answered:
//   Terminal   - the user types o/ok/y/yes (or the OK button's text) or c/cancel/n/no (or the
//   cancel
//                button's text) and Enter; standard input is read without blocking, so frames go
//                on while the question waits. End of input answers cancel.
//   Yes        - OK at once (--yes).
//   NoTerminal - cancel at once, saying so (no terminal on standard input and no --yes).
// Main thread only; Poll once a frame.
class DialogPresenter {
public:
    enum class Mode { Terminal, Yes, NoTerminal };

    DialogPresenter(Terminal& terminal, Mode mode);

    // Presents a box that has opened or changed its texts since the last call, and answers it
    // when the answer is there.
    void Poll();

    // A box is open and not answered yet.
    bool Waiting() const { return shown_.has_value(); }

    // The answer a typed line gives: true for OK, false for cancel, none for anything else.
    static std::optional<bool> ReadAnswer(std::string line, const std::string& okText,
                                          const std::string& cancelText);

private:
    struct Texts {
        std::string title;
        std::string message;
        std::string ok;
        std::string cancel;
        bool operator==(const Texts&) const = default;
    };

    static Texts ShownTexts();
    void Present(const Texts& texts);
    void Answer(bool ok);
    // The answer typed so far; none while no whole line has come.
    std::optional<bool> PollInput();

    Terminal& terminal_;
    Mode mode_;
    std::optional<Texts> shown_;
    std::string typed_;
    bool inputClosed_ = false;
};

}  // namespace launcher
