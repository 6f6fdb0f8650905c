// The information pages: memory, draw calls, system, screen, time and environment.
#include <charconv>
#include <ctime>
#include <string>

#include "debug_console/DebugColors.h"
#include "debug_console/DebugConst.h"
#include "debug_console/DebugData.h"
#include "debug_console/DebugManager.h"
#include "platform/engine/Application.h"
#include "platform/engine/Console.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Time.h"
#include "platform/gui/Gui.h"
#include "platform/runtime/ProcessMemory.h"
#include "platform/runtime/SystemInfo.h"
#include "platform/tasks/Awaitables.h"
#include "platform/ui/Screen.h"

namespace DebugSystem {

namespace Colors = DebugColors;
using engine::Gui;

namespace {

// A float as its shortest round-trip text ("0.1", "10", "96").
std::string FloatText(float value) {
    // std::to_chars writes no terminator, so the end comes from result.ptr. The shortest text of a
    // float stays well under 32 characters. Unlike DebugData::FloatText, which rounds to two
    // decimals, this keeps 0.125 as "0.125".
    char text[32];
    const auto result = std::to_chars(text, text + sizeof text, value);
    return std::string(text, result.ptr);
}

std::string Row(std::string_view label, const std::string& value) {
    return std::string(label) + ": " + value;
}

// Opens a page with its title and leaves the content colour white for the rows and buttons drawn
// after it.
void Header(std::string_view text) {
    Gui::BeginHorizontal();
    Gui::SetContentColor(Colors::White);
    Gui::Label(text, DebugData::Label(), {DebugData::HeightLow()});
    Gui::EndHorizontal();
}

void BodyRow(const std::string& text) {
    Gui::Label(text, DebugData::Label());
}

// Megabytes of a byte count, decimal, the remainder dropped.
std::int64_t Megabytes(std::uint64_t bytes) {
    // 1,999,999 bytes give 1. Dividing before the cast keeps the largest 64-bit count within the
    // signed range.
    return static_cast<std::int64_t>(bytes / 1000000);
}

// Widens the caller's range before building the text, so the new figure is already counted. With
// the starting range of 10000 to 0, a first figure of 300 sets both ends to 300, and a later 250
// moves just the minimum. The range covers the readings made while the page was drawn, not the
// peaks between them.
std::string MemoryRow(std::string_view label, std::int64_t figure, std::int64_t& min,
                      std::int64_t& max) {
    if (figure > max) max = figure;
    if (figure < min) min = figure;
    return std::string(label) + ": " + std::to_string(figure) + "MB        [" +
           std::string(DebugConst::Min) + ": " + std::to_string(min) + "  " +
           std::string(DebugConst::Max) + ": " + std::to_string(max) + "]";
}

// The figures do not change while the program runs; one reading per engine serves every event.
struct SystemFacts {
    engine::SystemInfo info = engine::SystemInfo::Read();
};

// A free coroutine rather than a member: its frame holds no pointer to the manager, so it can
// resume after the manager is gone. The warning goes to the engine console, to which the manager
// listens, so it turns up in the log as well.
tasks::Task<void> ScreenShotRoutine() {
    engine::Console::Warning("当前平台不支持截屏！");
    co_await tasks::NextFrame();
}

}  // namespace

// Shows five figures from a single reading, each with its own minimum and maximum kept in the
// manager, so the ranges survive a change of page.
void DebugManager::DebugMemory() {
    Header(DebugConst::MemoryInformation);
    // WindowBox leaves 130 units for what is drawn outside the box, such as the title row, the
    // header and the buttons; at 1920 x 1080 the window is 540 high and the box 410.
    Gui::BeginVertical(DebugData::Box(), {DebugData::WindowBox()});
    const engine::ProcessMemory m = engine::ProcessMemory::Read();
    BodyRow(MemoryRow(DebugConst::TotalMemory, Megabytes(m.allocatorReserved),
                      minTotalReservedMemory, maxTotalReservedMemory));
    BodyRow(MemoryRow(DebugConst::UsedMemory, Megabytes(m.allocatorInUse), minTotalAllocatedMemory,
                      maxTotalAllocatedMemory));
    BodyRow(MemoryRow(DebugConst::FreeMemory, Megabytes(m.allocatorFree),
                      minTotalUnusedReservedMemory, maxTotalUnusedReservedMemory));
    // The two managed rows take the data size and the resident size of the process, not figures of
    // a managed heap.
    BodyRow(MemoryRow(DebugConst::TotalManagedMemory, Megabytes(m.dataSize), minManagedHeapSize,
                      maxManagedHeapSize));
    BodyRow(MemoryRow(DebugConst::UsedManagedMemory, Megabytes(m.residentSize), minManagedUsedSize,
                      maxManagedUsedSize));
    Gui::EndVertical();

    Gui::BeginHorizontal();
    // The engine's resource cache cannot tell an unused asset from a used one yet (handles do not
    // own their asset), so the press releases nothing rather than assets still on screen.
    Gui::Button(DebugConst::UninstallResources, DebugData::Button(), {DebugData::Height()});
    if (Gui::Button(DebugConst::GarbageCollections, DebugData::Button(), {DebugData::Height()}))
        engine::ProcessMemory::ReleaseFreeMemory();
    Gui::EndHorizontal();
}

// Reads no figures: the page is one fixed line saying that draw calls can be shown only in editor
// mode.
void DebugManager::DebugDrawCall() {
    Header(DebugConst::DrawCallInformation);
    scrollDrawCallView = Gui::BeginScrollView(scrollDrawCallView, DebugData::Box());
    BodyRow("只有在编辑器模式下才能显示DrawCall！");
    Gui::EndScrollView();
}

void DebugManager::DebugSystem() {
    Header(DebugConst::SystemInformation);
    scrollSystemView = Gui::BeginScrollView(scrollSystemView, DebugData::Box());
    // The variable hides the namespace of the same name, but lookup before :: ignores variables,
    // so engine::SystemInfo below still compiles.
    engine::Engine* engine = engine::Engine::Current();
    // One branch is a temporary, so the conditional yields a new object in both cases, and the
    // const reference keeps it alive to the end of the method. Without an engine the rows show the
    // values of a default SystemInfo.
    const engine::SystemInfo& s =
        engine ? engine->State().Get<SystemFacts>().info : engine::SystemInfo{};
    BodyRow(Row(DebugConst::OperatingSystem, s.operatingSystem));
    BodyRow(Row(DebugConst::SystemMemory, std::to_string(s.systemMemoryMB) + "MB"));
    BodyRow(Row(DebugConst::Processor, s.processorType));
    BodyRow(Row(DebugConst::NumberOfProcessor, std::to_string(s.processorCount)));
    BodyRow(Row(DebugConst::GraphicsDeviceName, s.graphicsDeviceName));
    BodyRow(Row(DebugConst::GraphicsDeviceType, s.graphicsDeviceType));
    BodyRow(Row(DebugConst::GraphicsMemory, std::to_string(s.graphicsMemoryMB) + "MB"));
    BodyRow(Row(DebugConst::GraphicsDeviceID, std::to_string(s.graphicsDeviceID)));
    BodyRow(Row(DebugConst::GraphicsDeviceVendor, s.graphicsDeviceVendor));
    BodyRow(Row(DebugConst::GraphicsDeviceVendorID, std::to_string(s.graphicsDeviceVendorID)));
    BodyRow(Row(DebugConst::DeviceModel, s.deviceModel));
    BodyRow(Row(DebugConst::DeviceName, s.deviceName));
    BodyRow(Row(DebugConst::DeviceType, s.deviceType));
    BodyRow(Row(DebugConst::DeviceUniqueIdentifier, s.deviceUniqueIdentifier));
    Gui::EndScrollView();
}

void DebugManager::DebugScreen() {
    Header(DebugConst::ScreenInformation);
    Gui::BeginVertical(DebugData::Box(), {DebugData::WindowBox()});
    // Read once for the label and for the button, so a press switches away from the state on show;
    // the label follows on the next pass.
    const bool neverSleep = engine::Application::SleepTimeout() == engine::Application::kNeverSleep;
    const engine::DisplayMode mode = engine::Screen::CurrentDisplayMode();
    BodyRow(Row(DebugConst::DPI, FloatText(engine::Screen::Dpi())));
    BodyRow(Row(DebugConst::Resolution, std::to_string(engine::Screen::Width()) + " x " +
                                            std::to_string(engine::Screen::Height())));
    BodyRow(Row(DebugConst::DeviceResolution, std::to_string(mode.width) + " x " +
                                                  std::to_string(mode.height) + " @ " +
                                                  std::to_string(mode.refreshRate) + "Hz"));
    BodyRow(Row(DebugConst::DeviceSleep,
                std::string(neverSleep ? DebugConst::NeverSleep : DebugConst::SystemSetting)));
    Gui::EndVertical();

    Gui::BeginHorizontal();
    if (Gui::Button(DebugConst::DeviceSleep, DebugData::Button(), {DebugData::Height()}))
        engine::Application::SetSleepTimeout(neverSleep ? engine::Application::kSystemSleepSetting
                                                        : engine::Application::kNeverSleep);
    // This method is no coroutine and cannot await, so the task is detached to run on by itself.
    if (Gui::Button(DebugConst::ScreenCapture, DebugData::Button(), {DebugData::Height()}))
        tasks::Detach(ScreenShot());
    Gui::EndHorizontal();
}

tasks::Task<void> DebugManager::ScreenShot() {
    return ScreenShotRoutine();
}

void DebugManager::DebugTime() {
    Header(DebugConst::TimeInformation);
    Gui::BeginVertical(DebugData::Box(), {DebugData::WindowBox()});
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char clock[40];
    // A four-digit year gives 19 characters, which fit the 40 bytes; the length comes from
    // strftime rather than from the terminator.
    const std::size_t n = std::strftime(clock, sizeof clock, "%Y/%m/%d %I:%M:%S", &local);
    BodyRow(Row(DebugConst::CurrentTime, std::string(clock, n)));
    BodyRow(Row(DebugConst::ElapseTime,
                std::to_string(static_cast<std::int64_t>(engine::Time::SecondsSinceStart()))));
    BodyRow(Row(DebugConst::TimeScale, FloatText(static_cast<float>(engine::Time::TimeScale()))));
    Gui::EndVertical();

    Gui::BeginHorizontal();
    // Each label is stored beside its number, so the rate needs no formatting. The list has no 0,
    // so these buttons can slow or speed up time but not stop it.
    static constexpr struct {
        const char* text;
        double scale;
    } rates[] = {{"0.1", 0.1}, {"0.2", 0.2}, {"0.5", 0.5}, {"1", 1},
                 {"2", 2},     {"5", 5},     {"10", 10}};
    // A press sets the scale itself, not a factor on the current one: 2 followed by 5 gives 5, not
    // 10. The row above was drawn before the press and shows it from the next pass.
    for (const auto& rate : rates)
        if (Gui::Button(std::string(rate.text) + " " + std::string(DebugConst::Multiple),
                        DebugData::Button(), {DebugData::Height()}))
            engine::Time::SetTimeScale(rate.scale);
    Gui::EndHorizontal();
}

void DebugManager::DebugProject() {
    Header(DebugConst::EnvironmentInformation);
    Gui::BeginVertical(DebugData::Box(), {DebugData::WindowBox()});
    using engine::Application;
    BodyRow(Row(DebugConst::ProductName, Application::ProductName()));
    BodyRow(Row(DebugConst::ProductIdentifier, Application::Identifier()));
    BodyRow(Row(DebugConst::ProductVersion, Application::Version()));
    BodyRow(Row(DebugConst::ProductDataPath, Application::ApplicationPath().string()));
    BodyRow(Row(DebugConst::CompanyName, Application::CompanyName()));
    BodyRow(Row(DebugConst::EngineVersion, std::string(Application::EngineVersion())));
    // A fixed text; nothing is queried.
    BodyRow(Row(DebugConst::HasProLicense, "False"));
    // The starting text also covers a value that matches no enumerator, and it is why the
    // NotReachable case has nothing to set.
    std::string_view network = DebugConst::NotReachable;
    switch (Application::InternetReachability()) {
        case Application::Reachability::ViaLocalAreaNetwork:
            network = DebugConst::ReachableViaLocalAreaNetwork;
            break;
        case Application::Reachability::ViaCarrierDataNetwork:
            network = DebugConst::ReachableViaCarrierDataNetwork;
            break;
        case Application::Reachability::NotReachable:
            break;
    }
    BodyRow(Row(DebugConst::InternetState, std::string(network)));
    Gui::EndVertical();

    Gui::BeginHorizontal();
    if (Gui::Button(DebugConst::Quit, DebugData::Button(), {DebugData::Height()}))
        Application::Quit();
    Gui::EndHorizontal();
}

}  // namespace DebugSystem
