#pragma once

#include <map>
#include <memory>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/engine/SceneObject.h"
#include "platform/ui/EventData.h"

namespace engine {

// Turns each frame's pointer and direction input into UI events (one event system per scene; the
// most recently enabled one of the engine is current and the only one that runs).
//
// Per frame, in order: canvases are refreshed; the selected object gets update-selected; every
// touch (or, with no touch and a mouse present, the mouse buttons) is raycast into the UI and its
// press, release, click, enter/exit, drag and drop events are sent; the mouse wheel sends scroll;
// direction input sends move, and submit/cancel go to the selected object.
//
// An event goes to the object hit or to its nearest ancestor that handles that kind (enter and exit
// go to each object entered or left). A press selects the nearest object that handles selection
// (or clears the selection); a click needs the press and the release to reach the same object; a
// drag begins once the pointer has moved `pixelDragThreshold` pixels from the press; a drop goes to
// the object under the pointer when a drag ends. Handlers that throw are written to the console.
class EventSystem : public Component {
public:
    EventSystem() = default;

    int pixelDragThreshold = 10;
    float moveRepeatDelay = 0.5f;  // unscaled seconds before a held direction repeats
    float moveRepeatRate = 0.1f;   // unscaled seconds between repeats
    float moveDeadZone = 0.5f;
    double multiClickTime = 0.3;  // unscaled seconds within which presses count up

    static EventSystem* Current();

    SceneObject* SelectedObject() const { return selected_.Get(); }
    // Sends deselect to the old object and select to the new one; nothing when it is the same.
    // Refused with an error line when called from a select or deselect handler.
    void SetSelectedObject(SceneObject* object);

    std::vector<PointerHit> RaycastAll(Vector2 screenPoint) const;
    // Whether the pointer (a finger id, or -1 for the mouse) is over a UI object.
    bool IsPointerOverObject(int pointerId = -1) const;
    // The tracked state of a pointer, or null when it is not tracked.
    std::shared_ptr<const PointerEvent> PointerData(int pointerId) const;

    // One frame's processing; Update runs it. Public for hosts that drive the UI without frames.
    void Process();

protected:
    void OnEnabled() override;
    void OnDisabled() override;
    void Update() override;

private:
    std::shared_ptr<PointerEvent> GetPointerData(int id, bool& created);
    void Raycast(PointerEvent& data) const;
    void ProcessTouches();
    void ProcessMouse();
    void ProcessPress(PointerEvent& data, bool pressed, bool released, bool isTouch);
    void ProcessMove(PointerEvent& data);
    void ProcessDrag(PointerEvent& data);
    void UpdateHover(PointerEvent& data, SceneObject* newEnter);
    void SendSelectedTick();
    void SendMoveSubmitCancel();
    void ReleaseAllPointers();

    Ref<SceneObject> selected_;
    bool selecting_ = false;
    std::map<int, std::shared_ptr<PointerEvent>> pointers_;
    bool moveHeld_ = false;
    int moveRepeats_ = 0;
    double lastMoveTime_ = 0.0;
};

}  // namespace engine
