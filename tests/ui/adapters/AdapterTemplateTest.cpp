/*
 * Checks that the two adapter components survive being stored in a view template and being copied
 * from a live object, and that malformed values are refused. Template tests go from JSON text
 * through Parse to a view, which is then instantiated and its components read back by type. The
 * types have to be registered before any of this, which the fixture's constructor does. Refusals
 * show up as a null view with a message in the shared problem string.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/engine/SceneObject.h"
#include "platform/engine/TypeRegistry.h"
#include "platform/engine/math/Vector2.h"
#include "platform/resources/Instantiate.h"
#include "platform/resources/ViewTemplate.h"
#include "platform/ui/LayoutRect.h"
#include "platform/ui/Screen.h"
#include "tests/ui/adapters/AdapterFixture.h"
#include "ui/adapters/AdapterTypes.h"
#include "ui/adapters/BackgroundAdapterInMain.h"
#include "ui/adapters/UiAdaptScreenSafeArea.h"

namespace {

using engine::Vector2;

class AdapterTemplateTest : public adapters_test::AdapterFixture {
protected:
    // The base class has already built the engine at this point. EXPECT is used because a fatal
    // ASSERT cannot appear in a constructor.
    AdapterTemplateTest() { EXPECT_TRUE(RegisterAdapterTypes()); }

    // Clears the message first, so that after each call problem speaks of that template alone,
    // even when many are parsed in a loop.
    std::shared_ptr<engine::ViewTemplate> Parse(const std::string& text) {
        problem.clear();
        return engine::ViewTemplate::ParseText("Test", text, problem);
    }

    std::string problem;
};

// One background stores both fields and the other stores none, so stored values and defaults (no
// scaling, 750 by 1334) are checked side by side.
TEST_F(AdapterTemplateTest, ATemplateCarriesBothAdaptersAndTheBackgroundsFields) {
    auto view = Parse(R"({
        "name": "Screen",
        "transform": {"type": "LayoutRect"},
        "components": [{"type": "UiAdaptScreenSafeArea"}],
        "children": [
            {"name": "Scaled", "transform": {"type": "LayoutRect"},
             "components": [{"type": "BackgroundAdapterInMain",
                             "fields": {"IsScale": true, "textureOriginSize": [1080, 1920]}}]},
            {"name": "Plain", "transform": {"type": "LayoutRect"},
             "components": [{"type": "BackgroundAdapterInMain"}]}
        ]})");
    ASSERT_NE(view, nullptr) << problem;
    engine::SceneObject* made = engine::Instantiate(*view);
    ASSERT_NE(made, nullptr);
    EXPECT_NE(made->GetComponent<UiAdaptScreenSafeArea>(), nullptr);

    auto* scaled = made->FindChild("Scaled")->GetComponent<BackgroundAdapterInMain>();
    ASSERT_NE(scaled, nullptr);
    EXPECT_TRUE(scaled->IsScale);
    EXPECT_EQ(scaled->textureOriginSize, Vector2(1080, 1920));

    auto* plain = made->FindChild("Plain")->GetComponent<BackgroundAdapterInMain>();
    ASSERT_NE(plain, nullptr);
    EXPECT_FALSE(plain->IsScale);
    EXPECT_EQ(plain->textureOriginSize, Vector2(750, 1334));

    // The safe-area fit runs from the template like any other.
    engine::Screen::SetResolution(1080, 2400);
    // The area starts at 96 and is 2262 high on a screen 2400 high. The lower anchor is therefore
    // 96 / 2400 = 0.04 and the upper one (96 + 2262) / 2400 = 0.9825, once the frame below has
    // run.
    engine::Screen::SetSafeArea({0, 96, 1080, 2262});
    Frame();
    // The reference cast throws if the template's "transform" entry did not produce a LayoutRect.
    auto& rect = dynamic_cast<engine::LayoutRect&>(made->GetTransform());
    EXPECT_NEAR(rect.AnchorMin().y, 0.04f, 1e-5f);
    EXPECT_NEAR(rect.AnchorMax().y, 0.9825f, 1e-5f);
}

TEST_F(AdapterTemplateTest, ACopyOfALiveBackgroundKeepsItsFields) {
    engine::SceneObject& original = engine::SceneObject::Create("Original");
    original.ReplaceTransform<engine::LayoutRect>();
    auto& bg = original.AddComponent<BackgroundAdapterInMain>();
    // Both values differ from the defaults, so a copy that merely built a fresh component would
    // fail.
    bg.IsScale = true;
    bg.textureOriginSize = {640, 480};
    original.AddComponent<UiAdaptScreenSafeArea>();

    engine::SceneObject* copy = engine::Instantiate(original);
    ASSERT_NE(copy, nullptr);
    auto* copied = copy->GetComponent<BackgroundAdapterInMain>();
    ASSERT_NE(copied, nullptr);
    EXPECT_TRUE(copied->IsScale);
    EXPECT_EQ(copied->textureOriginSize, Vector2(640, 480));
    EXPECT_NE(copy->GetComponent<UiAdaptScreenSafeArea>(), nullptr);
    EXPECT_EQ(capture.Sink().Count(engine::LogKind::Warning), 0u) << "both types are known";
}

// Values are not converted to fit: the number 1 is no boolean, and a size needs two numbers, not
// one or a string.
TEST_F(AdapterTemplateTest, BadFieldValuesAreRefusedWhenTheTemplateLoads) {
    const char* const bad[] = {
        R"({"components": [{"type": "BackgroundAdapterInMain", "fields": {"IsScale": 1}}]})",
        R"({"components": [{"type": "BackgroundAdapterInMain",
                            "fields": {"textureOriginSize": [750]}}]})",
        R"({"components": [{"type": "BackgroundAdapterInMain",
                            "fields": {"textureOriginSize": "750x1334"}}]})",
        // What the adapters work out for themselves is not stored.
        R"({"components": [{"type": "BackgroundAdapterInMain", "fields": {"_scaler": null}}]})",
        R"({"components": [{"type": "UiAdaptScreenSafeArea", "fields": {"curOrientation": 1}}]})",
    };
    for (const char* text : bad) {
        SCOPED_TRACE(text);
        EXPECT_EQ(Parse(text), nullptr);
        // ParseText puts "View template" before the name it is given, so the message tells which
        // template was refused.
        EXPECT_NE(problem.find("View template Test"), std::string::npos) << problem;
    }
}

}  // namespace
