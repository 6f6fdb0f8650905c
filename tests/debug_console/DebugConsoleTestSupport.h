/*
 * Puts the debug console on a scene object and drives it as a user would, by pressing controls
 * that the last frame drew. The helpers run a frame after a press, so the next lookup sees its
 * effect. OpenPage opens the full window itself when needed.
 */
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "debug_console/DebugComponent.h"
#include "debug_console/DebugConst.h"
#include "debug_console/DebugManager.h"
#include "tests/platform/gui/GuiTestSupport.h"

namespace DebugSystem::testing {

// The console switched on over a screen of 1920 x 1080 (a GUI scale of 2).
class ConsoleTest : public engine::guitest::GuiTest {
protected:
    ConsoleTest() {
        engine::Screen::SetResolution(1920, 1080);
        holder = &engine::SceneObject::Create("Debugger");
        holder->AddComponent<DebugComponent>();
        manager = holder->GetComponent<DebugManager>();
        // The helpers search the last frame, so one must be drawn before the first press.
        Frame();
    }

    engine::SceneObject* holder = nullptr;
    DebugManager* manager = nullptr;

    void OpenFullWindow() {
        Click(FpsText());
        Frame();
        ASSERT_TRUE(manager->IsExtend);
    }
    void OpenPage(std::string_view tab) {
        if (!manager->IsExtend) OpenFullWindow();
        Click(tab);
        Frame();
    }
    // Presses the toggle of a list entry (a text field may show the same text).
    void ClickEntry(std::string_view text) {
        for (const engine::GuiControl& c : Context().LastFrame())
            if (c.kind == engine::GuiControlKind::Toggle && c.text == text) {
                Click(c);
                Frame();
                // Ends the loop after the first match, since Frame() has just drawn a new last
                // frame.
                return;
            }
        ADD_FAILURE() << "no entry " << text;
    }
    std::string FpsText() const { return "FPS: " + std::to_string(manager->FPS); }
    // Counts toggles whose text contains the part; an empty part counts every toggle.
    int Rows(std::string_view part) {
        int n = 0;
        for (const engine::GuiControl& c : Context().LastFrame())
            n += c.kind == engine::GuiControlKind::Toggle && c.text.find(part) != std::string::npos;
        return n;
    }
};

}  // namespace DebugSystem::testing
