#include "ui/gesture/EventTriggerListener.h"

#include "platform/engine/SingletonResets.h"
#include "platform/engine/Time.h"
#include "platform/resources/Fields.h"
#include "platform/ui/Input.h"

double EventTriggerListener::m_CurrClickTime = 0.0;
engine::Object::InstanceId EventTriggerListener::m_ClickInstance = 0;

namespace {

// Registered so that view templates can carry a listener and copies of a bound view keep theirs.
const bool kRegistered = engine::RegisterComponentType<EventTriggerListener>(
    "EventTriggerListener",
    {engine::Field("IsEnableDoubleClick", &EventTriggerListener::IsEnableDoubleClick,
                   &EventTriggerListener::SetIsEnableDoubleClick)});

}  // namespace

EventTriggerListener* EventTriggerListener::Get(engine::SceneObject* go) {
    (void)kRegistered;
    if (go == nullptr || !go->IsAlive()) return nullptr;
    if (auto* listener = go->GetComponent<EventTriggerListener>()) return listener;
    return &go->AddComponent<EventTriggerListener>();
}

void EventTriggerListener::ResetClickGuard() {
    m_CurrClickTime = 0.0;
    m_ClickInstance = 0;
}

void EventTriggerListener::OnTap(engine::PointerEvent&) {
    // Clicks are made by Update from press and release times; the engine's own is not used.
}

void EventTriggerListener::OnPressDown(engine::PointerEvent& eventData) {
    m_IsPointDown = true;
    m_IsPress = false;
    m_IsDraging = false;
    m_IsTryClick = true;
    m_CurrDownTime = engine::Time::RealTime();
    onDown.Invoke(&Owner(), &eventData);
}

void EventTriggerListener::OnPressUp(engine::PointerEvent& eventData) {
    m_OnUpEventData = eventData.Keep();
    m_IsPointDown = false;
    if (m_IsPress) {
        m_IsPress = false;
        onUp.Invoke(&Owner(), &eventData);
        return;
    }
    ++m_ClickCount;
}

void EventTriggerListener::OnHoverEnter(engine::PointerEvent& eventData) {
    onEnter.Invoke(&Owner(), &eventData);
}
void EventTriggerListener::OnHoverExit(engine::PointerEvent& eventData) {
    onExit.Invoke(&Owner(), &eventData);
}
void EventTriggerListener::OnSelect(engine::UiEvent& eventData) {
    onSelect.Invoke(&Owner(), &eventData);
}
void EventTriggerListener::OnSelectedTick(engine::UiEvent& eventData) {
    onUpdateSelect.Invoke(&Owner(), &eventData);
}
void EventTriggerListener::OnDeselect(engine::UiEvent& eventData) {
    onDeselect.Invoke(&Owner(), &eventData);
}

void EventTriggerListener::OnDragStart(engine::PointerEvent& eventData) {
    m_IsDraging = true;
    onBeginDrag.Invoke(&Owner(), &eventData);
}
void EventTriggerListener::OnDragMove(engine::PointerEvent& eventData) {
    // The engine's own drag threshold is the only one: its first drag event ends the click chance.
    m_IsDraging = true;
    m_IsTryClick = false;
    onDrag.Invoke(&Owner(), &eventData);
}
void EventTriggerListener::OnDragEnd(engine::PointerEvent& eventData) {
    m_IsDraging = false;
    onEndDrag.Invoke(&Owner(), &eventData);
}
void EventTriggerListener::OnDrop(engine::PointerEvent& eventData) {
    onDrop.Invoke(&Owner(), &eventData);
}
void EventTriggerListener::OnScroll(engine::PointerEvent& eventData) {
    onScroll.Invoke(&Owner(), &eventData);
}
void EventTriggerListener::OnMove(engine::MoveEvent& eventData) {
    onMove.Invoke(&Owner(), &eventData);
}

namespace {

// Frame times are sums of frame steps such as 0.1 or 0.025, which binary doubles hold only
// nearly: a span that has run its full length may read a few units in the last place short.
// Far below any frame, so no span is reached a frame early either.
constexpr double kClockSlack = 1e-9;

bool SpanReached(double elapsed, double span) {
    return elapsed >= span - kClockSlack;
}

}  // namespace

// The state of each step is settled before its handlers run: a handler that throws (the frame loop
// writes it to the console) must not leave a counted release behind to fire again every frame.
void EventTriggerListener::Update() {
    // A pinch or a two-finger pan is not a tap; pending state waits until one finger is left.
    if (engine::Input::TouchCount() > 1) return;

    const double now = engine::Time::RealTime();
    if (m_IsPointDown && SpanReached(now - m_CurrDownTime, PRESS_TIME)) {
        m_IsPointDown = false;
        m_IsPress = true;
        m_CurrDownTime = 0.0;
        onPress.Invoke(&Owner(), nullptr);
    }

    if (m_ClickCount < 1) return;

    if (m_IsEnableDoubleClick && !SpanReached(now - m_CurrDownTime, DOUBLE_CLICK_TIME)) {
        // A single release waits until the window of its press has passed.
        if (m_ClickCount < 2) return;
        const std::shared_ptr<engine::PointerEvent> data = std::move(m_OnUpEventData);
        m_OnUpEventData.reset();
        m_ClickCount = 0;
        onDoubleClick.Invoke(&Owner(), data.get());
        return;
    }

    if (m_ClickCount == 1) {
        const std::shared_ptr<engine::PointerEvent> data = std::move(m_OnUpEventData);
        m_OnUpEventData.reset();
        m_ClickCount = 0;
        const engine::Object::InstanceId self = GetInstanceId();
        const bool guardOpen =
            m_ClickInstance == self || SpanReached(now - m_CurrClickTime, CLICK_TIME);
        if (m_IsTryClick && !m_IsDraging && guardOpen) {
            m_CurrClickTime = now;
            m_ClickInstance = self;
            onClick.Invoke(&Owner(), data.get());
        }
        return;
    }

    // Several releases in one step are not a click of anything in particular.
    m_ClickCount = 0;
}

void EventTriggerListener::OnDisabled() {
    m_IsPointDown = false;
    m_IsPress = false;
    m_IsDraging = false;
    m_IsTryClick = false;
    m_ClickCount = 0;
    m_OnUpEventData.reset();
}

void EventTriggerListener::OnDestroyed() {
    RemoveAllHandlers();
}

void EventTriggerListener::RemoveAllHandlers() {
    onClick.RemoveAllListener();
    onDoubleClick.RemoveAllListener();
    onPress.RemoveAllListener();
    onUp.RemoveAllListener();
    onDown.RemoveAllListener();
    onEnter.RemoveAllListener();
    onExit.RemoveAllListener();
    onSelect.RemoveAllListener();
    onUpdateSelect.RemoveAllListener();
    onDeselect.RemoveAllListener();
    onBeginDrag.RemoveAllListener();
    onDrag.RemoveAllListener();
    onEndDrag.RemoveAllListener();
    onDrop.RemoveAllListener();
    onScroll.RemoveAllListener();
    onMove.RemoveAllListener();
}

namespace {
// Put back as the process made it at the end of every engine.
const bool kResetWithEachEngine =
    engine::SingletonResets::Add(&EventTriggerListener::ResetClickGuard);
}  // namespace
