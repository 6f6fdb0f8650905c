// What one engine's platform services were left with never reaches the next engine: each engine
// starts with the services' defaults, and so does an engine made after calls that ran while no
// engine existed.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/SingletonResets.h"
#include "platform/physics/Colliders.h"
#include "platform/resources/Resources.h"
#include "platform/runtime/Culture.h"
#include "platform/runtime/JsonDefaults.h"
#include "platform/runtime/PackagedFiles.h"
#include "platform/tweening/TweenManager.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Input.h"
#include "platform/ui/Screen.h"
#include "tests/support/EngineOptions.h"
#include "tests/support/TempFolder.h"

namespace engine {
namespace {

// Registered by the ResourceLoaders case alone, so finding a loader for this type means that
// case's own registration is still in place.
class UnknownAsset : public Object {};

// One row of the table. The test calls `change` and `clean` several times over, so both must be
// repeatable and must not rely on an engine that has already ended.
struct StateCase {
    std::string name;
    std::function<void()> change;  // leaves the service off its defaults
    std::function<bool()> clean;   // whether the service is at its defaults
    bool withoutEngine = true;     // whether the change can be made while no engine runs
};

// GoogleTest prints a failing parameter through this operator. A case then shows as its name, such
// as "Culture", instead of a dump of the struct's bytes.
std::ostream& operator<<(std::ostream& out, const StateCase& c) {
    return out << c.name;
}

// Covers every value that the Screen case changes. The checks are joined with &&, so a single
// value left over from the change is enough to report the service as off its defaults.
bool ScreenAtDefaults() {
    const DisplayMode display = Screen::CurrentDisplayMode();
    return Screen::Width() == 1280 && Screen::Height() == 720 &&
           Screen::SafeArea() == Rect(0, 0, 1280, 720) &&
           Screen::Orientation() == ScreenOrientation::LandscapeLeft && Screen::Dpi() == 96.0f &&
           display.width == 1280 && display.height == 720 && display.refreshRate == 60;
}

class EngineStateTest : public ::testing::TestWithParam<StateCase> {
protected:
    // A fixture member, so the engines made in one test share the folder and it is still there
    // when the last of them is destroyed.
    testsupport::TempFolder folder;
};

// Checks up to three engines in turn. The braces matter: only one engine may exist at a time, so
// each must be destroyed before the next is constructed, and the change in the middle part needs a
// moment with no engine at all.
TEST_P(EngineStateTest, ANewEngineStartsAtTheDefaults) {
    const StateCase& c = GetParam();
    {
        Engine first(testsupport::EngineOptionsIn(folder));
        ASSERT_TRUE(c.clean()) << "a first engine starts at the defaults too";
        c.change();
        ASSERT_FALSE(c.clean()) << "the change must show, or the case proves nothing";
    }
    {
        Engine second(testsupport::EngineOptionsIn(folder));
        EXPECT_TRUE(c.clean()) << "after a change in the engine before";
    }
    // The Colliders and EventSystem cases stop here because SceneObject::Create throws when no
    // engine is running.
    if (!c.withoutEngine) return;
    c.change();
    ASSERT_FALSE(c.clean()) << "a change made while no engine runs holds until one is made";
    // No engine has ended since the last change, so a reset done only at an engine's end would not
    // be enough to pass here. Making an engine has to restore the defaults as well.
    Engine third(testsupport::EngineOptionsIn(folder));
    EXPECT_TRUE(c.clean()) << "after a change made while no engine ran";
}

// The last argument turns each case's name into the test's suffix, so names must be unique and
// hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Services, EngineStateTest,
    ::testing::Values(
        StateCase{"Screen",
                  [] {
                      Screen::SetResolution(300, 200);
                      Screen::SetSafeArea({0, 10, 300, 180});
                      Screen::SetOrientation(ScreenOrientation::Portrait);
                      Screen::SetDpi(320.0f);
                      Screen::SetCurrentDisplayMode({2560, 1440, 144});
                  },
                  ScreenAtDefaults},
        StateCase{"MouseFromTouches", [] { Input::SetSimulateMouseWithTouches(false); },
                  [] { return Input::SimulateMouseWithTouches(); }},
        StateCase{"Culture", [] { Culture::SetCurrent("de-de"); },
                  [] { return Culture::Current().empty(); }},
        StateCase{"JsonDefaults", [] { JsonDefaults::SetWriteDefaultValues(false); },
                  [] { return JsonDefaults::WriteDefaultValues(); }},
        StateCase{"PackagedFiles", [] { PackagedFiles::Open(); },
                  [] { return !PackagedFiles::IsOpen() && PackagedFiles::Root().empty(); }},
        StateCase{"ResourceLoaders",
                  [] {
                      Resources::RegisterLoader(
                          typeid(UnknownAsset),
                          {"UnknownAsset", {".unknown"}, [](const AssetSource&, std::string&) {
                               return std::make_shared<UnknownAsset>();
                           }});
                  },
                  [] {
                      // Looks the loader up by type and by name, since both must forget it. The
                      // Texture check guards the other direction: a reset that emptied the whole
                      // table would drop the default loaders and fail here.
                      return Resources::FindLoader(typeid(UnknownAsset)) == nullptr &&
                             Resources::FindLoader("UnknownAsset") == nullptr &&
                             Resources::FindLoader("Texture") != nullptr;
                  }},
        StateCase{"Colliders", [] { SceneObject::Create("box").AddComponent<BoxCollider>(); },
                  [] { return Collider::Enabled().empty(); }, false},
        StateCase{"EventSystem", [] { SceneObject::Create("events").AddComponent<EventSystem>(); },
                  [] { return EventSystem::Current() == nullptr; }, false},
        StateCase{"TweenDriver", [] { tweening::TweenManager::Current(); },
                  [] { return tweening::TweenManager::Existing() == nullptr; }, false}),
    [](const auto& info) { return info.param.name; });

// Input pressed in one engine and never released is not held in the next, even when the driver
// that pressed it outlives the engine.
TEST(EngineInput, APressLeftHeldInOneEngineIsNotHeldInTheNext) {
    // The folder and the driver are declared outside the inner block, so the driver lives through
    // the end of the first engine and is still there, its touch never lifted, while the second one
    // runs.
    testsupport::TempFolder folder;
    InputDriver driver;
    {
        Engine first(testsupport::EngineOptionsIn(folder));
        driver.MouseMove({40, 50});
        driver.TouchDown(3, {10, 20});
        first.Tick(0.1);
        // Proves that the press and the mouse arrived in the first engine. Without this the zero
        // counts further down would pass even if the driver did nothing.
        ASSERT_EQ(Input::TouchCount(), 1);
        ASSERT_TRUE(Input::MousePresent());
    }
    Engine second(testsupport::EngineOptionsIn(folder));
    second.Tick(0.1);
    EXPECT_EQ(Input::TouchCount(), 0);
    EXPECT_FALSE(Input::ButtonHeld(0));
    EXPECT_FALSE(Input::MousePresent());
    EXPECT_EQ(Input::MousePosition(), Vector3());
}

// Resets run once per engine end, the newest first, so that a singleton registered after another
// it refers to is put back before it.
TEST(EngineEnd, RunsTheSingletonResetsNewestFirst) {
    // Static because the registered callbacks stay registered after the test returns and write
    // here at later engine ends too. Static locals also need no capture in the lambdas.
    static std::vector<int> order;
    // The static initialiser runs once, so repeating the test in the same process does not
    // register the pair again. && evaluates left to right, which fixes the order: 1 is registered
    // before 2.
    static const bool registered = SingletonResets::Add([] { order.push_back(1); }) &&
                                   SingletonResets::Add([] { order.push_back(2); });
    ASSERT_TRUE(registered);
    // Drops entries left by engine ends before this point, for example when the test is repeated
    // in one process.
    order.clear();
    testsupport::TempFolder folder;
    { Engine engine(testsupport::EngineOptionsIn(folder)); }
    EXPECT_EQ(order, (std::vector<int>{2, 1}));
}

}  // namespace
}  // namespace engine
