#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/engine/SceneObject.h"
#include "platform/ui/EventData.h"
#include "platform/ui/EventReceivers.h"
#include "ui/gesture/UIEventHandle.h"

// Turns the engine's raw pointer events on a view object into the gestures panels bind to: click,
// double click, long press and its release, with the other pointer, selection, drag, drop, scroll
// and move events passed through.
//
// The engine's own click event is ignored: clicks are made by the per-frame step from press and
// release times in unscaled time, so a slowed or paused game still answers taps at the same pace.
// A click on one listener suppresses clicks on every other listener for CLICK_TIME: one guard for
// the whole process, so a tap that lands on two overlapping views does not open two things.
//
// Handler failures are not caught here: the event system (entry points) or the frame loop (the
// per-frame step) writes them to the console. Main thread only.
class EventTriggerListener : public engine::Component,
                             public engine::TapReceiver,
                             public engine::PressReceiver,
                             public engine::HoverEnterReceiver,
                             public engine::HoverExitReceiver,
                             public engine::ReleaseReceiver,
                             public engine::SelectReceiver,
                             public engine::SelectedTickReceiver,
                             public engine::DeselectReceiver,
                             public engine::DragStartReceiver,
                             public engine::DragMoveReceiver,
                             public engine::DragEndReceiver,
                             public engine::DropReceiver,
                             public engine::ScrollReceiver,
                             public engine::MoveReceiver {
public:
    // One gesture's handlers. The list is immutable and swapped whole on every change, so a handler
    // added or removed while the list runs affects only later invocations.
    template <class T>
    class EventHandle {
    public:
        EventHandle() : m_Handle(std::make_shared<const List>()) {}
        EventHandle(const EventHandle&) = delete;
        EventHandle& operator=(const EventHandle&) = delete;

        // The same handler added twice runs twice. A null handler is not added.
        void AddListener(UIEventHandle<T> handle) {
            if (handle.IsNull()) return;
            auto next = std::make_shared<List>(*m_Handle);
            next->push_back(std::move(handle));
            m_Handle = std::move(next);
        }
        // Removes the last-added occurrence of an equal handler; nothing when none is listed.
        void RemoveListener(const UIEventHandle<T>& handle) {
            const List& current = *m_Handle;
            for (std::size_t i = current.size(); i-- > 0;) {
                if (!(current[i] == handle)) continue;
                auto next = std::make_shared<List>(current);
                next->erase(next->begin() + static_cast<std::ptrdiff_t>(i));
                m_Handle = std::move(next);
                return;
            }
        }
        void RemoveAllListener() { m_Handle = std::make_shared<const List>(); }

        // Calls every handler in the order of adding, on the list as it was when the call began.
        void Invoke(engine::SceneObject* go, T* eventData) const {
            const std::shared_ptr<const List> snapshot = m_Handle;
            for (const UIEventHandle<T>& handle : *snapshot) handle(go, eventData);
        }

        std::size_t Count() const { return m_Handle->size(); }

    private:
        using List = std::vector<UIEventHandle<T>>;
        std::shared_ptr<const List> m_Handle;
    };

    using PointerHandle = EventHandle<engine::PointerEvent>;
    using BaseHandle = EventHandle<engine::UiEvent>;
    using AxisHandle = EventHandle<engine::MoveEvent>;

    EventTriggerListener() = default;

    // The object's listener, added when it has none; null for a missing object.
    static EventTriggerListener* Get(engine::SceneObject* go);

    // Field order is the order the handles are made in; they are never replaced.
    PointerHandle onClick;
    PointerHandle onDoubleClick;
    PointerHandle onPress;  // long press reached; the data is always null
    PointerHandle onUp;     // release after a long press
    PointerHandle onDown;
    PointerHandle onEnter;
    PointerHandle onExit;
    BaseHandle onSelect;
    BaseHandle onUpdateSelect;
    BaseHandle onDeselect;
    PointerHandle onBeginDrag;
    PointerHandle onDrag;
    PointerHandle onEndDrag;
    PointerHandle onDrop;
    PointerHandle onScroll;
    AxisHandle onMove;

    // In seconds, as the frame clock (a double) counts them; each span is reached at its edge.
    static constexpr double DOUBLE_CLICK_TIME = 0.2;
    static constexpr double CLICK_TIME = 0.1;
    static constexpr double PRESS_TIME = 0.5;

    bool IsPress() const { return m_IsPress; }
    bool IsEnableDoubleClick() const { return m_IsEnableDoubleClick; }
    void SetIsEnableDoubleClick(bool on) { m_IsEnableDoubleClick = on; }

    // The shared click guard, back to its state at process start (no click yet, at time 0). Every
    // engine's end does (engine::SingletonResets).
    static void ResetClickGuard();

    // Engine event entry points.
    void OnTap(engine::PointerEvent& eventData) override;
    void OnPressDown(engine::PointerEvent& eventData) override;
    void OnHoverEnter(engine::PointerEvent& eventData) override;
    void OnHoverExit(engine::PointerEvent& eventData) override;
    void OnPressUp(engine::PointerEvent& eventData) override;
    void OnSelect(engine::UiEvent& eventData) override;
    void OnSelectedTick(engine::UiEvent& eventData) override;
    void OnDeselect(engine::UiEvent& eventData) override;
    void OnDragStart(engine::PointerEvent& eventData) override;
    void OnDragMove(engine::PointerEvent& eventData) override;
    void OnDragEnd(engine::PointerEvent& eventData) override;
    void OnDrop(engine::PointerEvent& eventData) override;
    void OnScroll(engine::PointerEvent& eventData) override;
    void OnMove(engine::MoveEvent& eventData) override;

protected:
    // The gesture synthesis, once a frame while enabled.
    void Update() override;
    // A hidden listener hears no release: a press or release it was holding would otherwise turn
    // into a long press or a click when the view is shown again, long after the finger left.
    void OnDisabled() override;
    void OnDestroyed() override;

private:
    void RemoveAllHandlers();

    // Shared by every listener: when the last click was delivered, and by whom (0: nobody yet).
    static double m_CurrClickTime;
    static engine::Object::InstanceId m_ClickInstance;

    double m_CurrDownTime = 0.0;
    bool m_IsPointDown = false;
    bool m_IsPress = false;
    bool m_IsDraging = false;
    bool m_IsTryClick = false;
    int m_ClickCount = 0;
    // A copy of the release's data: the engine reuses its own per-pointer data for later events.
    std::shared_ptr<engine::PointerEvent> m_OnUpEventData;
    bool m_IsEnableDoubleClick = false;
};
