// The font applier of the UI widgets takes the web build's font from the web-build helper.

#include "boot/webgame/WebGameInitor.h"
#include "foundation/event/EventMgr.h"
#include "platform/engine/Object.h"
#include "platform/resources/Resources.h"
#include "platform/ui/Text.h"
#include "tests/ui/widgets/WidgetFixture.h"
#include "ui/widgets/FontAssignCtrl.h"

// Reaches the private font load, which only the web-build helper itself starts.
struct WebGameInitorTestAccess {
    static void SetLocalFont(WebGameInitor& initor) { initor.SetLocalFont(); }
};

namespace widgets_test {
namespace {

using engine::Font;
using engine::Label;
using engine::Ref;
using engine::SceneObject;

class FontAssignCtrlTest : public WidgetFixture {
protected:
    FontAssignCtrlTest() {
        // Instance is static and outlives a test, and it goes on naming a helper after that helper
        // is destroyed. Clearing it here and again in the destructor keeps tests independent of
        // the order they run in.
        WebGameInitor::Instance.Reset();
        const auto resources = folder.Path() / "app" / "resources";
        // This description and its file lie at the path the helper loads from,
        // WebGameInitor::kDefaultFontName below the resources folder, so LoadedInitor can get a
        // real font.
        testsupport::WriteFile(resources / "MainPackageRes/Font/smallFont.json",
                               R"({"file": "small.ttf", "size": 20})");
        testsupport::WriteFile(resources / "MainPackageRes/Font/small.ttf", "web");
        testsupport::WriteFile(resources / "Fonts/own.json", R"({"file": "own.ttf"})");
        testsupport::WriteFile(resources / "Fonts/own.ttf", "own");
        // Loaded from a different path than the helper's font, so a comparison can tell which of
        // the two a label holds.
        ownFont = engine::Resources::Load<Font>("Fonts/own");
    }
    ~FontAssignCtrlTest() override { WebGameInitor::Instance.Reset(); }

    // A label with its own font and the font applier beside it.
    Label& MakeLabel(const char* name = "Title") {
        SceneObject& o = SceneObject::Create(name);
        Label& label = o.AddComponent<Label>();
        label.SetFont(ownFont);
        // Added last, because the applier acts as soon as it is enabled: if a helper already
        // exists, ownFont has been replaced by the time MakeLabel returns.
        o.AddComponent<FontAssignCtrl>();
        return label;
    }

    // A web-build helper whose font has loaded.
    WebGameInitor& LoadedInitor() {
        WebGameInitor& initor = SceneObject::Create("Web").AddComponent<WebGameInitor>();
        WebGameInitorTestAccess::SetLocalFont(initor);
        // The load completes on a later frame, so without this tick WebFont would still be empty.
        Frame();
        EXPECT_TRUE(initor.WebFont());
        return initor;
    }

    Ref<Font> ownFont;
};

TEST_F(FontAssignCtrlTest, WithoutTheWebHelperTheLabelKeepsItsFont) {
    Label& label = MakeLabel();
    Frame();
    // The applier is alive but Instance is empty, so handling the event must neither change the
    // label nor throw.
    EventMgr::Dispatch(FontAssignCtrl::kWebFontLoaded);
    EXPECT_EQ(label.GetFont(), ownFont);
    EXPECT_TRUE(Lines(engine::LogKind::Exception).empty());
}

TEST_F(FontAssignCtrlTest, EnablingAppliesWhateverTheHelperHolds) {
    struct Case {
        const char* name;
        bool loaded;
    };
    for (const Case& c : {Case{"font loaded", true}, Case{"not loaded yet", false}}) {
        SCOPED_TRACE(c.name);
        WebGameInitor& initor =
            c.loaded ? LoadedInitor() : SceneObject::Create("Web").AddComponent<WebGameInitor>();
        Label& label = MakeLabel();
        // Not loaded: the helper's empty font is what is applied, as it stands.
        EXPECT_EQ(label.GetFont(), initor.WebFont());
        // The comparison above would also hold with two empty fonts, so this pins down which case
        // was really met: a font when loaded, none otherwise, even though the label started with
        // ownFont.
        EXPECT_EQ(static_cast<bool>(label.GetFont()), c.loaded);
        engine::Object::DestroyAtOnce(label.Owner());
        engine::Object::DestroyAtOnce(initor.Owner());
    }
}

TEST_F(FontAssignCtrlTest, LoadedEventAppliesTheFontThatArrivedLater) {
    WebGameInitor& initor = SceneObject::Create("Web").AddComponent<WebGameInitor>();
    Label& label = MakeLabel();
    label.SetFont(ownFont);  // after the applier's enable, so the event is what changes it
    WebGameInitorTestAccess::SetLocalFont(initor);
    Frame();
    ASSERT_TRUE(initor.WebFont());
    EXPECT_EQ(label.GetFont(), ownFont);  // loading sends no event by itself

    EventMgr::Dispatch(FontAssignCtrl::kWebFontLoaded);
    EXPECT_EQ(label.GetFont(), initor.WebFont());
}

TEST_F(FontAssignCtrlTest, ReEnablingAppliesAgain) {
    WebGameInitor& initor = LoadedInitor();
    Label& label = MakeLabel();
    auto* ctrl = label.GetComponent<FontAssignCtrl>();
    ctrl->SetEnabled(false);
    // MakeLabel already left the web font on the label. Putting ownFont back while the applier is
    // disabled means the final check can pass only if enabling applies the font again.
    label.SetFont(ownFont);
    ctrl->SetEnabled(true);
    EXPECT_EQ(label.GetFont(), initor.WebFont());
}

TEST_F(FontAssignCtrlTest, AfterDestroyTheEventReachesNothingOfIt) {
    LoadedInitor();
    Label& label = MakeLabel();
    // Just the applier goes. The label stays alive, so a listener left registered would show up as
    // a changed font.
    engine::Object::DestroyAtOnce(*label.GetComponent<FontAssignCtrl>());
    label.SetFont(ownFont);
    EventMgr::Dispatch(FontAssignCtrl::kWebFontLoaded);
    EXPECT_EQ(label.GetFont(), ownFont);
    EXPECT_TRUE(Lines(engine::LogKind::Exception).empty());
    EXPECT_TRUE(Lines(engine::LogKind::Error).empty());
}

TEST_F(FontAssignCtrlTest, WithoutALabelItDoesNothing) {
    // The helper and its font are present, which leaves the absent label as the one thing the
    // applier has to cope with.
    LoadedInitor();
    SceneObject& o = SceneObject::Create("NoLabel");
    o.AddComponent<FontAssignCtrl>();
    EventMgr::Dispatch(FontAssignCtrl::kWebFontLoaded);
    EXPECT_TRUE(Lines(engine::LogKind::Exception).empty());
}

}  // namespace
}  // namespace widgets_test
