/*
 * Checks WebGameInitor as a component in a running engine: which object the static Instance names,
 * when screen values are read, and how the font load behaves over frames. Each test makes its own
 * component and ticks the engine where a result is due on a later frame. The font tests start the
 * load through the test access struct, because the component does not start it by itself when it
 * is made.
 */
#include "platform/engine/SceneObject.h"
#include "platform/resources/Instantiate.h"
#include "platform/resources/ViewTemplate.h"
#include "tests/boot/webgame/WebGameFixture.h"

namespace webgame_test {
namespace {

class WebGameInitorTest : public WebGameFixture {
protected:
    WebGameInitor& Make(const char* name = "WebGame") {
        return engine::SceneObject::Create(name).AddComponent<WebGameInitor>();
    }
    // Places a built-in font (a description and its file) at the default font path.
    void ShipFont(const std::string& description) {
        // This folder matches kDefaultFontName, with ".json" added for the description. The
        // description names small.ttf, which is looked up beside it.
        const auto dir = folder.Path() / "app" / "resources" / "MainPackageRes" / "Font";
        testsupport::WriteFile(dir / "smallFont.json", description);
        testsupport::WriteFile(dir / "small.ttf", "not really a font, but files are not decoded");
    }
};

TEST_F(WebGameInitorTest, InstanceIsTheLastMadeAndStaysNamedAfterDestroy) {
    EXPECT_FALSE(WebGameInitor::Instance);
    WebGameInitor& first = Make("first");
    EXPECT_EQ(WebGameInitor::Instance.Get(), &first);
    WebGameInitor& second = Make("second");
    EXPECT_EQ(WebGameInitor::Instance.Get(), &second);

    const auto secondId = second.GetInstanceId();
    engine::Object::Destroy(second.Owner());
    // Destroy is completed by a frame, unlike DestroyAtOnce, so Instance is checked after this
    // tick.
    Frame();
    // Not moved back to the first: it names the destroyed one and reads as missing.
    EXPECT_FALSE(WebGameInitor::Instance);
    // The id of the destroyed component is still held, which tells this state apart from an
    // Instance that was reset.
    EXPECT_EQ(WebGameInitor::Instance.TargetId(), secondId);
}

TEST_F(WebGameInitorTest, ScreenSizeIsWhatTheLastInitSdkSaw) {
    WebGameInitor& initor = Make();
    EXPECT_EQ(initor.GetScreenSize(), std::make_pair(0, 0));

    engine::Screen::SetResolution(750, 1334);
    auto task = initor.InitSDK();
    EXPECT_TRUE(task.IsDone());  // finishes at once
    EXPECT_EQ(initor.GetScreenSize(), std::make_pair(750, 1334));

    engine::Screen::SetResolution(1080, 1920);
    // The size is a copy taken by InitSDK, so it stays at 750 x 1334 after the resolution changes,
    // until InitSDK is called again.
    EXPECT_EQ(initor.GetScreenSize(), std::make_pair(750, 1334));
    auto again = initor.InitSDK();
    EXPECT_TRUE(again.IsDone());
    EXPECT_EQ(initor.GetScreenSize(), std::make_pair(1080, 1920));
}

TEST_F(WebGameInitorTest, SafeAreaIsReadAtEachCall) {
    WebGameInitor& initor = Make();
    engine::Screen::SetResolution(1000, 2000);
    // With no safe area set, the whole screen is returned. The later value shows up without any
    // InitSDK call, unlike the screen size.
    EXPECT_EQ(initor.GetSafeArea(), engine::Rect(0, 0, 1000, 2000));
    engine::Screen::SetSafeArea(engine::Rect(0, 80, 1000, 1850));
    EXPECT_EQ(initor.GetSafeArea(), engine::Rect(0, 80, 1000, 1850));
}

TEST_F(WebGameInitorTest, StringsStartEmpty) {
    WebGameInitor& initor = Make();
    EXPECT_EQ(initor.ClickID(), "");
    EXPECT_EQ(initor.OsType(), "");
    EXPECT_STREQ(WebGameInitor::kDefaultFontName, "MainPackageRes/Font/smallFont");
}

TEST_F(WebGameInitorTest, FontArrivesOnlyWhenTheLoadCompletes) {
    ShipFont(R"({"file": "small.ttf", "size": 24})");
    WebGameInitor& initor = Make();
    Frame();
    EXPECT_FALSE(initor.WebFont());  // nothing loads it by itself

    WebGameInitorTestAccess::SetLocalFont(initor);
    EXPECT_FALSE(initor.WebFont());  // loaded on a later frame
    Frame();
    ASSERT_TRUE(initor.WebFont());
    EXPECT_EQ(initor.WebFont()->Size(), 24);
    EXPECT_EQ(initor.WebFont()->FilePath().filename(), "small.ttf");
}

TEST_F(WebGameInitorTest, FontStaysEmptyWhenTheResourceIsMissingOrMalformed) {
    struct Case {
        const char* name;
        std::optional<std::string> description;
    };
    // The order matters: files written by ShipFont stay in the folder for the rest of the test, so
    // the missing case has to run before the malformed one.
    for (const Case& c : {Case{"missing", std::nullopt}, Case{"malformed", std::string("{]")}}) {
        SCOPED_TRACE(c.name);
        if (c.description) ShipFont(*c.description);
        WebGameInitor& initor = Make();
        WebGameInitorTestAccess::SetLocalFont(initor);
        Frame();
        // A good font arrives after one frame, so the second leaves room for a late result before
        // the font is checked to be still empty.
        Frame();
        EXPECT_FALSE(initor.WebFont());
        engine::Object::Destroy(initor.Owner());
        Frame();
    }
}

TEST_F(WebGameInitorTest, DestroyedBeforeTheFontLoadsIsLeftAlone) {
    ShipFont(R"({"file": "small.ttf"})");
    WebGameInitor& initor = Make();
    WebGameInitorTestAccess::SetLocalFont(initor);
    // Destroyed at once, before any frame, so the load is still pending and completes with its
    // component already gone.
    engine::Object::DestroyAtOnce(initor.Owner());
    Frame();
    Frame();
    EXPECT_TRUE(capture.Sink().Messages(engine::LogKind::Exception).empty());
}

TEST_F(WebGameInitorTest, ATemplateCanCarryIt) {
    std::string problem;
    auto view = engine::ViewTemplate::ParseText(
        "Test", R"({"name": "Web", "components": [{"type": "WebGameInitor"}]})", problem);
    ASSERT_NE(view, nullptr) << problem;
    engine::SceneObject* made = engine::Instantiate(*view);
    ASSERT_NE(made, nullptr);
    // A component created from a template registers itself in Instance just as one added by
    // AddComponent does.
    EXPECT_EQ(WebGameInitor::Instance.Get(), made->GetComponent<WebGameInitor>());
}

}  // namespace
}  // namespace webgame_test
