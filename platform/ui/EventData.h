#pragma once

#include <memory>
#include <vector>

#include "platform/engine/Ref.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/math/Vector2.h"
#include "platform/engine/math/Vector3.h"

namespace engine {

class Camera;
class Canvas;
class EventSystem;

// What a screen point hit: the object of the graphic, and where and in which order it was drawn.
struct PointerHit {
    Ref<SceneObject> hitObject;
    Ref<Canvas> canvas;
    Ref<Camera> camera;  // the camera the hit was seen through; empty for an overlay
    float distance = 0.0f;
    Vector2 screenPosition;
    Vector3 worldPosition;
    int sortingOrder = 0;
    int depth = 0;  // drawing order inside its canvas: higher is on top

    bool IsValid() const { return static_cast<bool>(hitObject); }
};

// Data every UI event carries. Event data are values: a handler may copy them, or keep the shared
// pointer that Keep() gives, past the frame.
class UiEvent {
public:
    UiEvent() = default;
    virtual ~UiEvent() = default;
    UiEvent(const UiEvent&) = default;
    UiEvent& operator=(const UiEvent&) = default;

    // The object selected in the event system when the event was sent.
    Ref<SceneObject> selectedObject;

    // A handler marks the event as dealt with; senders that offer the event to several places stop.
    void Use() { used_ = true; }
    bool Used() const { return used_; }
    void Reset() { used_ = false; }

private:
    bool used_ = false;
};

enum class PointerButton { Left, Right, Middle };

// One pointer (a finger or a mouse button) as the event system tracks it from press to release.
class PointerEvent : public UiEvent {
public:
    int pointerId = 0;  // the finger id; -1, -2, -3 for the left, right and middle mouse buttons
    PointerButton button = PointerButton::Left;
    Vector2 position;       // screen pixels
    Vector2 delta;          // since the previous frame
    Vector2 pressPosition;  // where the current press began
    Vector2 scrollDelta;

    Ref<SceneObject> hoverTarget;     // the object the pointer is over
    Ref<SceneObject> pressTarget;     // the object that took the press (its down or click handler)
    Ref<SceneObject> rawPressTarget;  // the object hit at the press, handler or not
    Ref<SceneObject> lastPress;       // the previous pressTarget
    Ref<SceneObject> dragTarget;      // the object that takes drag events
    std::vector<Ref<SceneObject>> hovered;  // hoverTarget and its ancestors that got enter events

    PointerHit currentHit;
    PointerHit pressHit;

    bool tapPending = false;
    bool dragging = false;
    bool dragThresholdOn = true;
    int clickCount = 0;
    double clickTime = 0.0;  // unscaled seconds of the last press

    Camera* PressEventCamera() const;
    Camera* EnterEventCamera() const;
    bool IsPointerMoving() const { return delta.SqrMagnitude() > 0.0f; }
    bool IsScrolling() const { return scrollDelta.SqrMagnitude() > 0.0f; }

    std::shared_ptr<PointerEvent> Keep() const { return std::make_shared<PointerEvent>(*this); }
};

enum class MoveDirection { Left, Up, Right, Down, None };

// A navigation step: direction input turned into one of four directions.
class MoveEvent : public UiEvent {
public:
    Vector2 moveVector;
    MoveDirection moveDir = MoveDirection::None;

    std::shared_ptr<MoveEvent> Keep() const { return std::make_shared<MoveEvent>(*this); }
};

}  // namespace engine
