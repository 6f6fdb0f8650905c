/*
 * Keeps every screen value in one plain struct that belongs to the current engine. Each static
 * call fetches that struct afresh through `State()` and reads or writes it directly, so nothing is
 * cached between calls and a change of engine takes effect at the next call. The setters send out
 * no notification.
 */
#include "platform/ui/Screen.h"

#include <optional>

#include "platform/engine/Engine.h"

namespace engine {

namespace {
struct ScreenState {
    int width = 1280;
    int height = 720;
    Rect safeArea{0.0f, 0.0f, 1280.0f, 720.0f};
    ScreenOrientation orientation = ScreenOrientation::LandscapeLeft;
    float dpi = 96.0f;
    std::optional<DisplayMode> display;
};

ScreenState& State() {
    return Engine::StateOrFallback<ScreenState>();
}
}  // namespace

int Screen::Width() {
    return State().width;
}
int Screen::Height() {
    return State().height;
}
void Screen::SetResolution(int width, int height) {
    ScreenState& s = State();
    s.width = width < 0 ? 0 : width;
    // Clamped before the safe area is derived from it: (-5, 600) stores 0 x 600 and a safe area of
    // the same size. A custom safe area must be set after the resolution, or the next line
    // overwrites it.
    s.height = height < 0 ? 0 : height;
    s.safeArea = {0.0f, 0.0f, static_cast<float>(s.width), static_cast<float>(s.height)};
}
Rect Screen::SafeArea() {
    return State().safeArea;
}
void Screen::SetSafeArea(Rect area) {
    State().safeArea = area;
}
ScreenOrientation Screen::Orientation() {
    return State().orientation;
}
void Screen::SetOrientation(ScreenOrientation orientation) {
    State().orientation = orientation;
}
float Screen::Dpi() {
    return State().dpi;
}
void Screen::SetDpi(float dpi) {
    State().dpi = dpi < 0 ? 0.0f : dpi;
}
DisplayMode Screen::CurrentDisplayMode() {
    const ScreenState& s = State();
    // The fallback is built on each call, so it follows later resolution changes; a stored mode
    // does not.
    return s.display ? *s.display : DisplayMode{s.width, s.height, 60};
}
void Screen::SetCurrentDisplayMode(DisplayMode mode) {
    State().display = mode;
}
}  // namespace engine
