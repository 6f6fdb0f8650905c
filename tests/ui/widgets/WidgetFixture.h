#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/engine/Console.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Time.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/Input.h"
#include "platform/ui/LayoutRect.h"
#include "platform/ui/Screen.h"
#include "tests/support/EngineOptions.h"
#include "tests/support/TempFolder.h"

namespace widgets_test {

// Steps of 1/20 s keep frame sums well clear of the half-second edges the cases test.
constexpr double kStep = 0.05;

// An engine on the manual clock in a temporary application folder (its screen at the defaults,
// 1280 x 720), a fresh input driver and a captured console.
class WidgetFixture : public ::testing::Test {
protected:
    void Frame(double dt = kStep) { engine.Tick(dt); }
    void Frames(double seconds, double dt = kStep) {
        const int count = static_cast<int>(std::lround(seconds / dt));
        for (int i = 0; i < count; ++i) Frame(dt);
    }

    std::vector<std::string> Lines(engine::LogKind kind) const {
        return capture.Sink().Messages(kind);
    }

    // An event system and an overlay canvas over the whole screen, for pointer input.
    engine::SceneObject& PointerStage() {
        engine::SceneObject::Create("EventSystem").AddComponent<engine::EventSystem>();
        engine::SceneObject& canvas = engine::SceneObject::Create("Canvas");
        canvas.AddComponent<engine::Canvas>();
        return canvas;
    }

    // A child with a layout rect of `size` centred on its parent.
    static engine::LayoutRect& RectChild(const char* name, engine::SceneObject& parent,
                                         engine::Vector2 size = {200, 100}) {
        engine::SceneObject& o = engine::SceneObject::Create(name, &parent);
        auto& rect = o.ReplaceTransform<engine::LayoutRect>();
        rect.SetAnchorMin({0.5f, 0.5f});
        rect.SetAnchorMax({0.5f, 0.5f});
        rect.SetSizeDelta(size);
        return rect;
    }

    engine::ScopedConsoleCapture capture;
    testsupport::TempFolder folder;
    engine::Engine engine{testsupport::EngineOptionsIn(folder)};
    engine::InputDriver input;
};

}  // namespace widgets_test
