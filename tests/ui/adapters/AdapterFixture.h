#pragma once

#include <gtest/gtest.h>

#include "platform/engine/Console.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SceneObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/LayoutRect.h"
#include "platform/ui/Screen.h"
#include "tests/support/EngineOptions.h"
#include "tests/support/TempFolder.h"

namespace adapters_test {

// An engine on the manual clock in a temporary folder (its screen at the defaults) and a captured
// console.
class AdapterFixture : public ::testing::Test {
protected:
    void Frame() { engine.Tick(1.0 / 60); }

    // A screen-space root canvas, sized to the screen by the engine.
    engine::SceneObject& RootCanvas(const char* name = "Canvas") {
        engine::SceneObject& o = engine::SceneObject::Create(name);
        o.AddComponent<engine::Canvas>();
        return o;
    }

    // A child with a layout rect under `parent` (none: a root).
    static engine::LayoutRect& RectChild(const char* name, engine::SceneObject* parent) {
        engine::SceneObject& o = engine::SceneObject::Create(name, parent);
        return o.ReplaceTransform<engine::LayoutRect>();
    }

    engine::ScopedConsoleCapture capture;
    testsupport::TempFolder folder;
    engine::Engine engine{testsupport::EngineOptionsIn(folder)};
};

}  // namespace adapters_test
