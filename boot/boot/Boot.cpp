/*
 * Applies the process-wide settings when the boot component is created and answers the launcher's
 * questions about platform, play mode, language and screen size. Most of the class is static and
 * works on shared state: the current boot settings and language table, the instance handle, the
 * installed sequence and a one-time reading of the screen size. OnCreate only prepares the
 * process; the boot sequence itself runs through OnStart, directly or by StartInstance, and has to
 * be installed with SetSequence first.
 */
#include "boot/boot/Boot.h"

#include "boot/language/LanguageExtention.h"
#include "platform/engine/Application.h"
#include "platform/engine/Console.h"
#include "platform/engine/Engine.h"
#include "platform/runtime/Culture.h"
#include "platform/runtime/JsonDefaults.h"
#include "platform/runtime/PackagedFiles.h"
#include "platform/ui/Screen.h"
#include "ui/alter/AlterView.h"
#include "ui/root/UIRoot.h"

engine::Ref<Boot> Boot::instance_;

namespace {

constexpr int kPcWidth = 1280;
constexpr int kPcHeight = 960;

// The class's own start state, taken on its first use.
struct ClassState {
    int realWidth = engine::Screen::Width();
    int realHeight = engine::Screen::Height();
};

// The static is filled on the first call and never again, so later changes of resolution do not
// reach RealWidth and RealHidth.
const ClassState& Class() {
    static const ClassState state;
    return state;
}

bool PlayModeIs(PlayModeType mode) {
    // The local shared pointer keeps the settings alive through the comparison, even if SetConfig
    // replaces them.
    const auto config = CurrentBootConfig();
    return config && config->PlayMode == mode;
}

}  // namespace

Boot::Boot() {
    (void)Class();
}

std::shared_ptr<BootConfig> Boot::Config() {
    return CurrentBootConfig();
}

std::shared_ptr<::LanguageConfig> Boot::LanguageConfig() {
    return CurrentLanguageConfig();
}

void Boot::SetConfig(std::shared_ptr<BootConfig> config) {
    SetCurrentBootConfig(std::move(config));
}

void Boot::SetLanguageConfig(std::shared_ptr<::LanguageConfig> table) {
    SetCurrentLanguageConfig(std::move(table));
}

int Boot::RealWidth() {
    return Class().realWidth;
}

int Boot::RealHidth() {
    return Class().realHeight;
}

void Boot::Quit() {
    engine::Application::Quit();
}

bool Boot::IsPC() {
    return engine::Application::Platform() == engine::AppPlatform::Windows;
}

bool Boot::IsAndroid() {
    return engine::Application::Platform() == engine::AppPlatform::Android;
}

bool Boot::IsIOS() {
    return engine::Application::Platform() == engine::AppPlatform::IOS;
}

bool Boot::IsHostPlayMode() {
    return PlayModeIs(PlayModeType::HostPlay);
}

bool Boot::IsWebGLMode() {
    return PlayModeIs(PlayModeType::WebPlay);
}

int Boot::GetWidth() {
    return IsPC() ? kPcWidth : width;
}

int Boot::GetHeight() {
    return IsPC() ? kPcHeight : height;
}

std::string Boot::GetLanguageTypeStr() {
    const auto config = CurrentBootConfig();
    // Gives the enum's number, not its name: a language with value 1 reads as "1".
    return config ? std::to_string(static_cast<int>(config->LanguageType)) : std::string();
}

std::string Boot::GetStr(int id) {
    return CurrentLanguageText(id);
}

std::string Boot::GetStr(const std::string& chineseKey) {
    return CurrentLanguageText(chineseKey);
}

void Boot::TryClear() {
    AlterView& box = AlterView::Instance();
    box.OkAndCancel(LanguageExtention::ToLocalization("提示"), LanguageExtention::ToLocalization(2),
                    LanguageExtention::ToLocalization("确定"),
                    LanguageExtention::ToLocalization("取消"));
    // A static function, so the open box holds no pointer to the Boot object.
    box.onComplete = &Boot::OnClearAnswered;
}

namespace {
Boot::Sequence& InstalledSequence() {
    // A local static is built on first use, so SetSequence works even when called from another
    // file's static initialiser.
    static Boot::Sequence sequence;
    return sequence;
}
}  // namespace

void Boot::SetSequence(Sequence sequence) {
    InstalledSequence() = std::move(sequence);
}

tasks::Task<void> Boot::StartInstance() {
    Boot* boot = Instance();
    if (boot == nullptr) {
        engine::Console::Error("Boot.Instance is missing: the boot sequence cannot start again");
        return {};
    }
    return boot->OnStart();
}

tasks::Task<void> Boot::OnStart() {
    if (!InstalledSequence()) {
        engine::Console::Warning("Boot.OnStart: no boot sequence is installed; nothing starts.");
        return tasks::CompletedTask();
    }
    // The sequence receives this object by reference, so the component must outlive the returned
    // task. If the stored function is a coroutine lambda with captures, these live in
    // InstalledSequence, and SetSequence must not replace it while the task runs.
    return InstalledSequence()(*this);
}

void Boot::SetResolution() {
    // Past this check both getters take their Windows branch, so the size set is 1280 x 960.
    if (IsPC()) engine::Screen::SetResolution(GetWidth(), GetHeight());
}

void Boot::OnCreate() {
    // Set first, so code reached from the calls below, such as the UI root's start, already finds
    // Boot::Instance().
    instance_ = engine::Ref<Boot>(this);
    engine::Console::SetEnabled(true);
    engine::Culture::SetCurrent("en-us");
    engine::PackagedFiles::Open();
    UIRoot::InitRoot();
    engine::Application::SetSleepTimeout(engine::Application::kNeverSleep);
    engine::Application::SetTargetFrameRate(Const::targetFrameRate);
    engine::JsonDefaults::SetWriteDefaultValues(true);
    engine::Application::SetRunInBackground(true);
    engine::Application::SetVSyncCount(0);
    SetResolution();
    // Keeps the whole owner object, so the other components on it survive scene loads too.
    engine::Engine::KeepAcrossLoads(Owner());
}
