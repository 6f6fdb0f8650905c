/*
 * Puts the open message box on the terminal as text and feeds the answer back as a button click.
 * Poll compares the box's present texts with those last shown: new or changed texts are presented
 * afresh, then answered at once or left waiting for typed input. Typed bytes gather until a whole
 * line is there, and that line is read as an answer. The remembered texts double as the "waiting"
 * state, so they must be set before input is read and dropped once the click is made.
 */
#include "apps/launcher/DialogPresenter.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>

#include "ui/alter/AlterView.h"

namespace launcher {
namespace {

std::string Trimmed(std::string text) {
    // The unsigned char matters: isspace is undefined for negative values, which bytes of UTF-8
    // text can be where char is signed.
    const auto blank = [](unsigned char c) { return std::isspace(c) != 0; };
    while (!text.empty() && blank(static_cast<unsigned char>(text.back()))) text.pop_back();
    std::size_t start = 0;
    while (start < text.size() && blank(static_cast<unsigned char>(text[start]))) ++start;
    return text.substr(start);
}

std::string Lowered(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

std::string LabelText(const engine::Ref<engine::TextGraphic>& label) {
    const engine::TextGraphic* shown = label.Get();
    return shown ? shown->Text() : std::string();
}

}  // namespace

DialogPresenter::DialogPresenter(Terminal& terminal, Mode mode)
    : terminal_(terminal), mode_(mode) {}

DialogPresenter::Texts DialogPresenter::ShownTexts() {
    const AlterView& box = AlterView::Instance();
    return {LabelText(box.tx_title), LabelText(box.tx_content), LabelText(box.tx_ok),
            LabelText(box.tx_cancel)};
}

std::optional<bool> DialogPresenter::ReadAnswer(std::string line, const std::string& okText,
                                                const std::string& cancelText) {
    line = Trimmed(std::move(line));
    if (line.empty()) return std::nullopt;
    // The button texts are compared first and with their case, so they win over the fixed words.
    // With an OK button labelled "No", typing "No" means OK, while "no" falls through to the word
    // list and means cancel.
    if (line == okText) return true;
    if (line == cancelText) return false;
    const std::string word = Lowered(line);
    if (word == "o" || word == "ok" || word == "y" || word == "yes") return true;
    if (word == "c" || word == "cancel" || word == "n" || word == "no") return false;
    return std::nullopt;
}

void DialogPresenter::Poll() {
    AlterView& box = AlterView::Instance();
    if (!box.IsOpen()) {
        // Closed by the program itself (or never shown): nothing waits for the user any more.
        if (shown_ && mode_ == Mode::Terminal) terminal_.EndPrompt(false);
        shown_.reset();
        return;
    }
    const Texts texts = ShownTexts();
    if (!shown_ || *shown_ != texts) {
        // The texts changed under a waiting question, so the old prompt is ended before the new
        // box is printed.
        if (shown_ && mode_ == Mode::Terminal) terminal_.EndPrompt(false);
        shown_ = texts;
        Present(texts);
        if (mode_ == Mode::Yes) {
            terminal_.Line("--yes: answering \"" + texts.ok + "\"");
            Answer(true);
            return;
        }
        if (mode_ == Mode::NoTerminal) {
            terminal_.Line("no terminal on standard input: answering \"" + texts.cancel +
                           "\" (run with --yes to answer \"" + texts.ok + "\")");
            Answer(false);
            return;
        }
        // End of input is remembered across boxes: after it, later boxes are cancelled as soon as
        // they appear, without a prompt.
        if (inputClosed_) {
            terminal_.Line("standard input has ended: answering \"" + texts.cancel + "\"");
            Answer(false);
            return;
        }
        terminal_.Prompt("answer [o]k / [c]ancel: ");
    }
    if (mode_ != Mode::Terminal) return;
    if (const std::optional<bool> answer = PollInput()) Answer(*answer);
}

void DialogPresenter::Present(const Texts& texts) {
    std::string box = "+-- " + texts.title + "\n";
    std::string_view message = texts.message;
    // The body runs at least once, so an empty message still prints one "| " line; "a\nb" prints
    // "| a" and "| b".
    for (;;) {
        const std::size_t end = message.find('\n');
        box += "| ";
        box += message.substr(0, end);
        box += '\n';
        if (end == std::string_view::npos) break;
        message.remove_prefix(end + 1);
    }
    box += "+-- [o] " + texts.ok + "   [c] " + texts.cancel;
    terminal_.Line(box);
}

std::optional<bool> DialogPresenter::PollInput() {
    while (!inputClosed_) {
        pollfd in{terminal_.Streams().inFd, POLLIN, 0};
        // The zero timeout makes this a mere check, and read is called only when something is
        // ready, so a frame never waits for the user.
        const int ready = ::poll(&in, 1, 0);
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) break;
        char chunk[256];
        const ssize_t n = ::read(in.fd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) continue;
        // Zero bytes is end of input; a read error other than an interruption is treated the same
        // way.
        if (n <= 0) {
            inputClosed_ = true;
            break;
        }
        // A line may arrive in pieces: "o" in one read and "k\n" in the next are joined here and
        // answer as "ok". An unfinished rest stays for a later frame.
        typed_.append(chunk, static_cast<std::size_t>(n));
        // Lines answer one at a time: a line that is no answer asks again.
        while (true) {
            const std::size_t end = typed_.find('\n');
            if (end == std::string::npos) break;
            std::string line = typed_.substr(0, end);
            typed_.erase(0, end + 1);
            terminal_.EndPrompt(true);
            if (const auto answer = ReadAnswer(line, shown_->ok, shown_->cancel)) return answer;
            terminal_.Prompt("please answer o (\"" + shown_->ok + "\") or c (\"" + shown_->cancel +
                             "\"): ");
        }
    }
    if (inputClosed_) {
        terminal_.EndPrompt(false);
        terminal_.Line("standard input has ended: answering \"" + shown_->cancel + "\"");
        return false;
    }
    return std::nullopt;
}

void DialogPresenter::Answer(bool ok) {
    AlterView& box = AlterView::Instance();
    engine::SceneObject* button = ok ? box.btn_ok.Get() : box.btn_cancel.Get();
    if (button == nullptr) {
        // The box stays presented as it is, so the same texts are not shown and refused again
        // every frame.
        terminal_.Error(std::string("launcher: the message box has no ") + (ok ? "OK" : "cancel") +
                        " button; it cannot be answered that way");
        return;
    }
    // Both are cleared before the click because its handler may open another box. With the old
    // texts kept, a next box with the same texts would not be presented, and lines already read
    // for this box would answer that one.
    shown_.reset();
    typed_.clear();
    box.OnClick(button, nullptr);
}

}  // namespace launcher
