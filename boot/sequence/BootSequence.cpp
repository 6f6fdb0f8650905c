#include "boot/sequence/BootSequence.h"

#include <exception>
#include <utility>

#include "boot/config/ConfigHelper.h"
#include "boot/config/Configuration.h"
#include "boot/config/GameConfig.h"
#include "boot/hostcheck/HostCheckHelper.h"
#include "boot/hotupdate/DllMgr.h"
#include "boot/packages/PackageHelper.h"
#include "boot/versiongate/AppHelper.h"
#include "foundation/utility/TaskExtensions.h"
#include "platform/engine/Application.h"
#include "platform/engine/Console.h"
#include "platform/engine/SingletonResets.h"

namespace {

struct SequenceState {
    bool running = false;
    bool reachedPackages = false;
    bool retryPending = false;
    std::function<void(BootSequence::Outcome)> listener;
};

SequenceState& State() {
    static SequenceState state;
    return state;
}

void Notify(BootSequence::Outcome outcome) {
    // A copy: the listener may replace itself.
    const auto listener = State().listener;
    if (listener) listener(outcome);
}

// Clears the running mark however the sequence ends, also when its task is destroyed mid-way.
struct RunningMark {
    RunningMark() { State().running = true; }
    ~RunningMark() { State().running = false; }
};

// A retry that a dialog asked for while its sequence was still running.
void StartPendingRetry() {
    if (!std::exchange(State().retryPending, false)) return;
    if (Boot* boot = Boot::Instance()) TaskExtensions::Forget(boot->OnStart());
}

}  // namespace

void BootSequence::Install() {
    Boot::SetSequence(&BootSequence::Run);
    HostCheckHelper::SetRestart(&BootSequence::RetryAfterCurrent);
    AppHelper::SetRestart(&BootSequence::RetryAfterCurrent);
}

void BootSequence::SetEndListener(std::function<void(Outcome)> listener) {
    State().listener = std::move(listener);
}

bool BootSequence::IsRunning() {
    return State().running;
}

bool BootSequence::HasReachedPackages() {
    return State().reachedPackages;
}

void BootSequence::ResetForTesting() {
    State() = SequenceState{};
}

tasks::Task<void> BootSequence::RetryAfterCurrent() {
    if (State().running) {
        State().retryPending = true;
        return tasks::CompletedTask();
    }
    return Boot::StartInstance();
}

tasks::Task<void> BootSequence::Run(Boot& boot) {
    if (State().running) {
        engine::Console::Warning(
            "[Boot] a boot sequence is already running; this start is refused.");
        Notify(Outcome::Refused);
        co_return;
    }
    if (State().reachedPackages) {
        engine::Console::Warning(
            "[Boot] the boot sequence has already reached the package step in this process; "
            "this start is refused.");
        Notify(Outcome::Refused);
        co_return;
    }
    Outcome outcome = Outcome::Ended;
    std::exception_ptr failure;
    {
        const RunningMark mark;
        const engine::Ref<Boot> target(&boot);
        try {
            if (co_await Steps(target)) outcome = Outcome::HandedOver;
        } catch (...) {
            outcome = Outcome::Failed;
            failure = std::current_exception();
        }
    }
    Notify(outcome);
    StartPendingRetry();
    // The caller's fire-and-forget wrapper writes it as one exception entry.
    if (failure) std::rethrow_exception(failure);
}

tasks::Task<bool> BootSequence::Steps(engine::Ref<Boot> boot) {
    // 1. Boot settings and language table.
    if (!co_await boot->InitConfig()) co_return false;
    // 2. The login host.
    if (!HostCheckHelper::CheckHost()) co_return false;
    // 3. The key=value configuration; its "PlayMode" may change the play mode.
    if (!boot) co_return false;
    GameConfig* gameConfig = boot->Owner().GetComponent<GameConfig>();
    if (gameConfig == nullptr) {
        engine::Console::Error(
            "[Boot] the boot object carries no GameConfig component; the configuration cannot be "
            "read.");
        co_return false;
    }
    // Named before the co_await: GCC 12 destroys a lambda converted to a std::function argument
    // inside a co_await expression twice.
    const engine::Ref<Boot> target = boot;
    std::function<void()> setPlayMode = [target] {
        if (target) target->SetPlayMode();
    };
    const bool configured = co_await gameConfig->InitializeConfigAsync(
        std::move(setPlayMode), engine::Application::IsEditor());
    if (!configured) co_return false;
    // 4. The version gate (it answers true at once in the offline play mode).
    const auto config = Boot::Config();
    if (!config) co_return false;
    const PlayModeType playMode = config->PlayMode;
    const std::string baseUrl = ConfigHelper::GetHostServerIP();
    if (!co_await AppHelper::CheckAppVersion(playMode, baseUrl)) co_return false;
    // 5. The configuration asset's entries for the play mode.
    Configuration::LoadConfigurationByPlatform(Boot::Config()->PlayMode);
    // 6. The package "Main", its version, manifest and download.
    State().reachedPackages = true;
    if (!co_await PackageHelper::InitializeAssets()) co_return false;
    // 7. Metadata and code modules.
    co_await DllMgr::Initialize();
    // 8. The hand-over.
    if (!boot) co_return false;
    co_return co_await boot->StartGame();
}

namespace {
// Put back as the process made it at the end of every engine.
const bool kResetWithEachEngine = engine::SingletonResets::Add(&BootSequence::ResetForTesting);
}  // namespace
