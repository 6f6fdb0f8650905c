/*
 * Runs the application from start to exit code. Run settles the two folders, routes the console to
 * the terminal and the log file, creates the engine and the presenters, and listens for the end of
 * boot sequences before it creates the boot object that starts one. Each pass of the loop then
 * ticks the engine, lets the presenters catch up and checks the reasons to stop. The locals of Run
 * depend on their order of declaration, since they are destroyed in reverse.
 */
#include "apps/launcher/Launcher.h"

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <system_error>
#include <thread>

#include "apps/launcher/BootWatch.h"
#include "apps/launcher/ConsoleSinks.h"
#include "apps/launcher/DialogPresenter.h"
#include "apps/launcher/StartupScreenPresenter.h"
#include "boot/boot/Boot.h"
#include "boot/config/GameConfig.h"
#include "boot/sequence/BootSequence.h"
#include "platform/engine/Application.h"
#include "platform/engine/Console.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SceneObject.h"
#include "ui/alter/AlterView.h"

namespace launcher {
namespace {

using Clock = std::chrono::steady_clock;

// The console's sinks for the length of a run; the process's own stderr sink comes back after.
class ConsoleRouting {
public:
    ConsoleRouting(std::shared_ptr<Terminal> terminal, std::shared_ptr<LogFileSink> log) {
        // The existing sinks go first, or entries would also reach the process's own stderr sink
        // and appear twice on the terminal.
        engine::Console::ClearSinks();
        engine::Console::AddSink(std::make_shared<TerminalConsoleSink>(std::move(terminal)));
        // A log that did not open is not added as a sink. The caller holds its own shared pointer,
        // so it can still write notes after this one is moved away.
        if (log->Opened()) engine::Console::AddSink(std::move(log));
    }
    ~ConsoleRouting() { engine::Console::ResetSinks(); }
    ConsoleRouting(const ConsoleRouting&) = delete;
    ConsoleRouting& operator=(const ConsoleRouting&) = delete;
};

DialogPresenter::Mode AnswerMode(const LauncherOptions& options, const TerminalStreams& streams) {
    // --yes wins even when a terminal is there to ask.
    if (options.yes) return DialogPresenter::Mode::Yes;
    return streams.inIsTerminal ? DialogPresenter::Mode::Terminal
                                : DialogPresenter::Mode::NoTerminal;
}

std::string SecondsText(double seconds) {
    // %g drops needless zeros: 1.0 gives "1 second" and 2.5 gives "2.5 seconds".
    char text[32];
    std::snprintf(text, sizeof text, "%g %s", seconds, seconds == 1.0 ? "second" : "seconds");
    return text;
}

// Why the frames stopped, and what the user is told.
struct Stop {
    // The code and the reason are set together, so the exit line in the log and the message on the
    // terminal agree.
    ExitCode code;
    std::string reason;  // empty for a plain success
};

}  // namespace

Launcher::Launcher(LauncherOptions options, TerminalStreams streams,
                   std::filesystem::path executable)
    : options_(std::move(options)), streams_(streams), executable_(std::move(executable)) {}

ExitCode Launcher::Run() {
    auto terminal = std::make_shared<Terminal>(streams_);

    std::error_code ec;
    // current_path reports failure through ec and then gives an empty path, so the fallback folder
    // becomes relative instead of an exception ending the run.
    const std::filesystem::path app =
        options_.appFolder.empty()
            ? DefaultAppFolder(executable_, std::filesystem::current_path(ec))
            : options_.appFolder;
    if (!IsAppFolder(app)) {
        terminal->Error(app.empty()
                            ? std::string("launcher: no application folder: build the "
                                          "sample application or pass --app DIR")
                            : "launcher: not an application folder (no resources/ in it): " +
                                  app.string());
        return ExitCode::CannotStart;
    }
    const std::filesystem::path data = options_.dataFolder.empty()
                                           ? engine::Application::DefaultPersistentDataFolder()
                                           : options_.dataFolder;
    // A folder that exists already is no error here, and the call clears ec on success, so nothing
    // left from current_path above can fail the check below.
    std::filesystem::create_directories(data, ec);
    if (ec || !std::filesystem::is_directory(data)) {
        terminal->Error("launcher: cannot make the data folder " + data.string() +
                        (ec ? ": " + ec.message() : std::string()));
        return ExitCode::CannotStart;
    }

    // Opened only after the data folder exists, because opening a file for appending does not
    // create its folder.
    auto log = std::make_shared<LogFileSink>(data / "launcher.log");
    if (!log->Opened())
        terminal->Error("launcher: cannot write the log file " + log->Path().string() +
                        "; the console goes to standard error only");
    log->Note("start: application " + app.string() + ", data " + data.string());
    // Declared before the engine and so destroyed after it: what the engine logs while it is taken
    // down still reaches both sinks.
    const ConsoleRouting routing(terminal, log);

    engine::EngineOptions engineOptions;
    engineOptions.applicationFolder = app;
    engineOptions.persistentDataFolder = data;
    engine::Engine engine(engineOptions);

    StartupScreenPresenter screen(*terminal);
    DialogPresenter dialogs(*terminal, AnswerMode(options_, streams_));
    BootWatch watch(&BootSequence::IsRunning);
    BootSequence::Install();
    // The engine outlives the watch: a sequence ending while the engine is taken down must not
    // reach it.
    const struct EndListenerScope {
        // Declared after the watch, so it is destroyed first and the listener is gone before the
        // reference it captured dangles.
        ~EndListenerScope() { BootSequence::SetEndListener({}); }
    } endListenerScope;
    // Set before the boot object is created, so that even a sequence that ends during creation is
    // counted.
    BootSequence::SetEndListener([&watch](BootSequence::Outcome outcome) {
        switch (outcome) {
            case BootSequence::Outcome::HandedOver:
                return watch.SequenceEnded(BootWatch::End::HandedOver);
            case BootSequence::Outcome::Ended:
                return watch.SequenceEnded(BootWatch::End::Ended);
            case BootSequence::Outcome::Failed:
                return watch.SequenceEnded(BootWatch::End::Failed);
            case BootSequence::Outcome::Refused:
                return;  // the sequence that refused it still runs and will end on its own
        }
    });

    // The first scene: the boot object. GameConfig first, as the boot sequence finds it there,
    // then Boot, whose creation raises the UI root and, through the version screen, starts the
    // sequence.
    engine::SceneObject& bootObject = engine::SceneObject::Create("Boot");
    bootObject.AddComponent<GameConfig>();
    bootObject.AddComponent<Boot>();

    // The clock starts after the boot object is made, so the time spent creating it does not count
    // towards --seconds, and the first tick gets a delta close to zero.
    const auto start = Clock::now();
    auto last = start;
    std::int64_t frames = 0;
    int quietFramesAfterEnd = 0;
    Stop stop{ExitCode::Success, {}};
    for (;;) {
        const auto frameStart = Clock::now();
        engine.Tick(std::chrono::duration<double>(frameStart - last).count());
        last = frameStart;
        ++frames;
        // The presenters run after the tick, so they show the state this frame has produced, and a
        // dialog answered here takes effect before the checks below.
        screen.Poll();
        dialogs.Poll();

        // The order of the checks decides the exit code when several hold in one frame: a quit
        // comes before an early end, and an early end before a limit.
        if (engine::Application::IsQuitRequested()) {
            stop = watch.HandedOver() ? Stop{ExitCode::Success, {}}
                                      : Stop{ExitCode::QuitBeforeHandOver,
                                             "the application was ended before the hand-over"};
            break;
        }
        // A dialog's answer may start the sequence again, so an end counts once no box waits and
        // a whole frame has passed without a new start.
        const bool settled =
            watch.EndedEarly() && !dialogs.Waiting() && !AlterView::Instance().IsOpen();
        // The count must be unbroken. An end seen in frame 10 counts 1 and stops the run in frame
        // 11 if it still holds; a retry or a new box in between sets it back to 0.
        quietFramesAfterEnd = settled ? quietFramesAfterEnd + 1 : 0;
        if (quietFramesAfterEnd >= 2) {
            stop = {ExitCode::BootEndedEarly,
                    watch.LastEnd() == BootWatch::End::Failed
                        ? "the boot sequence failed before the hand-over (see the errors above)"
                        : "the boot sequence ended before the hand-over"};
            break;
        }
        const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
        const bool framesUp = options_.frames && frames >= *options_.frames;
        const bool secondsUp = options_.seconds && elapsed >= *options_.seconds;
        if (framesUp || secondsUp) {
            // When both limits are reached in the same frame, the frame count is the one reported.
            const std::string limit =
                framesUp ? std::to_string(frames) + (frames == 1 ? " frame" : " frames")
                         : SecondsText(*options_.seconds);
            stop = watch.HandedOver() ? Stop{ExitCode::Success, {}}
                                      : Stop{ExitCode::LimitBeforeHandOver,
                                             "stopped after " + limit + ", before the hand-over"};
            break;
        }

        const int fps = engine::Application::TargetFrameRate();
        // Measured from the start of the frame, so work time is part of the interval: at 50 frames
        // per second a frame that took 5 ms sleeps about 15 ms more. A frame that overran does not
        // sleep, and the lost time is not caught up. A rate of 0 or less means no sleep at all.
        auto next = fps > 0 ? frameStart + std::chrono::duration_cast<Clock::duration>(
                                               std::chrono::duration<double>(1.0 / fps))
                            : frameStart;
        if (options_.seconds) {
            const auto deadline = start + std::chrono::duration_cast<Clock::duration>(
                                              std::chrono::duration<double>(*options_.seconds));
            // Without this cap a low frame rate would overshoot the limit: at 1 frame per second,
            // --seconds 1.5 would end at about 2 seconds.
            if (deadline < next) next = deadline;
        }
        std::this_thread::sleep_until(next);
    }

    const std::string exitLine = "exit " + std::to_string(ToInt(stop.code)) +
                                 (stop.reason.empty() ? std::string() : ": " + stop.reason);
    // Written to the log for every stop, "exit 0" included; the terminal hears only of stops that
    // have a reason.
    log->Note(exitLine);
    if (!stop.reason.empty())
        terminal->Error("launcher: " + stop.reason + " (exit code " +
                        std::to_string(ToInt(stop.code)) + ")");
    return stop.code;
}

}  // namespace launcher
