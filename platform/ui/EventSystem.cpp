/*
 * Turns raw input into UI events once per update. Process refreshes the canvases, ticks the
 * selected object, then feeds touches or the mouse through raycast, press, hover and drag
 * handling, and ends with navigation keys for the selection. Each finger or mouse button has a
 * PointerEvent in pointers_ that carries its press, drag and hover state from frame to frame. Only
 * the current event system does this. Handlers may change the scene during any dispatch, so
 * objects are held by Ref and looked up again afterwards.
 */
#include "platform/ui/EventSystem.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Console.h"
#include "platform/engine/Engine.h"
#include "platform/engine/FindObjects.h"
#include "platform/engine/Time.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventDispatch.h"
#include "platform/ui/Input.h"
#include "platform/ui/UiRaycaster.h"

namespace engine {

namespace {

struct CurrentEventSystem {
    Ref<EventSystem> system;
};

// Gives a reference to the slot itself, so callers replace the current system by assigning to the
// result.
Ref<EventSystem>& CurrentRef() {
    return Engine::StateOrFallback<CurrentEventSystem>().system;
}

// The nearest object that is `a` or above it and also `b` or above it.
SceneObject* CommonRoot(SceneObject* a, SceneObject* b) {
    for (SceneObject* x = a; x; x = x->Parent())
        for (SceneObject* y = b; y; y = y->Parent())
            if (x == y) return x;
    return nullptr;
}

// Compares squares to avoid a root. With a threshold of 10, a move of (6, 8) has square length 100
// and just starts the drag.
bool ShouldStartDrag(const PointerEvent& data, int threshold) {
    if (!data.dragThresholdOn) return true;
    const float t = static_cast<float>(threshold);
    return (data.pressPosition - data.position).SqrMagnitude() >= t * t;
}

}  // namespace

EventSystem* EventSystem::Current() {
    EventSystem* current = CurrentRef().Get();
    return current && current->IsEnabledInTree() ? current : nullptr;
}

// The system enabled last takes over from the one before.
void EventSystem::OnEnabled() {
    CurrentRef() = this;
}

// Pointers are released first, while their targets can still be told. If this was the current
// system, another enabled one takes its place; with several, the last one found wins.
void EventSystem::OnDisabled() {
    ReleaseAllPointers();
    if (CurrentRef().Get() == this) {
        CurrentRef().Reset();
        for (EventSystem* other : FindAllComponents<EventSystem>())
            if (other != this && other->IsEnabledInTree()) CurrentRef() = other;
    }
}

void EventSystem::Update() {
    // Without this test, two enabled systems would both send events for the same input.
    if (Current() != this) return;
    Process();
}

void EventSystem::Process() {
    // Must come before any raycast, so that hits are tested against canvases placed for the
    // present screen.
    Canvas::RefreshAllCanvases();
    SendSelectedTick();
    if (Input::TouchCount() > 0)
        ProcessTouches();
    else if (Input::MousePresent())
        ProcessMouse();
    SendMoveSubmitCancel();
}

// Sends deselect, switches selected_, then sends select; null just clears the selection. A handler
// that tries to select something meanwhile is refused by selecting_, which would otherwise nest
// these steps. Execute catches what handlers throw, so the flag is cleared even when one fails.
void EventSystem::SetSelectedObject(SceneObject* object) {
    if (selecting_) {
        Console::Error("Attempting to select an object while already selecting an object.");
        return;
    }
    if (selected_.Get() == object) return;
    selecting_ = true;
    UiEvent data;
    data.selectedObject = selected_;
    EventDispatch::Execute(selected_.Get(), data, &DeselectReceiver::OnDeselect);
    selected_ = object;
    data.selectedObject = selected_;
    // The same event object is sent twice; a deselect handler's Use must not carry over to the
    // select.
    data.Reset();
    EventDispatch::Execute(object, data, &SelectReceiver::OnSelect);
    selecting_ = false;
}

std::vector<PointerHit> EventSystem::RaycastAll(Vector2 screenPoint) const {
    return UiRaycaster::RaycastAll(screenPoint);
}

bool EventSystem::IsPointerOverObject(int pointerId) const {
    auto it = pointers_.find(pointerId);
    return it != pointers_.end() && it->second->hoverTarget;
}

std::shared_ptr<const PointerEvent> EventSystem::PointerData(int pointerId) const {
    auto it = pointers_.find(pointerId);
    return it == pointers_.end() ? nullptr : it->second;
}

// Operator [] inserts an empty slot for an unknown id, which is how creation is noticed. Callers
// hold the shared pointer, so the data survive a handler that disables this system and empties the
// map.
std::shared_ptr<PointerEvent> EventSystem::GetPointerData(int id, bool& created) {
    auto& slot = pointers_[id];
    created = !slot;
    if (created) {
        slot = std::make_shared<PointerEvent>();
        slot->pointerId = id;
    }
    return slot;
}

void EventSystem::Raycast(PointerEvent& data) const {
    const std::vector<PointerHit> hits = RaycastAll(data.position);
    // An empty hit replaces the old one when nothing is under the pointer, so a stale object is
    // not pressed or hovered.
    data.currentHit = hits.empty() ? PointerHit{} : hits.front();
}

void EventSystem::SendSelectedTick() {
    SceneObject* selected = selected_.Get();
    if (!selected) return;
    UiEvent data;
    data.selectedObject = selected_;
    EventDispatch::Execute(selected, data, &SelectedTickReceiver::OnSelectedTick);
}

void EventSystem::ProcessTouches() {
    for (const Touch& touch : Input::Touches()) {
        const bool pressed = touch.phase == TouchPhase::Pressed;
        const bool released =
            touch.phase == TouchPhase::Released || touch.phase == TouchPhase::Cancelled;
        bool created = false;
        std::shared_ptr<PointerEvent> data = GetPointerData(touch.touchId, created);
        data->Reset();
        // A new press or record has no earlier position to measure from. This has to run before
        // position is overwritten below.
        data->delta = pressed || created ? Vector2{} : touch.position - data->position;
        data->position = touch.position;
        data->button = PointerButton::Left;
        data->scrollDelta = {};
        data->selectedObject = selected_;
        Raycast(*data);

        ProcessPress(*data, pressed, released, true);
        if (!released) {
            ProcessMove(*data);
            ProcessDrag(*data);
        } else {
            // A finger that is gone keeps no record, so IsPointerOverObject answers false for its
            // id.
            pointers_.erase(touch.touchId);
        }
    }
}

void EventSystem::ProcessMouse() {
    bool created = false;
    std::shared_ptr<PointerEvent> left = GetPointerData(-1, created);
    const Vector3 mouse = Input::MousePosition();
    const Vector2 position{mouse.x, mouse.y};
    left->Reset();
    left->delta = created ? Vector2{} : position - left->position;
    left->position = position;
    left->scrollDelta = Input::MouseScrollDelta();
    left->button = PointerButton::Left;
    left->selectedObject = selected_;
    Raycast(*left);

    ProcessPress(*left, Input::ButtonPressed(0), Input::ButtonReleased(0), false);
    ProcessMove(*left);
    ProcessDrag(*left);

    const std::pair<int, PointerButton> others[] = {{-2, PointerButton::Right},
                                                    {-3, PointerButton::Middle}};
    // Here b is the input's button index, one above its place in the table. These buttons share
    // the left pointer's position and hit, which saves two raycasts.
    for (int b = 1; b <= 2; ++b) {
        const auto [id, button] = others[b - 1];
        std::shared_ptr<PointerEvent> data = GetPointerData(id, created);
        data->Reset();
        data->position = left->position;
        data->delta = left->delta;
        data->scrollDelta = {};
        data->button = button;
        data->selectedObject = selected_;
        data->currentHit = left->currentHit;
        ProcessPress(*data, Input::ButtonPressed(b), Input::ButtonReleased(b), false);
        ProcessDrag(*data);
    }

    if (left->IsScrolling()) {
        SceneObject* over = left->currentHit.hitObject.Get();
        EventDispatch::SendUpward(over, *left, &ScrollReceiver::OnScroll);
    }
}

// Handles the start and end of a press, both of which can fall in the same frame. The press
// chooses the targets that later drag and release steps rely on; the release uses them and then
// clears them.
void EventSystem::ProcessPress(PointerEvent& data, bool pressed, bool released, bool isTouch) {
    // Handlers may destroy what the pointer is over (even at once): it is held by a checked handle
    // and read afresh after every dispatch.
    const Ref<SceneObject> hit = data.currentHit.hitObject;

    if (pressed) {
        data.tapPending = true;
        data.delta = {};
        data.dragging = false;
        data.dragThresholdOn = true;
        data.pressPosition = data.position;
        data.pressHit = data.currentHit;

        // Pressing something with no select handler on it or above it yields null and so clears
        // the selection.
        SetSelectedObject(EventDispatch::FindReceiver<SelectReceiver>(hit.Get()));
        data.selectedObject = selected_;

        if (isTouch) {
            // A finger arrives where it presses: it enters there first.
            UpdateHover(data, hit.Get());
            data.hoverTarget = hit;
        }

        // A press handler is preferred. Failing that, the tap handler is remembered as the target,
        // so that the release can still recognise a click on it.
        Ref<SceneObject> receiver = EventDispatch::FindReceiver<PressReceiver>(hit.Get());
        if (receiver)
            EventDispatch::Execute(receiver.Get(), data, &PressReceiver::OnPressDown);
        else
            receiver = EventDispatch::FindReceiver<TapReceiver>(hit.Get());

        const double now = Time::RealTime();
        // Repeated presses count up only on the same target and within multiClickTime of the last
        // one. If that were 0.3, presses at 10.0 and 10.2 seconds give a count of 2, and one at
        // 10.6 starts again at 1.
        if (receiver && receiver.Get() == data.lastPress.Get() &&
            now - data.clickTime < multiClickTime)
            ++data.clickCount;
        else
            data.clickCount = 1;
        data.clickTime = now;

        data.pressTarget = receiver.Get();
        data.rawPressTarget = hit.Get();
        // Having a DragMoveReceiver is what makes an object a drag target; start and end handlers
        // alone are not enough.
        data.dragTarget = EventDispatch::FindReceiver<DragMoveReceiver>(hit.Get());
        if (data.dragTarget)
            EventDispatch::Execute(data.dragTarget.Get(), data,
                                   &DragPrepareReceiver::OnDragPrepare);
    }

    if (released) {
        EventDispatch::Execute(data.pressTarget.Get(), data, &ReleaseReceiver::OnPressUp);

        SceneObject* clickHandler = EventDispatch::FindReceiver<TapReceiver>(hit.Get());
        // A tap needs the release to find the same handler as the press, and tapPending not
        // cancelled by a drag in between.
        if (data.pressTarget && data.pressTarget.Get() == clickHandler && data.tapPending)
            EventDispatch::Execute(clickHandler, data, &TapReceiver::OnTap);
        // The drop goes out before the drag ends, so its handler can still read dragTarget.
        if (data.dragTarget && data.dragging)
            EventDispatch::SendUpward(hit.Get(), data, &DropReceiver::OnDrop);

        data.tapPending = false;
        // Saved before the reset, for the click count of the next press.
        data.lastPress = data.pressTarget;
        data.pressTarget.Reset();
        data.rawPressTarget.Reset();

        if (data.dragTarget && data.dragging)
            EventDispatch::Execute(data.dragTarget.Get(), data, &DragEndReceiver::OnDragEnd);
        data.dragging = false;
        data.dragTarget.Reset();

        if (isTouch) {
            // A lifted finger is nowhere: it leaves everything it was over.
            UpdateHover(data, nullptr);
        } else if (data.hoverTarget.Get() != hit.Get()) {
            UpdateHover(data, hit.Get());
        }
    }
}

void EventSystem::ProcessMove(PointerEvent& data) {
    UpdateHover(data, data.currentHit.hitObject.Get());
}

void EventSystem::ProcessDrag(PointerEvent& data) {
    // A pointer that rests sends no drag events, even in the middle of a drag.
    if (!data.IsPointerMoving() || !data.dragTarget) return;
    if (!data.dragging && ShouldStartDrag(data, pixelDragThreshold)) {
        EventDispatch::Execute(data.dragTarget.Get(), data, &DragStartReceiver::OnDragStart);
        // Set after the dispatch, so a start handler still sees dragging as false.
        data.dragging = true;
    }
    if (!data.dragging) return;
    // A drag taken by another object than the press ends the press: no click on release.
    if (data.pressTarget && data.pressTarget != data.dragTarget) {
        EventDispatch::Execute(data.pressTarget.Get(), data, &ReleaseReceiver::OnPressUp);
        data.tapPending = false;
        data.pressTarget.Reset();
        data.rawPressTarget.Reset();
    }
    EventDispatch::Execute(data.dragTarget.Get(), data, &DragMoveReceiver::OnDragMove);
}

// Sends exits and enters only for the branches that differ. Moving between two buttons on one
// panel, the first exits and the second enters, while the panel hears nothing. A null target exits
// everything. If the old target was destroyed, the recorded objects that remain exit first and the
// whole new chain then enters.
void EventSystem::UpdateHover(PointerEvent& data, SceneObject* enter) {
    const Ref<SceneObject> newEnter(enter);
    if (!newEnter || !data.hoverTarget) {
        // Iterates over a copy, because a handler may cause data.hovered to change.
        const std::vector<Ref<SceneObject>> hovered = data.hovered;
        for (const Ref<SceneObject>& h : hovered)
            EventDispatch::Execute(h.Get(), data, &HoverExitReceiver::OnHoverExit);
        data.hovered.clear();
        if (!newEnter) {
            data.hoverTarget.Reset();
            return;
        }
    }
    if (data.hoverTarget.Get() == newEnter.Get()) return;

    // Both chains are taken before any handler runs: an exit handler may destroy or re-parent its
    // object, and the objects above it must still hear that the pointer left them.
    SceneObject* common = CommonRoot(data.hoverTarget.Get(), newEnter.Get());
    std::vector<Ref<SceneObject>> leaving;
    std::vector<Ref<SceneObject>> entering;
    for (SceneObject* t = data.hoverTarget.Get(); t && t != common; t = t->Parent())
        leaving.emplace_back(t);
    for (SceneObject* t = newEnter.Get(); t && t != common; t = t->Parent())
        entering.emplace_back(t);
    for (const Ref<SceneObject>& t : leaving) {
        EventDispatch::Execute(t.Get(), data, &HoverExitReceiver::OnHoverExit);
        std::erase(data.hovered, t);
    }
    // Switched between the two loops: exit handlers see the old target, enter handlers the new
    // one.
    data.hoverTarget = newEnter;
    for (const Ref<SceneObject>& t : entering) {
        EventDispatch::Execute(t.Get(), data, &HoverEnterReceiver::OnHoverEnter);
        // An object destroyed by its own enter handler is not recorded.
        if (t) data.hovered.push_back(t);
    }
}

// Turns a held direction into single steps with a repeat, then sends submit and cancel. Going back
// inside the dead zone on both axes rearms the immediate first step.
void EventSystem::SendMoveSubmitCancel() {
    SceneObject* selected = selected_.Get();
    const Vector2 axis = Input::MoveAxis();
    const bool held = std::fabs(axis.x) > moveDeadZone || std::fabs(axis.y) > moveDeadZone;
    if (!held) {
        moveHeld_ = false;
        moveRepeats_ = 0;
    } else {
        const double now = Time::RealTime();
        // The first step is immediate, the second waits for the delay and later ones for the rate.
        // With 0.5 and 0.1 they come at about 0, 0.5 and 0.6 seconds.
        const double wait = moveRepeats_ == 1 ? moveRepeatDelay : moveRepeatRate;
        if (!moveHeld_ || now - lastMoveTime_ >= wait) {
            moveHeld_ = true;
            ++moveRepeats_;
            lastMoveTime_ = now;
            MoveEvent data;
            data.selectedObject = selected_;
            data.moveVector = axis;
            // The larger axis wins and a tie goes to the vertical, so (0.7, 0.7) means Up.
            data.moveDir = std::fabs(axis.x) > std::fabs(axis.y)
                               ? (axis.x > 0 ? MoveDirection::Right : MoveDirection::Left)
                               : (axis.y > 0 ? MoveDirection::Up : MoveDirection::Down);
            EventDispatch::Execute(selected, data, &MoveReceiver::OnMove);
        }
    }
    if (Input::SubmitDown() || Input::CancelDown()) {
        UiEvent data;
        // Read afresh, since a move handler may just have changed the selection.
        data.selectedObject = selected_;
        if (Input::SubmitDown())
            EventDispatch::Execute(selected_.Get(), data, &SubmitReceiver::OnSubmit);
        if (Input::CancelDown())
            EventDispatch::Execute(selected_.Get(), data, &CancelReceiver::OnCancel);
    }
}

void EventSystem::ReleaseAllPointers() {
    // Whatever the pointers were over or dragging hears that they are gone.
    auto pointers = std::move(pointers_);
    // A moved-from map has no guaranteed content, so it is emptied explicitly. Handlers called
    // below then find no tracked pointers here.
    pointers_.clear();
    for (auto& [id, data] : pointers) {
        if (data->dragTarget && data->dragging)
            EventDispatch::Execute(data->dragTarget.Get(), *data, &DragEndReceiver::OnDragEnd);
        UpdateHover(*data, nullptr);
    }
}

}  // namespace engine
