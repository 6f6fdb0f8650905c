#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "debug_console/Components/InspectorRegistry.h"
#include "debug_console/DebugType.h"
#include "debug_console/Interface/IDebugComponent.h"
#include "debug_console/LogData.h"
#include "platform/engine/Component.h"
#include "platform/engine/Console.h"
#include "platform/engine/Ref.h"
#include "platform/engine/TypeRegistry.h"
#include "platform/engine/math/Color.h"
#include "platform/engine/math/Vector2.h"
#include "platform/tasks/Task.h"
#include "platform/ui/Rect.h"

namespace DebugSystem {

// The console itself: captures the engine console's entries from its creation on and, while
// `isDebug`, samples the frame rate and draws the mini or the full window in the GUI pass. Switched
// by DebugComponent. Its fields are the console's state for its whole life; only `isDebug` is meant
// for code outside the console. Main thread only.
class DebugManager : public engine::Component {
public:
    // The log keeps at most this many entries; the oldest goes first. The counters still count
    // every captured entry.
    static constexpr std::size_t kMaxLogEntries = 10000;

    std::deque<LogData> logList;
    int logIndex = -1;
    int logInfo = 0;
    int logWarn = 0;
    int logError = 0;
    int logAssert = 0;
    int logException = 0;
    bool showInfo = true;
    bool showWarn = true;
    bool showError = true;
    bool showFatal = true;  // assert entries
    bool showException = true;
    engine::Vector2 maxLogView;
    engine::Vector2 curLogView;
    bool isDebug = false;
    int FPS = 0;
    bool IsExtend = false;
    engine::Rect minRect;
    engine::Color FPSColor = engine::Color::White();
    DebugType debugType = DebugType::Console;
    float interval = 1.0f;
    float timer = 0.0f;
    engine::Vector2 scrollDrawCallView;
    std::int64_t minTotalReservedMemory = 10000;
    std::int64_t maxTotalReservedMemory = 0;
    std::int64_t minTotalAllocatedMemory = 10000;
    std::int64_t maxTotalAllocatedMemory = 0;
    std::int64_t minTotalUnusedReservedMemory = 10000;
    std::int64_t maxTotalUnusedReservedMemory = 0;
    std::int64_t minManagedHeapSize = 10000;
    std::int64_t maxManagedHeapSize = 0;
    std::int64_t minManagedUsedSize = 10000;
    std::int64_t maxManagedUsedSize = 0;
    InspectorTable typeDict;
    std::vector<std::shared_ptr<const engine::ComponentType>> typeList;
    std::vector<engine::Ref<engine::Component>> componentList;
    std::vector<engine::Ref<engine::Transform>> objectList;
    int componentIndex = -1;
    int objectIndex = -1;
    bool isAddComponent = false;
    std::string objectFilter;
    std::string componentFilter;
    engine::Vector2 sceneView;
    engine::Vector2 inspectorView;
    std::unique_ptr<Interface::IDebugComponent> debugComponent;
    engine::Vector2 scrollSystemView;

    ~DebugManager() override;

    // Captures one entry of the engine console.
    void LogMessageReceived(const std::string& message, const std::string& stackTrace,
                            engine::LogKind kind);

    void MinWindow(int windowId);
    void MaxWindow(int windowId);
    void DebugTitle();
    void DebugConsole();

    void DebugMemory();
    void DebugDrawCall();
    void DebugSystem();
    void DebugScreen();
    void DebugTime();
    void DebugProject();
    // The screenshot routine: a warning that this platform takes none, then one frame.
    tasks::Task<void> ScreenShot();

    void InitComponent();
    void RefreshObject();
    void RefreshComponent();
    void DebugScene();
    void ShowObject();
    void SceneObject();
    void SelectObject(int index);
    void ShowComponent();
    void SelectComponent(int index);

protected:
    void OnCreate() override;
    void Start() override;
    void Update() override;
    void OnGui() override;
    void OnDestroyed() override;

private:
    // The selected object's transform; null without a selection or once the object is destroyed.
    engine::Transform* SelectedTransform() const;

    engine::Console::ListenerId listener_ = 0;
};

}  // namespace DebugSystem
