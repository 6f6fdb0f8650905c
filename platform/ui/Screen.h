#pragma once

#include "platform/ui/Rect.h"

namespace engine {

enum class ScreenOrientation {
    Unknown,
    Portrait,
    PortraitUpsideDown,
    LandscapeLeft,
    LandscapeRight,
    AutoRotation,
};

// A mode of the physical display.
struct DisplayMode {
    int width = 0;
    int height = 0;
    int refreshRate = 0;  // Hz
};

// The display the UI is laid out on, in pixels with the origin at the lower left. This engine draws
// nothing, so every value is whatever was last set: the launcher sets it from its window, tests
// from the case at hand. Defaults: 1280 x 720, the whole screen safe, landscape, 96 dpi. Each
// engine has its own screen, starting at the defaults; while no engine runs, the calls reach the
// no-engine state (Engine::StateOrFallback). Main thread only.
class Screen {
public:
    static int Width();
    static int Height();
    // Also resets the safe area to the whole screen, as a new display would report.
    static void SetResolution(int width, int height);

    static Rect SafeArea();
    static void SetSafeArea(Rect area);

    static ScreenOrientation Orientation();
    static void SetOrientation(ScreenOrientation orientation);

    // 0 when unknown.
    static float Dpi();
    static void SetDpi(float dpi);

    // The display's own current mode; until one is set, the application's screen at 60 Hz.
    static DisplayMode CurrentDisplayMode();
    static void SetCurrentDisplayMode(DisplayMode mode);
};

}  // namespace engine
