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

// The display the UI is laid out on, in pixels with the origin at the lower left. This engine draws
// nothing, so every value is whatever was last set: the launcher sets it from its window, tests
// from the case at hand. Defaults: 1280 x 720, the whole screen safe, landscape, 96 dpi. Main
// thread only.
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

    // Back to the defaults.
    static void Reset();
};

}  // namespace engine
