#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <string_view>
#include <utility>

#include "platform/engine/Component.h"
#include "platform/engine/Console.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SceneObject.h"
#include "platform/gui/Gui.h"
#include "platform/gui/GuiContext.h"
#include "platform/ui/Input.h"
#include "platform/ui/Screen.h"
#include "tests/support/EngineOptions.h"
#include "tests/support/TempFolder.h"

namespace engine::guitest {

// Draws whatever the test hands it, every GUI pass.
class Drawer : public Component {
public:
    std::function<void()> draw;

protected:
    void OnGui() override {
        if (draw) draw();
    }
};

// An engine on a manual clock with a screen of the test's size, an input driver and a captured
// console; the user's hand is Click / Type on controls found in the last drawn frame.
class GuiTest : public ::testing::Test {
protected:
    ScopedConsoleCapture capture;
    testsupport::TempFolder folder;
    double clock = 0.0;  // the engine's real-time clock, advanced by Frame
    Engine engine{testsupport::EngineOptionsIn(folder, testsupport::ClockAt(&clock))};
    InputDriver input;

    void Frame(double dt = 1.0 / 60) {
        clock += dt;
        engine.Tick(dt);
    }

    Drawer& Draw(std::function<void()> draw) {
        Drawer& d = SceneObject::Create("gui").AddComponent<Drawer>();
        d.draw = std::move(draw);
        return d;
    }

    GuiContext& Context() { return *GuiContext::Current(); }

    const GuiControl& Control(std::string_view text, std::size_t occurrence = 0) {
        const GuiControl* c = Context().Find(text, occurrence);
        if (!c) {
            ADD_FAILURE() << "no control \"" << text << "\" in the last frame";
            static const GuiControl none{};
            return none;
        }
        return *c;
    }

    // Presses and releases at the centre of the control: two frames.
    void Click(const GuiControl& control) { ClickAt(control.rect.Center()); }
    void Click(std::string_view text, std::size_t occurrence = 0) {
        ClickAt(Control(text, occurrence).rect.Center());
    }
    void ClickAt(Vector2 at) {
        input.Press(at);
        Frame();
        input.Release();
        Frame();
    }
    void Type(std::string_view text) {
        input.Type(text);
        Frame();
    }

    std::vector<std::string> Errors() const { return capture.Sink().Messages(LogKind::Error); }
};

}  // namespace engine::guitest
