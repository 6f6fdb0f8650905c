// The message box on the terminal over the sample application's real box: what is shown, and the
// three ways of answering (typed, --yes, no terminal), each going through the box's own buttons so
// that the box closes and its completion callback runs.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "apps/launcher/DialogPresenter.h"
#include "apps/launcher/Terminal.h"
#include "tests/ui/panel/UiTestEnv.h"

namespace {

using launcher::DialogPresenter;

// Runs a presenter with a pipe as its standard input and temporary files as its output and error
// streams, so that a test types by writing to the pipe and reads back what was printed. The
// answers the box reports collect in `answers`, in order.
class DialogPresenterTest : public ::testing::Test {
protected:
    DialogPresenterTest() {
        if (::pipe(input_) != 0) throw std::runtime_error("pipe failed");
        env.MakeRoot();
        env.Frames(2);
        box().onComplete = [this](bool ok) { answers.push_back(ok); };
    }
    ~DialogPresenterTest() override {
        ::close(input_[0]);
        // EndInput may have closed the write end already and left -1 here; closing the old number
        // twice could hit a descriptor opened since.
        if (input_[1] >= 0) ::close(input_[1]);
        std::fclose(out_);
        std::fclose(err_);
    }

    static AlterView& box() { return AlterView::Instance(); }

    // The input is the pipe in every mode; only Terminal mode declares it to be a terminal. The
    // presenter is built on *terminal_, which the fixture owns, so a second call would destroy the
    // Terminal under the first presenter.
    std::unique_ptr<DialogPresenter> Presenter(DialogPresenter::Mode mode) {
        launcher::TerminalStreams streams;
        streams.out = out_;
        streams.err = err_;
        streams.inFd = input_[0];
        streams.inIsTerminal = mode == DialogPresenter::Mode::Terminal;
        terminal_ = std::make_unique<launcher::Terminal>(streams);
        return std::make_unique<DialogPresenter>(*terminal_, mode);
    }

    // The engine's frame runs before the poll, so a box opened by a test has been through a tick
    // when the presenter looks at it.
    void Frames(DialogPresenter& presenter, int count) {
        for (int i = 0; i < count; ++i) {
            env.Tick();
            presenter.Poll();
        }
    }

    // Adds no newline, so that a test can send half a line. It returns void because ASSERT_EQ
    // leaves the function with a plain return.
    void Type(const std::string& text) {
        ASSERT_EQ(::write(input_[1], text.data(), text.size()), static_cast<ssize_t>(text.size()));
    }
    // This is the pipe's only write end, so once it is closed the reader gets end of file after
    // any bytes still waiting.
    void EndInput() {
        ::close(input_[1]);
        input_[1] = -1;
    }

    // Returns everything written so far, not just what is new. The flush brings buffered text into
    // the file before reading; the seek at the end puts later output after the old text and is
    // needed between reading and writing on one stream.
    static std::string Read(std::FILE* file) {
        std::fflush(file);
        std::rewind(file);
        std::string text;
        char chunk[512];
        while (const std::size_t n = std::fread(chunk, 1, sizeof chunk, file))
            text.append(chunk, n);
        std::fseek(file, 0, SEEK_END);
        return text;
    }
    std::string Out() const { return Read(out_); }

    uitest::UiTestEnv env{uitest::ResourcesFrom::SampleApp};
    std::vector<bool> answers;

private:
    int input_[2] = {-1, -1};
    std::FILE* out_ = std::tmpfile();
    std::FILE* err_ = std::tmpfile();
    std::unique_ptr<launcher::Terminal> terminal_;
};

TEST_F(DialogPresenterTest, WithoutATerminalTheCancelButtonAnswersAndTheLauncherSaysSo) {
    auto presenter = Presenter(DialogPresenter::Mode::NoTerminal);
    // The doubled backslash puts a backslash and an `n` into the message, not a newline; the
    // expected output shows the box turning them into a line break.
    box().OkAndCancel("Title", "first\\nsecond", "Go", "Stop");
    Frames(*presenter, 2);

    EXPECT_EQ(answers, std::vector<bool>{false});
    EXPECT_FALSE(box().IsOpen());
    EXPECT_EQ(Out(),
              "+-- Title\n| first\n| second\n+-- [o] Go   [c] Stop\n"
              "no terminal on standard input: answering \"Stop\" (run with --yes to answer "
              "\"Go\")\n");
}

TEST_F(DialogPresenterTest, YesAnswersEveryBoxWithOkIncludingOneOpenedByTheAnswer) {
    auto presenter = Presenter(DialogPresenter::Mode::Yes);
    // Replaces the fixture's callback. The answer is stored before the size is tested, so the
    // first answer gives size 1 and opens the second box, while the second gives size 2 and opens
    // none.
    box().onComplete = [this](bool ok) {
        answers.push_back(ok);
        // The next box, opened from the answer, as the retry dialogs do; its defaults show.
        if (answers.size() == 1) box().Ok("again");
    };
    box().Ok("once");
    Frames(*presenter, 4);

    EXPECT_EQ(answers, (std::vector<bool>{true, true}));
    EXPECT_FALSE(box().IsOpen());
    const std::string out = Out();
    EXPECT_NE(out.find("| once\n+-- [o] 确定   [c] 取消\n--yes: answering \"确定\"\n"),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("+-- 提示\n| again\n"), std::string::npos) << out;
}

TEST_F(DialogPresenterTest, AtATerminalTheTypedLineAnswersAndFramesGoOnMeanwhile) {
    auto presenter = Presenter(DialogPresenter::Mode::Terminal);
    box().OkAndCancel("Download?", "Yes", "No");
    Frames(*presenter, 3);
    EXPECT_TRUE(answers.empty());
    EXPECT_TRUE(presenter->Waiting());
    // Taken while the question is open; the comparison at the end shows that frames went on
    // instead of stopping in a read.
    const int frameBefore = env.Engine().Clock().frameCount;

    Type("perhaps\n");
    Frames(*presenter, 2);
    EXPECT_TRUE(answers.empty());
    EXPECT_TRUE(box().IsOpen());
    // The letter alone would be a valid answer, but without its newline it has to wait. The next
    // write completes the line to "yes".
    Type("y");
    Frames(*presenter, 2);
    EXPECT_TRUE(answers.empty()) << "half a line is no answer";
    Type("es\n");
    Frames(*presenter, 1);

    EXPECT_EQ(answers, std::vector<bool>{true});
    EXPECT_FALSE(box().IsOpen());
    EXPECT_FALSE(presenter->Waiting());
    EXPECT_GT(env.Engine().Clock().frameCount, frameBefore);
    const std::string out = Out();
    EXPECT_NE(out.find("answer [o]k / [c]ancel: "), std::string::npos) << out;
    EXPECT_NE(out.find("please answer o (\"Yes\") or c (\"No\"): "), std::string::npos) << out;
}

TEST_F(DialogPresenterTest, AtATerminalTheEndOfInputAnswersCancel) {
    auto presenter = Presenter(DialogPresenter::Mode::Terminal);
    box().Ok("Host down");
    // The question is on screen before the input ends, so this covers an end that comes while an
    // answer is awaited.
    Frames(*presenter, 2);
    EndInput();
    Frames(*presenter, 1);
    EXPECT_EQ(answers, std::vector<bool>{false});
    EXPECT_NE(Out().find("standard input has ended: answering \"取消\"\n"), std::string::npos);

    // Every later box too, at once.
    box().Ok("Again");
    // One frame is enough, as no new input has to arrive.
    Frames(*presenter, 1);
    EXPECT_EQ(answers, (std::vector<bool>{false, false}));
}

TEST(DialogAnswers, WordsAndButtonTexts) {
    struct Case {
        const char* typed;
        std::optional<bool> answer;
    };
    // The fixed words match in either case and with blanks or a carriage return around them, as "
    // OK \r" shows. The button texts match only in their own case: "Go on" is an answer, "go on"
    // is not. An empty line and a longer word such as "okay" give no answer, which is different
    // from false.
    for (const Case& c :
         {Case{"o", true}, Case{" OK \r", true}, Case{"y", true}, Case{"Yes", true},
          Case{"Go on", true}, Case{"c", false}, Case{"cancel", false}, Case{"N", false},
          Case{"no", false}, Case{"Stop", false}, Case{"", std::nullopt},
          Case{"okay", std::nullopt}, Case{"go on", std::nullopt}}) {
        EXPECT_EQ(DialogPresenter::ReadAnswer(c.typed, "Go on", "Stop"), c.answer) << c.typed;
    }
}

}  // namespace
