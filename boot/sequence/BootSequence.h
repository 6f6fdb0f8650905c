#pragma once

#include <functional>

#include "boot/boot/Boot.h"
#include "platform/tasks/Task.h"

// The launcher's boot sequence, the task that Boot.OnStart runs once installed: boot settings and
// language, host check, configuration, version gate, per-play-mode configuration, the package
// "Main" with its download, the code modules, and the hand-over to the hot-update entry object.
//
// One sequence at a time, and none once the package step has begun in this process (the package
// table and the code modules take one registration per process): such a start is refused with a
// warning line and changes nothing. The retries of the host-check and server-configuration
// dialogs wait for the sequence that showed them to end, then start a new one. Main thread only.
class BootSequence {
public:
    enum class Outcome {
        HandedOver,  // the hot-update entry object was instantiated
        Ended,       // a step ended the sequence after informing the user or the log
        Failed,      // a step raised an error (written to the console by the caller's wrapper)
        Refused,     // the start was refused (see above); nothing ran
    };

    // Makes Boot.OnStart run this sequence, and points the dialogs' retries at it.
    static void Install();

    // Called at the end of every start with how it ended; empty: none.
    static void SetEndListener(std::function<void(Outcome)> listener);

    static bool IsRunning();
    // Whether the package step has begun in this process.
    static bool HasReachedPackages();

    // Forgets the process's sequence state; every engine's end does (engine::SingletonResets),
    // tests that start over within one engine too.
    static void ResetForTesting();

private:
    static tasks::Task<void> Run(Boot& boot);
    static tasks::Task<bool> Steps(engine::Ref<Boot> boot);
    static tasks::Task<void> RetryAfterCurrent();
};
