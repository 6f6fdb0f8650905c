// The UI root over the sample application's real templates: layers, camera, start-up, toasts and
// the lock screen, all on the manual clock. The root shows the version screen at start-up, so the
// screen's module is linked as in the application.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "boot/version/VersionView.h"
#include "foundation/event/EventMgr.h"
#include "platform/engine/Engine.h"
#include "platform/ui/AlphaGroup.h"
#include "tests/ui/panel/UiTestEnv.h"
#include "ui/panel/UIPanelName.h"
#include "ui/root/NoticeTipsItem.h"
#include "ui/root/UICommonEvent.h"
#include "ui/root/UIConfig.h"

namespace {

// Every test gets its own engine and resource copy through env, and no root exists until the test
// makes one with MakeRoot or InitRoot. ShowTips and Lock go through EventMgr instead of calling
// the root, so the tests also cover its subscriptions.
class UIRootTest : public ::testing::Test {
protected:
    uitest::UiTestEnv env;

    static void ShowTips(const std::string& text) {
        EventMgr::Dispatch(UICommonEvent::OnShowTips, std::string(text));
    }
    static void Lock(bool isLock) { EventMgr::Dispatch(UICommonEvent::LockScreen, isLock); }

    // Each pointer is dereferenced unchecked, so the list must not hold null.
    static std::size_t ActiveCount(const std::vector<engine::SceneObject*>& objects) {
        std::size_t active = 0;
        for (engine::SceneObject* o : objects) active += o->IsSelfActive() ? 1 : 0;
        return active;
    }
};

TEST_F(UIRootTest, TheLayersAreFoundAtTheirPaths) {
    UIRoot& root = env.MakeRoot();
    EXPECT_EQ(UIRoot::Instance(), &root);
    struct Case {
        UIDepthType type;
        const char* path;
    };
    const Case cases[] = {
        {UIDepthType::Far, UIConfig::FarCanvasName},
        {UIDepthType::Medium, UIConfig::MediumCanvasName},
        {UIDepthType::Near, UIConfig::NearCanvasName},
        {UIDepthType::Pop, UIConfig::PopCanvasName},
        {UIDepthType::Tips, UIConfig::TipsCanvasName},
        {UIDepthType::Guide, UIConfig::GuideCanvasName},
        {UIDepthType::Top, UIConfig::TopCanvasName},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        engine::LayoutRect* layer = root.GetDepthRoot(c.type);
        ASSERT_NE(layer, nullptr);
        EXPECT_EQ(&layer->Owner(), root.Owner().FindChild(c.path));
    }
    // Values that name no layer give null on either side of the range, so a caller must check the
    // result before using it.
    EXPECT_EQ(root.GetDepthRoot(static_cast<UIDepthType>(7)), nullptr);
    EXPECT_EQ(root.GetDepthRoot(static_cast<UIDepthType>(-1)), nullptr);
    ASSERT_NE(root.GetBattleUIRoot(), nullptr);
    EXPECT_EQ(&root.GetBattleUIRoot()->Owner(),
              root.Owner().FindChild(UIConfig::BattleUICanvasName));
    EXPECT_EQ(root.CanvasRoot(), root.Owner().GetComponent<engine::LayoutRect>());
    // The real template yields neither a scaler nor a canvas here, so code using these getters
    // must cope with null.
    EXPECT_EQ(root.UICanvasScaler(), nullptr);
    EXPECT_EQ(root.UICanvas(), nullptr);
    // Kept across scene loads.
    env.Engine().LoadScene("Next");
    EXPECT_EQ(UIRoot::Instance(), &root);
}

TEST_F(UIRootTest, CameraOperationsWriteTheUICamera) {
    UIRoot& root = env.MakeRoot();
    ASSERT_NE(root.UICamera(), nullptr);
    ASSERT_NE(root.CameraData(), nullptr);
    EXPECT_EQ(&root.CameraData()->Owner(), &root.UICamera()->Owner());

    // The render type has to reach both the camera data and the camera itself. Going to Overlay
    // and then back to Base proves a real write, whichever type the template starts with.
    root.SetCameraRenderType(engine::CameraRenderType::Overlay);
    EXPECT_EQ(root.CameraData()->RenderType(), engine::CameraRenderType::Overlay);
    EXPECT_EQ(root.UICamera()->renderType, engine::CameraRenderType::Overlay);
    root.SetCameraRenderType(engine::CameraRenderType::Base);
    EXPECT_EQ(root.UICamera()->renderType, engine::CameraRenderType::Base);
    root.SetDepth(-3);
    EXPECT_EQ(root.UICamera()->depth, -3.0f);
}

// The layer is switched off and on again, and its own flag is read after each call, with no frame
// in between.
TEST_F(UIRootTest, OnSetActiveChangesALayerOnlyWhenItDiffers) {
    UIRoot& root = env.MakeRoot();
    engine::SceneObject& near = root.GetDepthRoot(UIDepthType::Near)->Owner();
    root.OnSetActive(UIDepthType::Near, false);
    EXPECT_FALSE(near.IsSelfActive());
    root.OnSetActive(UIDepthType::Near, true);
    EXPECT_TRUE(near.IsSelfActive());
    root.OnSetActive(static_cast<UIDepthType>(9), false);  // no layer: nothing
    // The count covers everything since the environment was built, so the unknown layer must have
    // been ignored without an error entry.
    EXPECT_EQ(env.Console().Count(engine::LogKind::Error), 0u);
}

TEST_F(UIRootTest, InitRootMakesTheRootOnALaterFrameAndShowsTheVersionScreen) {
    // The plain view has to be in the copy before the root asks for the version screen, so it is
    // written ahead of InitRoot.
    env.WriteTemplate(UIPanelName::VersionView, uitest::PlainViewJson("version"));
    UIRoot::InitRoot();
    // InitRoot only starts the work: the root is still null when it returns and exists after the
    // next frame. Callers must not use Instance() straight away.
    EXPECT_EQ(UIRoot::Instance(), nullptr);
    env.Tick();
    ASSERT_NE(UIRoot::Instance(), nullptr);
    EXPECT_EQ(UIRoot::Instance()->Owner().Name(), "UIRoot");
    // Living in the persistent scene is what lets the root outlast a scene load.
    EXPECT_EQ(UIRoot::Instance()->Owner().GetScene(), &env.Engine().PersistentScene());
    // The version screen is checked one frame after the root appears, and both the view and the
    // panel manager must agree that it is open.
    env.Tick();
    EXPECT_TRUE(VersionView::Instance().IsOpen());
    EXPECT_TRUE(UIMgr::Instance().IsOpen(UIPanelName::VersionView));
}

TEST_F(UIRootTest, AMissingRootTemplateIsAnErrorAndMakesNothing) {
    env.RemoveTemplate("UIRoot");
    UIRoot::InitRoot();
    // A successful start needs one frame to make the root. Three leave room for a repeated
    // attempt, which would show up as a second error below.
    env.Frames(3);
    EXPECT_EQ(UIRoot::Instance(), nullptr);
    const std::vector<std::string> errors = env.Console().Messages(engine::LogKind::Error);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("MainPackageRes/Prefabs/UIRoot"), std::string::npos) << errors[0];
    // Without a root the start-up must stop early, so the version screen is never opened.
    EXPECT_FALSE(VersionView::Instance().IsHasBeenOpened());
}

TEST_F(UIRootTest, TheCommonTemplatesLoadFromTheFirstFrame) {
    UIRoot& root = env.MakeRoot();
    // MakeRoot runs no frame, so this is the state before loading begins: an empty pool and no
    // lock screen.
    EXPECT_TRUE(root.TipsPool().empty());
    EXPECT_EQ(root.LockScreenObject(), nullptr);
    env.LoadCommonTemplates(root);

    const std::vector<engine::SceneObject*> pool = root.TipsPool();
    // LoadCommonTemplates gives up silently after ten frames, so the size is asserted before the
    // pool is used.
    ASSERT_EQ(pool.size(), 10u);
    engine::LayoutRect* tipsLayer = root.GetDepthRoot(UIDepthType::Tips);
    for (engine::SceneObject* tips : pool) {
        EXPECT_EQ(&tips->Parent()->GetTransform(), tipsLayer);
        EXPECT_FALSE(tips->IsSelfActive());
        // Pooled toasts wait hidden at the origin and at full size, the position from which a
        // toast starts to rise.
        EXPECT_EQ(tips->GetTransform().LocalPosition(), engine::Vector3::Zero());
        EXPECT_EQ(tips->GetTransform().LocalScale(), engine::Vector3::One());
    }
    engine::SceneObject* lock = root.LockScreenObject();
    ASSERT_NE(lock, nullptr);
    EXPECT_EQ(&lock->Parent()->GetTransform(), root.GetDepthRoot(UIDepthType::Top));
    EXPECT_FALSE(lock->IsSelfActive());
}

TEST_F(UIRootTest, AToastRisesStaysFadesAndReturnsToThePool) {
    UIRoot& root = env.MakeRoot();
    env.LoadCommonTemplates(root);
    ShowTips("hello");

    // Toasts are handed out in pool order, so with the whole pool idle the first one is taken.
    engine::SceneObject* tips = root.TipsPool().front();
    ASSERT_TRUE(tips->IsSelfActive());
    NoticeTipsItem* item = tips->GetComponent<NoticeTipsItem>();
    ASSERT_NE(item, nullptr);
    ASSERT_NE(item->TipsText(), nullptr);
    EXPECT_EQ(item->TipsText()->Text(), "hello");
    // The toast must be the last child of its layer, although it is the first of ten in the pool.
    EXPECT_EQ(tips->SiblingIndex(), static_cast<int>(tips->Parent()->ChildCount()) - 1);

    // The expected values follow three phases of 0.8 s each: a rise from 0 to 180, a wait at the
    // top until 1.6 s, and a fade that ends at 2.4 s, when the toast is hidden.
    struct Sample {
        int frames;  // 0.1 s each since the toast was shown
        float y;
        float alpha;
        bool active;
    };
    // In-out quadratic: half way up at 0.4 s, half faded at 2.0 s.
    const Sample samples[] = {
        {4, 90.0f, 1.0f, true},   {8, 180.0f, 1.0f, true},  {12, 180.0f, 1.0f, true},
        {16, 180.0f, 1.0f, true}, {20, 180.0f, 0.5f, true}, {24, 180.0f, 0.0f, false},
    };
    // The samples count frames from the start, while Frames runs additional ones, so `at` holds
    // how many have already run. Going from sample 8 to sample 12 therefore runs 4 frames.
    int at = 0;
    for (const Sample& s : samples) {
        env.Frames(s.frames - at);
        at = s.frames;
        SCOPED_TRACE(at);
        EXPECT_NEAR(tips->GetTransform().LocalPosition().y, s.y, 0.01f);
        EXPECT_NEAR(item->AlphaGroup()->Alpha(), s.alpha, 0.01f);
        EXPECT_EQ(tips->IsSelfActive(), s.active);
    }

    // Shown again, it starts from the bottom, fully visible.
    ShowTips("again");
    // The finished toast was left at height 180 with alpha 0, so showing it must reset both at
    // once, before any frame runs.
    EXPECT_TRUE(tips->IsSelfActive());
    EXPECT_EQ(tips->GetTransform().LocalPosition(), engine::Vector3::Zero());
    EXPECT_EQ(item->AlphaGroup()->Alpha(), 1.0f);
    EXPECT_EQ(item->TipsText()->Text(), "again");
}

TEST_F(UIRootTest, AToastHiddenMidwayStopsItsAnimationAndStartsAfreshWhenShownAgain) {
    UIRoot& root = env.MakeRoot();
    env.LoadCommonTemplates(root);
    ShowTips("first");
    engine::SceneObject* tips = root.TipsPool().front();
    env.Frames(10);  // 1.0 s: at the top, waiting
    // Hidden after 1.0 s of its 2.4 s, the first animation still has 1.4 s to go. If it survived,
    // it could hide the toast during the second showing.
    tips->SetActive(false);
    env.Frames(2);
    EXPECT_NEAR(tips->GetTransform().LocalPosition().y, 180.0f, 0.01f);  // frozen, not finished

    ShowTips("second");
    ASSERT_TRUE(tips->IsSelfActive());
    // 1.4 s later the first animation would have ended and hidden the toast; the new one is
    // still rising and fully visible.
    env.Frames(14);
    EXPECT_TRUE(tips->IsSelfActive());
    EXPECT_NEAR(tips->GetComponent<NoticeTipsItem>()->AlphaGroup()->Alpha(), 1.0f, 0.01f);
    // These ten frames bring the second showing to 24, a toast's full 2.4 s, so it ends on its own
    // schedule.
    env.Frames(10);
    EXPECT_FALSE(tips->IsSelfActive());
}

TEST_F(UIRootTest, ElevenToastsGrowThePoolByOneAndLaterOnesReuseInPoolOrder) {
    UIRoot& root = env.MakeRoot();
    env.LoadCommonTemplates(root);
    // All eleven are shown within one frame, so none of the first ten can finish and be reused.
    // The eleventh needs a new object, which is added at the end as index 10.
    for (int i = 0; i < 11; ++i) ShowTips("tip " + std::to_string(i));
    std::vector<engine::SceneObject*> pool = root.TipsPool();
    ASSERT_EQ(pool.size(), 11u);
    EXPECT_EQ(ActiveCount(pool), 11u);
    EXPECT_EQ(pool[10]->GetComponent<NoticeTipsItem>()->TipsText()->Text(), "tip 10");

    env.Frames(24);
    EXPECT_EQ(ActiveCount(root.TipsPool()), 0u);
    ShowTips("reused");
    // The local vector is a copy of the pool, so it is fetched again after the pool may have
    // changed.
    pool = root.TipsPool();
    ASSERT_EQ(pool.size(), 11u);
    // The search for an idle toast starts at the front, so index 0 is reused and not the most
    // recently added one.
    EXPECT_TRUE(pool[0]->IsSelfActive());
    EXPECT_EQ(ActiveCount(pool), 1u);
}

TEST_F(UIRootTest, AToastBeforeThePoolHasLoadedIsMadeAtOnceAndThePoolFollowsIt) {
    UIRoot& root = env.MakeRoot();
    // No frame has run yet, so the toast cannot come from the pool. It is made within the call and
    // becomes the pool's first entry.
    ShowTips("early");
    std::vector<engine::SceneObject*> pool = root.TipsPool();
    ASSERT_EQ(pool.size(), 1u);
    engine::SceneObject* early = pool[0];
    EXPECT_TRUE(early->IsSelfActive());
    EXPECT_EQ(early->GetComponent<NoticeTipsItem>()->TipsText()->Text(), "early");

    env.LoadCommonTemplates(root);
    pool = root.TipsPool();
    // Loading adds its full ten behind the early toast instead of topping the pool up to ten: 1 +
    // 10 = 11.
    ASSERT_EQ(pool.size(), 11u);
    EXPECT_EQ(pool[0], early);
}

TEST_F(UIRootTest, AMissingToastTemplateShowsNothing) {
    env.RemoveTemplate("uiitem_tips");
    UIRoot& root = env.MakeRoot();
    env.Frames(3);
    // Whatever the failed load logged in those frames is dropped, so the single error below
    // belongs to ShowTips alone.
    env.Console().Clear();
    ShowTips("lost");
    EXPECT_TRUE(root.TipsPool().empty());
    const std::vector<std::string> errors = env.Console().Messages(engine::LogKind::Error);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("MainPackageRes/Prefabs/uiitem_tips"), std::string::npos);
}

TEST_F(UIRootTest, LocksNestAndSurplusUnlocksAreAbsorbed) {
    struct Step {
        bool isLock;
        int count;
        bool shown;
    };
    // The count stops at zero. The fifth step unlocks at 0 and stays at 0, so the lock after it
    // gives 1 and shows the screen; a count of -1 would have risen only to 0 and left it hidden.
    const Step steps[] = {
        {true, 1, true},   {true, 2, true}, {false, 1, true},  {false, 0, false},
        {false, 0, false}, {true, 1, true}, {false, 0, false},
    };
    UIRoot& root = env.MakeRoot();
    env.LoadCommonTemplates(root);
    int index = 0;
    for (const Step& s : steps) {
        SCOPED_TRACE(index++);
        Lock(s.isLock);
        EXPECT_EQ(root.LockScreenCount(), s.count);
        EXPECT_EQ(root.LockScreenObject()->IsSelfActive(), s.shown);
    }
}

// One engine at a time: each case brings its own.
TEST(UIRootLockTest, ALockCountedBeforeTheLockScreenLoadedHoldsOnceItHas) {
    // The early events arrive before the first frame, when there is no lock screen to show, so
    // only the count can carry them over to the loaded object.
    struct Case {
        const char* label;
        std::vector<bool> early;
        bool shownAfterLoad;
    };
    // In the third case the unlock at 0 is absorbed and the lock then counts 1, so the screen must
    // come up shown.
    const Case cases[] = {
        {"one lock", {true}, true},
        {"lock and unlock", {true, false}, false},
        {"surplus unlock then lock", {false, true}, true},
        {"nothing", {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Declared inside the loop, so each engine is torn down before the next case builds its
        // own.
        uitest::UiTestEnv local;
        UIRoot& root = local.MakeRoot();
        for (bool isLock : c.early) EventMgr::Dispatch(UICommonEvent::LockScreen, isLock);
        local.LoadCommonTemplates(root);
        ASSERT_NE(root.LockScreenObject(), nullptr);
        EXPECT_EQ(root.LockScreenObject()->IsSelfActive(), c.shownAfterLoad);
    }
}

TEST_F(UIRootTest, AMissingLockScreenStillCounts) {
    env.RemoveTemplate("uiitem_lockScreen");
    UIRoot& root = env.MakeRoot();
    env.Frames(3);
    EXPECT_EQ(root.LockScreenObject(), nullptr);
    // The one error comes from the failed load. It is checked before the first lock, so it says
    // nothing about what locking logs.
    EXPECT_EQ(env.Console().Messages(engine::LogKind::Error).size(), 1u);
    // Counting does not depend on the object: the calls give 1, 2, 1, then 0, and the surplus
    // unlock stays at 0.
    Lock(true);
    Lock(true);
    Lock(false);
    EXPECT_EQ(root.LockScreenCount(), 1);
    Lock(false);
    Lock(false);
    EXPECT_EQ(root.LockScreenCount(), 0);
}

TEST_F(UIRootTest, ADestroyedRootStopsListening) {
    UIRoot& root = env.MakeRoot();
    env.LoadCommonTemplates(root);
    engine::Object::Destroy(root.Owner());
    // The root is looked for only after a frame has run, which gives the destruction time to take
    // effect.
    env.Tick();
    EXPECT_EQ(UIRoot::Instance(), nullptr);
    // Both events are sent with no root alive. A subscription left behind would call into the
    // destroyed object, so the root has to unsubscribe as it goes.
    ShowTips("nobody hears");
    Lock(true);
    env.Tick();
    EXPECT_EQ(env.Console().Count(engine::LogKind::Error), 0u);
    EXPECT_EQ(env.Console().Count(engine::LogKind::Exception), 0u);
}

TEST_F(UIRootTest, ReleaseMainUIClosesAndDestroysEveryView) {
    UIRoot& root = env.MakeRoot();
    // The template is written after the root is made but before ShowUI, the call that needs it.
    // The message box uses the template already in the copy.
    env.WriteTemplate(UIPanelName::VersionView, uitest::PlainViewJson("version"));
    UIMgr::Instance().ShowUI(UIPanelName::VersionView);
    AlterView::Instance().Ok("message");
    env.Tick();
    ASSERT_TRUE(VersionView::Instance().IsOpen());
    ASSERT_TRUE(AlterView::Instance().IsOpen());

    root.ReleaseMainUI();
    // No frame runs after ReleaseMainUI, so closing and destroying must be complete when it
    // returns.
    EXPECT_FALSE(VersionView::Instance().IsHasBeenOpened());
    EXPECT_FALSE(AlterView::Instance().IsHasBeenOpened());
    EXPECT_TRUE(UIMgr::Instance().OpenList().empty());
}

}  // namespace
