#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/math/Vector2.h"
#include "platform/engine/math/Vector3.h"

namespace engine {

enum class TouchPhase { Pressed, Moved, Held, Released, Cancelled };

struct Touch {
    int touchId = 0;
    Vector2 position;
    Vector2 deltaPosition;  // since the previous frame
    TouchPhase phase = TouchPhase::Pressed;
};

// Pointer and direction input as seen by the current frame. A frame's state is fixed when the frame
// is first asked (by the engine's frame count), so every reader in one frame sees the same presses;
// what arrives meanwhile waits for the next frame. Input comes from the platform (the launcher's
// window) or, in tests, from an InputDriver. Touches also work the primary mouse button, as on
// devices: the first touch going down is button 0 going down, at the touch's position. Each engine
// has its own input, starting with nothing pressed; while no engine runs, the calls reach the
// no-engine state (Engine::StateOrFallback). Main thread only.
class Input {
public:
    static int TouchCount();
    static Touch TouchAt(int index);  // a default touch out of range
    static std::vector<Touch> Touches();

    static Vector3 MousePosition();
    // Buttons: 0 primary, 1 secondary, 2 middle.
    static bool ButtonHeld(int button);      // held (also in the frame it went down)
    static bool ButtonPressed(int button);   // went down this frame
    static bool ButtonReleased(int button);  // went up this frame
    static Vector2 MouseScrollDelta();

    // Direction input (arrow keys, a stick), each part in -1 .. 1.
    static Vector2 MoveAxis();
    static bool SubmitDown();
    static bool CancelDown();
    // The text typed this frame (UTF-8); "\b" stands for a backspace and "\n" for the return key.
    static const std::string& TypedText();

    // True once a mouse has reported anything since the last reset: pointer hover is followed only
    // where there is a mouse to hover with.
    static bool MousePresent();

    // Whether touches also work the primary mouse button (on unless switched off).
    static bool SimulateMouseWithTouches();
    static void SetSimulateMouseWithTouches(bool simulate);
};

// Feeds Input for tests (and for a launcher window): each call describes what happens before the
// next frame. A finger or button gets at most one change of phase per frame — a press and a release
// sent before the same frame become a press in that frame and a release in the next — and moves
// sent before a frame merge into one. The driver resets Input when made and when destroyed.
class InputDriver {
public:
    InputDriver();
    ~InputDriver();
    InputDriver(const InputDriver&) = delete;
    InputDriver& operator=(const InputDriver&) = delete;

    void TouchDown(int touchId, Vector2 position);
    void TouchMove(int touchId, Vector2 position);
    void TouchUp(int touchId);
    void TouchCancel(int touchId);

    void MouseMove(Vector2 position);
    void MouseDown(int button);
    void MouseUp(int button);
    void Scroll(Vector2 delta);

    void SetMoveAxis(Vector2 axis);
    void Submit();
    void Cancel();
    // Text typed before the next frame, in the form TypedText() reports it.
    void Type(std::string_view text);

    // One finger (id 0): the shape of a tap or a drag.
    void Press(Vector2 position) { TouchDown(0, position); }
    void Move(Vector2 position) { TouchMove(0, position); }
    void Release() { TouchUp(0); }

private:
    static void Reset();
};

}  // namespace engine
