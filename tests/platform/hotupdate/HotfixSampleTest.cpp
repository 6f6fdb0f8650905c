/*
 * Runs the sample module from its bytes to the end of the application. The module is loaded, its
 * template is parsed and instantiated, and the engine is then ticked by hand while the console,
 * the panel and the quit request are checked.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/engine/Application.h"
#include "platform/engine/Console.h"
#include "platform/engine/Engine.h"
#include "platform/hotupdate/CodeLoader.h"
#include "platform/resources/Instantiate.h"
#include "platform/resources/ViewTemplate.h"
#include "tests/platform/hotupdate/ModuleBytes.h"
#include "tests/support/EngineOptions.h"
#include "tests/support/TempFolder.h"
#include "ui/panel/UIMgr.h"

namespace hotupdate {
namespace {

// The sample module as the hand-over runs it: loaded from its bytes, its template instantiated.
TEST(HotfixSampleTest, SaysItRunsShowsItsPanelAndEndsTheApplicationAfterTwoSeconds) {
    engine::ScopedConsoleCapture capture;
    testsupport::TempFolder folder;
    engine::Engine engine(testsupport::EngineOptionsIn(folder, testsupport::kSteadyClock));

    // Loading comes before the template, so that the types the module registers exist when the
    // template is instantiated.
    CodeLoader::LoadModule("HotUpdate.dll", testing::ReadBytes(HOTFIX_SAMPLE_MODULE));
    // The bytes carry no terminating null, so the view made of them below is given their size.
    const auto text = testing::ReadBytes(HOTFIX_SAMPLE_TEMPLATE);
    std::string problem;
    const auto view = engine::ViewTemplate::ParseText(
        "Assets/HotUpdateResources/Prefabs/Entrance/HotfixBoot",
        std::string_view(reinterpret_cast<const char*>(text.data()), text.size()), problem);
    ASSERT_TRUE(view) << problem;
    ASSERT_NE(engine::Instantiate(*view), nullptr);

    // Ten ticks of 0.1 make one second, half the waiting time, so no quit may be requested yet.
    for (int frame = 0; frame < 10; ++frame) engine.Tick(0.1);
    const auto lines = capture.Sink().Messages(engine::LogKind::Plain);
    EXPECT_NE(std::find(lines.begin(), lines.end(), "[HotfixBoot] hot-update code is running"),
              lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), "[HotfixBoot] panel uiview_hotfix is showing"),
              lines.end());
    APanelBase* panel = UIMgr::Instance().Find("uiview_hotfix");
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->IsOpen());
    // The view came with the template, not from the built-in resources.
    EXPECT_TRUE(capture.Sink().Messages(engine::LogKind::Error).empty());
    EXPECT_FALSE(engine::Application::IsQuitRequested());

    // Eleven more ticks bring the total to 2.1 seconds; the extra one keeps rounding in the sum of
    // tenths from leaving it just short of two.
    for (int frame = 0; frame < 11; ++frame) engine.Tick(0.1);
    EXPECT_TRUE(engine::Application::IsQuitRequested());
}

}  // namespace
}  // namespace hotupdate
