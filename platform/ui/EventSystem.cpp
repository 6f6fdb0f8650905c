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

bool ShouldStartDrag(const PointerEventData& data, int threshold) {
    if (!data.useDragThreshold) return true;
    const float t = static_cast<float>(threshold);
    return (data.pressPosition - data.position).SqrMagnitude() >= t * t;
}

}  // namespace

EventSystem* EventSystem::Current() {
    EventSystem* current = CurrentRef().Get();
    return current && current->IsActiveAndEnabled() ? current : nullptr;
}

void EventSystem::OnEnable() {
    CurrentRef() = this;
}

void EventSystem::OnDisable() {
    ReleaseAllPointers();
    if (CurrentRef().Get() == this) {
        CurrentRef().Reset();
        for (EventSystem* other : FindObjectsOfType<EventSystem>())
            if (other != this && other->IsActiveAndEnabled()) CurrentRef() = other;
    }
}

void EventSystem::Update() {
    if (Current() != this) return;
    Process();
}

void EventSystem::Process() {
    Canvas::ForceUpdateCanvases();
    SendUpdateSelected();
    if (Input::TouchCount() > 0)
        ProcessTouches();
    else if (Input::MousePresent())
        ProcessMouse();
    SendMoveSubmitCancel();
}

void EventSystem::SetSelectedGameObject(SceneObject* object) {
    if (selecting_) {
        Console::Error("Attempting to select an object while already selecting an object.");
        return;
    }
    if (selected_.Get() == object) return;
    selecting_ = true;
    BaseEventData data;
    data.selectedObject = selected_;
    EventDispatch::Execute(selected_.Get(), data, &IDeselectHandler::OnDeselect);
    selected_ = object;
    data.selectedObject = selected_;
    data.Reset();
    EventDispatch::Execute(object, data, &ISelectHandler::OnSelect);
    selecting_ = false;
}

std::vector<RaycastResult> EventSystem::RaycastAll(Vector2 screenPoint) const {
    return UiRaycaster::RaycastAll(screenPoint);
}

bool EventSystem::IsPointerOverGameObject(int pointerId) const {
    auto it = pointers_.find(pointerId);
    return it != pointers_.end() && it->second->pointerEnter;
}

std::shared_ptr<const PointerEventData> EventSystem::PointerData(int pointerId) const {
    auto it = pointers_.find(pointerId);
    return it == pointers_.end() ? nullptr : it->second;
}

std::shared_ptr<PointerEventData> EventSystem::GetPointerData(int id, bool& created) {
    auto& slot = pointers_[id];
    created = !slot;
    if (created) {
        slot = std::make_shared<PointerEventData>();
        slot->pointerId = id;
    }
    return slot;
}

void EventSystem::Raycast(PointerEventData& data) const {
    const std::vector<RaycastResult> hits = RaycastAll(data.position);
    data.pointerCurrentRaycast = hits.empty() ? RaycastResult{} : hits.front();
}

void EventSystem::SendUpdateSelected() {
    SceneObject* selected = selected_.Get();
    if (!selected) return;
    BaseEventData data;
    data.selectedObject = selected_;
    EventDispatch::Execute(selected, data, &IUpdateSelectedHandler::OnUpdateSelected);
}

void EventSystem::ProcessTouches() {
    for (const Touch& touch : Input::Touches()) {
        const bool pressed = touch.phase == TouchPhase::Began;
        const bool released =
            touch.phase == TouchPhase::Ended || touch.phase == TouchPhase::Canceled;
        bool created = false;
        std::shared_ptr<PointerEventData> data = GetPointerData(touch.fingerId, created);
        data->Reset();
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
            pointers_.erase(touch.fingerId);
        }
    }
}

void EventSystem::ProcessMouse() {
    bool created = false;
    std::shared_ptr<PointerEventData> left = GetPointerData(-1, created);
    const Vector3 mouse = Input::MousePosition();
    const Vector2 position{mouse.x, mouse.y};
    left->Reset();
    left->delta = created ? Vector2{} : position - left->position;
    left->position = position;
    left->scrollDelta = Input::MouseScrollDelta();
    left->button = PointerButton::Left;
    left->selectedObject = selected_;
    Raycast(*left);

    ProcessPress(*left, Input::GetMouseButtonDown(0), Input::GetMouseButtonUp(0), false);
    ProcessMove(*left);
    ProcessDrag(*left);

    const std::pair<int, PointerButton> others[] = {{-2, PointerButton::Right},
                                                    {-3, PointerButton::Middle}};
    for (int b = 1; b <= 2; ++b) {
        const auto [id, button] = others[b - 1];
        std::shared_ptr<PointerEventData> data = GetPointerData(id, created);
        data->Reset();
        data->position = left->position;
        data->delta = left->delta;
        data->scrollDelta = {};
        data->button = button;
        data->selectedObject = selected_;
        data->pointerCurrentRaycast = left->pointerCurrentRaycast;
        ProcessPress(*data, Input::GetMouseButtonDown(b), Input::GetMouseButtonUp(b), false);
        ProcessDrag(*data);
    }

    if (left->IsScrolling()) {
        SceneObject* over = left->pointerCurrentRaycast.gameObject.Get();
        EventDispatch::ExecuteHierarchy(over, *left, &IScrollHandler::OnScroll);
    }
}

void EventSystem::ProcessPress(PointerEventData& data, bool pressed, bool released, bool isTouch) {
    // Handlers may destroy what the pointer is over (even at once): it is held by a checked handle
    // and read afresh after every dispatch.
    const Ref<SceneObject> hit = data.pointerCurrentRaycast.gameObject;

    if (pressed) {
        data.eligibleForClick = true;
        data.delta = {};
        data.dragging = false;
        data.useDragThreshold = true;
        data.pressPosition = data.position;
        data.pointerPressRaycast = data.pointerCurrentRaycast;

        SetSelectedGameObject(EventDispatch::GetEventHandler<ISelectHandler>(hit.Get()));
        data.selectedObject = selected_;

        if (isTouch) {
            // A finger arrives where it presses: it enters there first.
            HandlePointerExitAndEnter(data, hit.Get());
            data.pointerEnter = hit;
        }

        Ref<SceneObject> receiver = EventDispatch::GetEventHandler<IPointerDownHandler>(hit.Get());
        if (receiver)
            EventDispatch::Execute(receiver.Get(), data, &IPointerDownHandler::OnPointerDown);
        else
            receiver = EventDispatch::GetEventHandler<IPointerClickHandler>(hit.Get());

        const double now = Time::unscaledTime();
        if (receiver && receiver.Get() == data.lastPress.Get() &&
            now - data.clickTime < multiClickTime)
            ++data.clickCount;
        else
            data.clickCount = 1;
        data.clickTime = now;

        data.pointerPress = receiver.Get();
        data.rawPointerPress = hit.Get();
        data.pointerDrag = EventDispatch::GetEventHandler<IDragHandler>(hit.Get());
        if (data.pointerDrag)
            EventDispatch::Execute(data.pointerDrag.Get(), data,
                                   &IInitializePotentialDragHandler::OnInitializePotentialDrag);
    }

    if (released) {
        EventDispatch::Execute(data.pointerPress.Get(), data, &IPointerUpHandler::OnPointerUp);

        SceneObject* clickHandler = EventDispatch::GetEventHandler<IPointerClickHandler>(hit.Get());
        if (data.pointerPress && data.pointerPress.Get() == clickHandler && data.eligibleForClick)
            EventDispatch::Execute(clickHandler, data, &IPointerClickHandler::OnPointerClick);
        if (data.pointerDrag && data.dragging)
            EventDispatch::ExecuteHierarchy(hit.Get(), data, &IDropHandler::OnDrop);

        data.eligibleForClick = false;
        data.lastPress = data.pointerPress;
        data.pointerPress.Reset();
        data.rawPointerPress.Reset();

        if (data.pointerDrag && data.dragging)
            EventDispatch::Execute(data.pointerDrag.Get(), data, &IEndDragHandler::OnEndDrag);
        data.dragging = false;
        data.pointerDrag.Reset();

        if (isTouch) {
            // A lifted finger is nowhere: it leaves everything it was over.
            HandlePointerExitAndEnter(data, nullptr);
        } else if (data.pointerEnter.Get() != hit.Get()) {
            HandlePointerExitAndEnter(data, hit.Get());
        }
    }
}

void EventSystem::ProcessMove(PointerEventData& data) {
    HandlePointerExitAndEnter(data, data.pointerCurrentRaycast.gameObject.Get());
}

void EventSystem::ProcessDrag(PointerEventData& data) {
    if (!data.IsPointerMoving() || !data.pointerDrag) return;
    if (!data.dragging && ShouldStartDrag(data, pixelDragThreshold)) {
        EventDispatch::Execute(data.pointerDrag.Get(), data, &IBeginDragHandler::OnBeginDrag);
        data.dragging = true;
    }
    if (!data.dragging) return;
    // A drag taken by another object than the press ends the press: no click on release.
    if (data.pointerPress && data.pointerPress != data.pointerDrag) {
        EventDispatch::Execute(data.pointerPress.Get(), data, &IPointerUpHandler::OnPointerUp);
        data.eligibleForClick = false;
        data.pointerPress.Reset();
        data.rawPointerPress.Reset();
    }
    EventDispatch::Execute(data.pointerDrag.Get(), data, &IDragHandler::OnDrag);
}

void EventSystem::HandlePointerExitAndEnter(PointerEventData& data, SceneObject* enter) {
    const Ref<SceneObject> newEnter(enter);
    if (!newEnter || !data.pointerEnter) {
        const std::vector<Ref<SceneObject>> hovered = data.hovered;
        for (const Ref<SceneObject>& h : hovered)
            EventDispatch::Execute(h.Get(), data, &IPointerExitHandler::OnPointerExit);
        data.hovered.clear();
        if (!newEnter) {
            data.pointerEnter.Reset();
            return;
        }
    }
    if (data.pointerEnter.Get() == newEnter.Get()) return;

    // Both chains are taken before any handler runs: an exit handler may destroy or re-parent its
    // object, and the objects above it must still hear that the pointer left them.
    SceneObject* common = CommonRoot(data.pointerEnter.Get(), newEnter.Get());
    std::vector<Ref<SceneObject>> leaving;
    std::vector<Ref<SceneObject>> entering;
    for (SceneObject* t = data.pointerEnter.Get(); t && t != common; t = t->Parent())
        leaving.emplace_back(t);
    for (SceneObject* t = newEnter.Get(); t && t != common; t = t->Parent())
        entering.emplace_back(t);
    for (const Ref<SceneObject>& t : leaving) {
        EventDispatch::Execute(t.Get(), data, &IPointerExitHandler::OnPointerExit);
        std::erase(data.hovered, t);
    }
    data.pointerEnter = newEnter;
    for (const Ref<SceneObject>& t : entering) {
        EventDispatch::Execute(t.Get(), data, &IPointerEnterHandler::OnPointerEnter);
        if (t) data.hovered.push_back(t);
    }
}

void EventSystem::SendMoveSubmitCancel() {
    SceneObject* selected = selected_.Get();
    const Vector2 axis = Input::MoveAxis();
    const bool held = std::fabs(axis.x) > moveDeadZone || std::fabs(axis.y) > moveDeadZone;
    if (!held) {
        moveHeld_ = false;
        moveRepeats_ = 0;
    } else {
        const double now = Time::unscaledTime();
        const double wait = moveRepeats_ == 1 ? moveRepeatDelay : moveRepeatRate;
        if (!moveHeld_ || now - lastMoveTime_ >= wait) {
            moveHeld_ = true;
            ++moveRepeats_;
            lastMoveTime_ = now;
            AxisEventData data;
            data.selectedObject = selected_;
            data.moveVector = axis;
            data.moveDir = std::fabs(axis.x) > std::fabs(axis.y)
                               ? (axis.x > 0 ? MoveDirection::Right : MoveDirection::Left)
                               : (axis.y > 0 ? MoveDirection::Up : MoveDirection::Down);
            EventDispatch::Execute(selected, data, &IMoveHandler::OnMove);
        }
    }
    if (Input::SubmitDown() || Input::CancelDown()) {
        BaseEventData data;
        data.selectedObject = selected_;
        if (Input::SubmitDown())
            EventDispatch::Execute(selected_.Get(), data, &ISubmitHandler::OnSubmit);
        if (Input::CancelDown())
            EventDispatch::Execute(selected_.Get(), data, &ICancelHandler::OnCancel);
    }
}

void EventSystem::ReleaseAllPointers() {
    // Whatever the pointers were over or dragging hears that they are gone.
    auto pointers = std::move(pointers_);
    pointers_.clear();
    for (auto& [id, data] : pointers) {
        if (data->pointerDrag && data->dragging)
            EventDispatch::Execute(data->pointerDrag.Get(), *data, &IEndDragHandler::OnEndDrag);
        HandlePointerExitAndEnter(*data, nullptr);
    }
}

}  // namespace engine
