/*
 * Turns input pushed in by a driver into a per-frame snapshot that the Input queries read.
 * InputDriver calls append to a pending queue, and the first query or driver call of a new frame
 * runs BeginFrame, which applies that queue to the shared InputState. Later calls in the same
 * frame see the same snapshot. Changes that would hide one another, such as a press and release of
 * one finger, are spread over successive frames. The first touch can also act as mouse button 0.
 */
#include "platform/ui/Input.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <set>
#include <string>

#include "platform/engine/Engine.h"
#include "platform/engine/Time.h"

namespace engine {

namespace {

enum class EventKind {
    TouchDown,
    TouchMove,
    TouchUp,
    TouchCancel,
    MouseMove,
    MouseDown,
    MouseUp,
    Scroll,
    Axis,
    Submit,
    Cancel,
    Text,
};

// The meaning of id depends on the kind: a finger for touches, a button for mouse presses and
// releases, and 0 otherwise.
struct PendingEvent {
    EventKind kind;
    int id = 0;
    Vector2 value;
    std::string text;
};

constexpr int kButtons = 3;

struct InputState {
    // The frame this snapshot was settled for; -1 makes the first access settle it.
    std::int64_t frame = -1;
    std::vector<Touch> touches;
    Vector2 mouse;
    // held lasts from press to release, while down and up last for the one frame of the change.
    std::array<bool, kButtons> held{}, down{}, up{};
    bool simHeld = false, simDown = false, simUp = false;
    Vector2 simPosition;
    Vector2 scroll;
    Vector2 axis;
    bool submit = false, cancel = false;
    std::string text;
    bool mouseUsed = false;
    std::vector<PendingEvent> pending;
    bool simulateMouse = true;
};

InputState& State() {
    return engine::Engine::StateOrFallback<InputState>();
}

Touch* FindTouch(InputState& s, int touchId) {
    for (Touch& t : s.touches)
        if (t.touchId == touchId) return &t;
    return nullptr;
}

bool ValidButton(int b) {
    return b >= 0 && b < kButtons;
}

// Starts the frame: settles last frame's changes and applies what arrived since, one change of
// phase per finger or button; the rest waits for later frames in order.
void BeginFrame(InputState& s) {
    // An ended touch stays listed for the frame that reports its end, and goes here at the start
    // of the next.
    std::erase_if(s.touches, [](const Touch& t) {
        return t.phase == TouchPhase::Released || t.phase == TouchPhase::Cancelled;
    });
    for (Touch& t : s.touches) {
        t.phase = TouchPhase::Held;
        t.deltaPosition = {};
    }
    s.down.fill(false);
    s.up.fill(false);
    s.scroll = {};
    s.submit = s.cancel = false;
    s.text.clear();

    // Once an event of a finger has to wait, its later events wait too, or they would overtake it.
    std::set<int> blockedFingers;
    std::array<bool, kButtons> buttonChanged{};
    bool mouseBlocked = false;
    std::vector<PendingEvent> later;

    for (const PendingEvent& e : s.pending) {
        switch (e.kind) {
            case EventKind::TouchDown:
            case EventKind::TouchMove:
            case EventKind::TouchUp:
            case EventKind::TouchCancel: {
                Touch* t = FindTouch(s, e.id);
                const bool changed = t && t->phase != TouchPhase::Held;
                // Moves in one frame merge: from x 10, moves to 14 and 20 leave the position at 20
                // and the delta at 10.
                const bool mergeMove =
                    e.kind == EventKind::TouchMove && t && t->phase == TouchPhase::Moved;
                // A down and an up queued together give Pressed this frame and Released the next,
                // so readers see both.
                if (blockedFingers.contains(e.id) || (changed && !mergeMove)) {
                    blockedFingers.insert(e.id);
                    later.push_back(e);
                    break;
                }
                if (e.kind == EventKind::TouchDown) {
                    // A second down for a finger already listed is dropped.
                    if (!t) s.touches.push_back({e.id, e.value, {}, TouchPhase::Pressed});
                } else if (!t) {
                    // A move or release of a finger that is not down: nothing to change.
                } else if (e.kind == EventKind::TouchMove) {
                    t->deltaPosition += e.value - t->position;
                    t->position = e.value;
                    t->phase = TouchPhase::Moved;
                } else {
                    t->phase =
                        e.kind == EventKind::TouchUp ? TouchPhase::Released : TouchPhase::Cancelled;
                }
                break;
            }
            case EventKind::MouseMove:
                // A move queued after a button change waits, so the press or release is read at
                // the position where it happened.
                if (mouseBlocked || std::any_of(buttonChanged.begin(), buttonChanged.end(),
                                                [](bool b) { return b; })) {
                    mouseBlocked = true;
                    later.push_back(e);
                } else {
                    s.mouse = e.value;
                }
                break;
            case EventKind::MouseDown:
            case EventKind::MouseUp: {
                if (!ValidButton(e.id)) break;
                // Different buttons may change in the same frame, but a second change of one
                // button holds back all mouse moves and button events after it.
                if (mouseBlocked || buttonChanged[e.id]) {
                    mouseBlocked = true;
                    later.push_back(e);
                    break;
                }
                const bool press = e.kind == EventKind::MouseDown;
                if (s.held[e.id] == press) break;  // already in that state
                s.held[e.id] = press;
                (press ? s.down : s.up)[e.id] = true;
                buttonChanged[e.id] = true;
                break;
            }
            // Scroll, axis, submit, cancel and text never wait: scroll adds up, text is appended,
            // and two submits in one frame count as one.
            case EventKind::Scroll:
                s.scroll += e.value;
                break;
            case EventKind::Axis:
                // BeginFrame does not clear the axis, so a direction stays held until another
                // value is queued.
                s.axis = e.value;
                break;
            case EventKind::Submit:
                s.submit = true;
                break;
            case EventKind::Cancel:
                s.cancel = true;
                break;
            case EventKind::Text:
                s.text += e.text;
                break;
        }
    }
    s.pending = std::move(later);

    // The longest-listed touch plays the mouse. When it lifts, a finger still down takes over next
    // frame as held, without a new press.
    const Touch* primary = s.touches.empty() ? nullptr : &s.touches.front();
    s.simDown = primary && primary->phase == TouchPhase::Pressed;
    s.simUp = primary &&
              (primary->phase == TouchPhase::Released || primary->phase == TouchPhase::Cancelled);
    s.simHeld = primary && !s.simUp;
    if (primary) s.simPosition = primary->position;
}

InputState& Current() {
    // Settling happens on access, so frames in which nobody asks are skipped and the queue
    // advances by one step at the next call.
    InputState& s = State();
    const std::int64_t frame = Time::FrameNumber();
    if (s.frame != frame) {
        s.frame = frame;
        BeginFrame(s);
    }
    return s;
}

void Queue(EventKind kind, int id, Vector2 value = {}, std::string text = {}) {
    Current();  // settle the running frame first, so the event lands in the next one
    InputState& s = State();
    // Set while queueing, so MousePresent turns true at once, before the event itself is applied.
    if (kind == EventKind::MouseMove || kind == EventKind::MouseDown ||
        kind == EventKind::MouseUp || kind == EventKind::Scroll)
        s.mouseUsed = true;
    s.pending.push_back({kind, id, value, std::move(text)});
}

bool Simulating(const InputState& s) {
    // Includes the release frame, so the mouse position is still the finger's when button 0
    // reports its release.
    return s.simulateMouse && (s.simHeld || s.simUp);
}

}  // namespace

int Input::TouchCount() {
    return static_cast<int>(Current().touches.size());
}

Touch Input::TouchAt(int index) {
    const auto& touches = Current().touches;
    // An index out of range gives a default Touch instead of failing.
    return index >= 0 && index < static_cast<int>(touches.size())
               ? touches[static_cast<std::size_t>(index)]
               : Touch{};
}

std::vector<Touch> Input::Touches() {
    return Current().touches;
}

Vector3 Input::MousePosition() {
    const InputState& s = Current();
    const Vector2 p = Simulating(s) ? s.simPosition : s.mouse;
    return {p.x, p.y, 0.0f};
}

bool Input::ButtonHeld(int button) {
    if (!ValidButton(button)) return false;
    const InputState& s = Current();
    return s.held[button] || s.down[button] || (button == 0 && s.simulateMouse && s.simHeld);
}

bool Input::ButtonPressed(int button) {
    if (!ValidButton(button)) return false;
    const InputState& s = Current();
    return s.down[button] || (button == 0 && s.simulateMouse && s.simDown);
}

bool Input::ButtonReleased(int button) {
    if (!ValidButton(button)) return false;
    const InputState& s = Current();
    return s.up[button] || (button == 0 && s.simulateMouse && s.simUp);
}

Vector2 Input::MouseScrollDelta() {
    return Current().scroll;
}

Vector2 Input::MoveAxis() {
    return Current().axis;
}

bool Input::MousePresent() {
    return State().mouseUsed;
}

bool Input::SubmitDown() {
    return Current().submit;
}

bool Input::CancelDown() {
    return Current().cancel;
}

// Refers to the live buffer, which the next frame empties, so copy the text to keep it.
const std::string& Input::TypedText() {
    return Current().text;
}

bool Input::SimulateMouseWithTouches() {
    return State().simulateMouse;
}

void Input::SetSimulateMouseWithTouches(bool simulate) {
    State().simulateMouse = simulate;
}

InputDriver::InputDriver() {
    // Drivers share one state, so creating or destroying one wipes input queued through another.
    Reset();
}

InputDriver::~InputDriver() {
    Reset();
}

void InputDriver::Reset() {
    // Also drops pending events, forgets that a mouse was used and turns touch simulation back on.
    State() = InputState{};
}

void InputDriver::TouchDown(int touchId, Vector2 position) {
    Queue(EventKind::TouchDown, touchId, position);
}
void InputDriver::TouchMove(int touchId, Vector2 position) {
    Queue(EventKind::TouchMove, touchId, position);
}
void InputDriver::TouchUp(int touchId) {
    Queue(EventKind::TouchUp, touchId);
}
void InputDriver::TouchCancel(int touchId) {
    Queue(EventKind::TouchCancel, touchId);
}
void InputDriver::MouseMove(Vector2 position) {
    Queue(EventKind::MouseMove, 0, position);
}
void InputDriver::MouseDown(int button) {
    Queue(EventKind::MouseDown, button);
}
void InputDriver::MouseUp(int button) {
    Queue(EventKind::MouseUp, button);
}
void InputDriver::Scroll(Vector2 delta) {
    Queue(EventKind::Scroll, 0, delta);
}
void InputDriver::SetMoveAxis(Vector2 axis) {
    Queue(EventKind::Axis, 0, axis);
}
void InputDriver::Submit() {
    Queue(EventKind::Submit, 0);
}
void InputDriver::Cancel() {
    Queue(EventKind::Cancel, 0);
}
void InputDriver::Type(std::string_view text) {
    Queue(EventKind::Text, 0, {}, std::string(text));
}

}  // namespace engine
