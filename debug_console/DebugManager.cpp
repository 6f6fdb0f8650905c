/*
 * Drives the debug console's life cycle and draws its windows. On creation the manager subscribes
 * to the engine console, so log entries are captured even while isDebug is false; frame rate
 * sampling and drawing wait until it is true. IsExtend chooses between a small window with the
 * frame rate and a full one, in which DebugTitle sets debugType and MaxWindow then draws that
 * page. The listener holds a pointer to the manager, so it has to be removed before the manager is
 * freed.
 */
#include "debug_console/DebugManager.h"

#include <climits>
#include <string>

#include "debug_console/DebugColors.h"
#include "debug_console/DebugConst.h"
#include "debug_console/DebugData.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Time.h"
#include "platform/engine/math/Matrix4x4.h"
#include "platform/gui/Gui.h"
#include "platform/tasks/MainThread.h"

namespace DebugSystem {

namespace Colors = DebugColors;
using engine::Gui;

namespace {

std::string FpsText(int fps) {
    return std::string(DebugConst::FPS) + ": " + std::to_string(fps);
}

std::string_view TabLabel(DebugType type) {
    switch (type) {
        case DebugType::Console:
            return DebugConst::Console;
        case DebugType::Scene:
            return DebugConst::Scene;
        case DebugType::Memory:
            return DebugConst::Memory;
        case DebugType::DrawCall:
            return DebugConst::DrawCall;
        case DebugType::System:
            return DebugConst::System;
        case DebugType::Screen:
            return DebugConst::Screen;
        case DebugType::Time:
            return DebugConst::Time;
        case DebugType::Environment:
            return DebugConst::Environment;
    }
    return {};
}

}  // namespace

DebugManager::~DebugManager() {
    // A manager that never woke has no subscription; one destroyed without its destroy callback
    // (the engine going first) must not leave a listener pointing at freed memory.
    if (listener_ != 0) engine::Console::Unsubscribe(listener_);
}

void DebugManager::OnCreate() {
    InitComponent();
    listener_ = engine::Console::Subscribe([this](const engine::LogEntry& entry) {
        // The console announces entries of other threads too, a frame later; the console page
        // shows the main thread's only.
        if (entry.thread != std::this_thread::get_id()) return;
        LogMessageReceived(entry.message, entry.stack, entry.kind);
    });
    engine::Engine::KeepAcrossLoads(Owner());
}

void DebugManager::Start() {
    // Starts the clock now, so the first frame rate sample waits for a full interval.
    timer = static_cast<float>(engine::Time::SecondsSinceStart());
}

void DebugManager::Update() {
    const float now = static_cast<float>(engine::Time::SecondsSinceStart());
    if (!(now - timer > interval)) return;
    // Moved on even while isDebug is false, so after switching on, the figure may wait about an
    // interval for its next sample.
    timer = now;
    if (!isDebug) return;
    // With the time scale at 0 the frame time is 0 and has no rate: the figure keeps its value.
    const double delta = engine::Time::FrameDelta();
    // The rate of this one frame, not an average: 0.016 s gives 62.5, cut to 62. A tiny delta is
    // capped first, since converting a double beyond the int range is undefined.
    if (delta > 0.0) FPS = 1.0 / delta >= INT_MAX ? INT_MAX : static_cast<int>(1.0 / delta);
}

void DebugManager::OnDestroyed() {
    if (listener_ != 0) engine::Console::Unsubscribe(listener_);
    // Zero marks no subscription, so the destructor does not unsubscribe a second time.
    listener_ = 0;
}

void DebugManager::OnGui() {
    if (!isDebug) return;
    const engine::Matrix4x4 saved = Gui::Matrix();
    const float scale = DebugData::WindowScale();
    // Must match the scale that WindowWidth and WindowHeight divide by. The saved matrix goes back
    // at the end so that later GUI drawing is not scaled.
    Gui::SetMatrix(engine::Matrix4x4::Scale({scale, scale, 1.0f}));
    if (IsExtend) {
        Gui::Window(
            0, {0, 0, DebugData::WindowWidth(), DebugData::WindowHeight()},
            [this](int id) { MaxWindow(id); }, DebugConst::Debugger, DebugData::Window());
    } else {
        // The size is set again on each pass, while the position returned by Gui::Window is kept,
        // so the window stays where it was dragged.
        minRect.width = 100;
        minRect.height = 60;
        minRect = Gui::Window(
            0, minRect, [this](int id) { MinWindow(id); }, DebugConst::Debugger,
            DebugData::Window());
    }
    Gui::SetMatrix(saved);
}

void DebugManager::MinWindow(int) {
    Gui::DragWindow({0, 0, 10000, 20});
    Gui::SetContentColor(FPSColor);
    if (Gui::Button(FpsText(FPS), DebugData::Button(), {DebugData::Width(), DebugData::Height()}))
        IsExtend = true;
    Gui::SetContentColor(Colors::White);
}

void DebugManager::MaxWindow(int) {
    // Runs before the switch, so a tab pressed in this pass already has its page drawn below.
    DebugTitle();
    switch (debugType) {
        case DebugType::Console:
            DebugConsole();
            break;
        case DebugType::Scene:
            DebugScene();
            break;
        case DebugType::Memory:
            DebugMemory();
            break;
        case DebugType::DrawCall:
            DebugDrawCall();
            break;
        case DebugType::System:
            DebugSystem();
            break;
        case DebugType::Screen:
            DebugScreen();
            break;
        case DebugType::Time:
            DebugTime();
            break;
        case DebugType::Environment:
            DebugProject();
            break;
    }
}

void DebugManager::DebugTitle() {
    Gui::BeginHorizontal();
    Gui::SetContentColor(FPSColor);
    if (Gui::Button(FpsText(FPS), DebugData::Button(), {DebugData::Width(), DebugData::Height()}))
        IsExtend = false;
    for (DebugType tab : kDebugTypes) {
        Gui::SetContentColor(debugType == tab ? Colors::White : Colors::Grey);
        if (Gui::Button(TabLabel(tab), DebugData::Button(), {DebugData::Height()})) {
            debugType = tab;
            // Pressing Scene runs both refreshes before DebugScene draws, also when that tab is
            // already open, so a second press repeats them.
            if (tab == DebugType::Scene) {
                RefreshObject();
                RefreshComponent();
            }
        }
    }
    Gui::SetContentColor(Colors::White);
    Gui::EndHorizontal();
}

}  // namespace DebugSystem
