/*
 * Loads one view template from the sample application's folder, instantiates it and runs a single
 * engine tick to check that the result draws the debug overlay. The console capture is created
 * before the engine, so errors logged during start-up and loading also count in the final check.
 */
#include <gtest/gtest.h>

#include "debug_console/DebugComponent.h"
#include "platform/engine/Console.h"
#include "platform/engine/Engine.h"
#include "platform/gui/GuiContext.h"
#include "platform/resources/Instantiate.h"
#include "platform/resources/Resources.h"
#include "platform/resources/ViewTemplate.h"
#include "platform/ui/Screen.h"
#include "tests/support/EngineOptions.h"
#include "tests/support/TempFolder.h"

namespace DebugSystem::testing {
namespace {

TEST(DebugConsoleTemplate, TheSampleTemplateLoadsAndShowsTheOverlay) {
    engine::ScopedConsoleCapture capture;
    testsupport::TempFolder folder;
    engine::EngineOptions options = testsupport::EngineOptionsIn(folder, testsupport::kSteadyClock);
    options.applicationFolder = GC_SAMPLE_APP_DIR;
    engine::Engine engine(options);
    engine::Screen::SetResolution(1920, 1080);

    const auto view = engine::Resources::Load<engine::ViewTemplate>("Debug/DebugConsole");
    ASSERT_TRUE(view);
    engine::SceneObject* object = engine::Instantiate(*view);
    ASSERT_NE(object, nullptr);
    ASSERT_NE(object->GetComponent<DebugComponent>(), nullptr);
    DebugManager* manager = object->GetComponent<DebugManager>();
    ASSERT_NE(manager, nullptr);
    EXPECT_TRUE(manager->isDebug);
    // The checks below look for drawn controls, so a tick has to run first. After this one tick
    // the frame rate label still reads 0.
    engine.Tick(1.0 / 60);
    const engine::GuiContext* gui = engine::GuiContext::Current();
    EXPECT_NE(gui->Find("DEBUGGER"), nullptr);
    EXPECT_NE(gui->Find("FPS: 0"), nullptr);
    EXPECT_TRUE(capture.Sink().Messages(engine::LogKind::Error).empty());
}

}  // namespace
}  // namespace DebugSystem::testing
