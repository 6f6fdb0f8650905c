// The panel base: the show life cycle over real view templates, the shared load in flight, close,
// pause-hide and destroy.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/ui/panel/ProbePanel.h"
#include "tests/ui/panel/UiTestEnv.h"

namespace {

using paneltest::ProbePanel;
using Journal = std::vector<std::string>;

class PanelBaseTest : public ::testing::Test {
protected:
    // The template and the root must exist before a show can load and place a view. Registering
    // makes the panel note A.Refer, which the final clear drops so that tests start from an empty
    // journal.
    PanelBaseTest() {
        env.WriteTemplate("test_a", uitest::PlainViewJson("a_template_root"));
        env.MakeRoot();
        UIMgr::Instance().Register("test_a", panel);
        journal.clear();
    }

    // The views bound or left under the Medium layer.
    std::size_t ViewsUnderMedium(std::string_view name) const {
        engine::LayoutRect* medium = UIRoot::Instance()->GetDepthRoot(UIDepthType::Medium);
        std::size_t count = 0;
        for (std::size_t i = 0; i < medium->ChildCount(); ++i)
            if (medium->GetChild(i)->Owner().Name() == name) ++count;
        return count;
    }

    // The order matters: panel keeps a reference to journal, and members are destroyed in reverse,
    // so the panel goes first, then the journal, then the environment.
    uitest::UiTestEnv env;
    Journal journal;
    ProbePanel panel{"A", journal};
};

TEST_F(PanelBaseTest, FirstShowLoadsOnALaterFrameThenRunsTheWholeShowInOrder) {
    // The name passed to the show becomes Name(), but it does not choose the template: the view
    // that arrives is test_a, the name the panel was registered under.
    panel.ShowUI("shown-as", panel.Callback("open1"), panel.Callback("close1"));
    EXPECT_EQ(panel.Name(), "shown-as");
    EXPECT_FALSE(panel.IsHasBeenOpened());
    EXPECT_FALSE(panel.IsOpen());
    EXPECT_TRUE(panel.IsLoading());

    env.Tick();
    ASSERT_TRUE(panel.IsOpen());
    EXPECT_FALSE(panel.IsLoading());
    // Init sees the view bound and runs before the deactivation; the show then activates it.
    EXPECT_EQ(journal,
              (Journal{"A.Init", "A.AddEventListener:open", "A.Refresh", "A.ResetUI", "A.open1"}));
    engine::SceneObject* view = panel.m_viewObj.Get();
    EXPECT_EQ(view->Name(), "test_a");
    EXPECT_EQ(&view->Parent()->GetTransform(),
              UIRoot::Instance()->GetDepthRoot(UIDepthType::Medium));
    EXPECT_EQ(panel.Trans->AnchoredPosition(), engine::Vector2(0.0f, 0.0f));
    // Open callbacks are dropped once they have run, while the close callback stays queued until a
    // close.
    EXPECT_TRUE(panel.OnOpenEvent.Empty());
    EXPECT_EQ(panel.OnCloseEvent.Size(), 1u);
}

TEST_F(PanelBaseTest, ShowWithAViewRunsSynchronouslyAndPutsTheViewLast) {
    // This first show does the loading, so that the second one below finds a view already bound.
    panel.ShowUI("test_a", {}, {});
    env.Tick();
    // Created after the panel's view, so it starts out behind it in the sibling order and the next
    // show has to move the view past it.
    engine::SceneObject& sibling = engine::SceneObject::Create(
        "later", &UIRoot::Instance()->GetDepthRoot(UIDepthType::Medium)->Owner());
    panel.CloseUI();
    journal.clear();

    panel.ShowUI("test_a", panel.Callback("open2"), {});
    // No tick lies between the show and this check: with a view bound, the whole sequence has
    // finished when ShowUI returns. Init is missing from the journal because it ran for this view
    // already.
    EXPECT_TRUE(panel.IsOpen());
    EXPECT_EQ(journal, (Journal{"A.AddEventListener:open", "A.Refresh", "A.ResetUI", "A.open2"}));
    EXPECT_GT(panel.m_viewObj->SiblingIndex(), sibling.SiblingIndex());
    EXPECT_EQ(panel.inits, 1);
}

TEST_F(PanelBaseTest, ShowsDuringOneLoadShareItAndBindOneCopy) {
    panel.ShowUI("test_a", panel.Callback("open1"), {});
    // Called before any tick, while the first load is still in flight.
    panel.ShowUI("test_a", panel.Callback("open2"), {});
    env.Tick();
    // A second tick gives a stray second load the chance to finish and leave another copy, which
    // the count below would catch.
    env.Tick();

    EXPECT_EQ(ViewsUnderMedium("test_a"), 1u);
    EXPECT_EQ(panel.inits, 1);
    ASSERT_TRUE(panel.IsOpen());
    // Both callbacks ran once, in the order added, at the end of the show the load completed.
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "A.open1"), 1);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "A.open2"), 1);
    EXPECT_LT(std::find(journal.begin(), journal.end(), "A.open1"),
              std::find(journal.begin(), journal.end(), "A.open2"));
}

TEST_F(PanelBaseTest, MissingTemplateNamesItsPathAndEveryLaterShowTriesAgain) {
    ProbePanel missing("M", journal);
    UIMgr::Instance().Register("test_missing", missing);
    // No template of this name exists yet, so the load fails during the tick.
    missing.ShowUI("test_missing", missing.Callback("open1"), {});
    env.Tick();

    EXPECT_FALSE(missing.IsHasBeenOpened());
    // The failed load keeps the open callback queued. It runs after the later successful show,
    // which is why the last journal has open1 before open2.
    EXPECT_EQ(missing.OnOpenEvent.Size(), 1u);
    const std::vector<std::string> errors = env.Console().Messages(engine::LogKind::Error);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("MainPackageRes/Prefabs/test_missing"), std::string::npos)
        << errors[0];

    env.WriteTemplate("test_missing", uitest::PlainViewJson("m"));
    missing.ShowUI("test_missing", missing.Callback("open2"), {});
    env.Tick();
    ASSERT_TRUE(missing.IsOpen());
    EXPECT_EQ(journal, (Journal{"M.Refer", "M.Init", "M.AddEventListener:open", "M.Refresh",
                                "M.ResetUI", "M.open1", "M.open2"}));
}

TEST_F(PanelBaseTest, AFailingInitIsLoggedAndTheShowStops) {
    // Thrown from inside the tick that completes the load, so the error has to end up in the
    // console and not escape from Tick.
    panel.onInit = [] { throw std::runtime_error("init broke"); };
    panel.ShowUI("test_a", panel.Callback("open"), {});
    env.Tick();

    const std::vector<std::string> exceptions = env.Console().Messages(engine::LogKind::Exception);
    ASSERT_EQ(exceptions.size(), 1u);
    EXPECT_NE(exceptions[0].find("init broke"), std::string::npos) << exceptions[0];
    // The steps after Init did not run: the open callback still waits.
    EXPECT_EQ(panel.OnOpenEvent.Size(), 1u);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "A.open"), 0);
}

TEST_F(PanelBaseTest, APanelGoneWhileItsViewLoadsIsLeftAlone) {
    auto doomed = std::make_unique<ProbePanel>("D", journal);
    // Registered by raw pointer, so the registry does not keep the panel alive and the reset below
    // really destroys it during the load.
    UIMgr::Instance().Register("test_a2", doomed.get());
    env.WriteTemplate("test_a2", uitest::PlainViewJson("d"));
    doomed->ShowUI("test_a2", doomed->Callback("open"), {});
    doomed.reset();
    // Enough frames for the load to complete if it were still going to bind a view.
    env.Frames(2);

    EXPECT_EQ(ViewsUnderMedium("test_a2"), 0u);
    EXPECT_EQ(journal, (Journal{"D.Refer"}));
    // Destroying the panel also took its entry out of the registry, so no dangling pointer can be
    // looked up.
    EXPECT_EQ(UIMgr::Instance().Find("test_a2"), nullptr);
}

TEST_F(PanelBaseTest, CloseRunsTheCloseCallbacksOnceThenRemovesListeners) {
    // Without a view the close still runs and empties the callbacks.
    panel.OnCloseEvent.Add(panel.Callback("closeNoView"));
    panel.CloseUI();
    // The first close emptied the callback list, so this one adds just another
    // RemoveEventListener.
    panel.CloseUI();
    EXPECT_EQ(journal,
              (Journal{"A.closeNoView", "A.RemoveEventListener", "A.RemoveEventListener"}));

    panel.ShowUI("test_a", {}, panel.Callback("close"));
    env.Tick();
    journal.clear();
    panel.CloseUI();
    EXPECT_FALSE(panel.IsOpen());
    // Closing hides the view but keeps it bound, which is what lets a later show run without
    // loading.
    EXPECT_TRUE(panel.IsHasBeenOpened());
    EXPECT_EQ(journal, (Journal{"A.close", "A.RemoveEventListener"}));
    EXPECT_TRUE(panel.OnCloseEvent.Empty());
}

TEST_F(PanelBaseTest, AFailingCloseCallbackPropagatesAndKeepsTheList) {
    panel.OnCloseEvent.Add([](APanelBase&) { throw std::runtime_error("close broke"); });
    panel.OnCloseEvent.Add(panel.Callback("never"));
    EXPECT_THROW(panel.CloseUI(), std::runtime_error);
    // The list is emptied after the callbacks have run, so a throw leaves both entries in place,
    // including the one that threw.
    EXPECT_EQ(panel.OnCloseEvent.Size(), 2u);
    EXPECT_TRUE(journal.empty());  // neither the later callback nor RemoveEventListener ran
}

TEST_F(PanelBaseTest, PauseHideParksTheViewAndEveryCloseRestoresTheSavedPlace) {
    panel.StartPauseHide();  // no view: only the flag
    EXPECT_TRUE(panel.m_IsKeepOpen);
    panel.EndPauseHide();
    EXPECT_FALSE(panel.m_IsKeepOpen);

    panel.ShowUI("test_a", {}, {});
    env.Tick();
    panel.Trans->SetAnchoredPosition({30.0f, 40.0f});
    // Ending a pause-hide that never started still writes the saved place, so the move to (30, 40)
    // is lost.
    panel.EndPauseHide();  // never hidden: back to the saved place, (0, 0)
    EXPECT_EQ(panel.Trans->AnchoredPosition(), engine::Vector2(0.0f, 0.0f));

    panel.Trans->SetAnchoredPosition({30.0f, 40.0f});
    // Stores the current place in _srcLocalPos, then moves the view to (-10000, 0). It stays
    // active, so IsOpen cannot tell a parked panel from a visible one.
    panel.StartPauseHide();
    EXPECT_EQ(panel.Trans->AnchoredPosition(), engine::Vector2(-10000.0f, 0.0f));
    EXPECT_TRUE(panel.IsOpen());  // parked, still active
    EXPECT_EQ(panel._srcLocalPos, engine::Vector3(30.0f, 40.0f, 0.0f));
    // Closing a parked panel also ends the pause-hide: the view returns to (30, 40) and the flag
    // is cleared.
    panel.CloseUI();
    EXPECT_EQ(panel.Trans->AnchoredPosition(), engine::Vector2(30.0f, 40.0f));
    EXPECT_FALSE(panel.m_IsKeepOpen);
}

TEST_F(PanelBaseTest, DestroyClosesAnOpenPanelFirstAndTheNextShowLoadsAgain) {
    panel.ShowUI("test_a", {}, panel.Callback("close"));
    env.Tick();
    // A copy of the handle that keeps following the first view after Destroy has emptied the
    // panel's own.
    const engine::Ref<engine::SceneObject> first = panel.m_viewObj;
    journal.clear();
    panel.Destroy();
    EXPECT_EQ(journal, (Journal{"A.close", "A.RemoveEventListener"}));
    EXPECT_FALSE(panel.IsHasBeenOpened());
    env.Tick();
    EXPECT_FALSE(first);  // destroyed at the end of the frame

    panel.ShowUI("test_a", {}, panel.Callback("close2"));
    env.Tick();
    EXPECT_TRUE(panel.IsOpen());
    // Init runs once per loaded view, so the replacement view brings the count to 2.
    EXPECT_EQ(panel.inits, 2);

    // Closed: destroyed without running the close callbacks.
    panel.CloseUI();
    // Added after the close, since the close would have run and dropped it. Destroying a closed
    // panel leaves it queued.
    panel.OnCloseEvent.Add(panel.Callback("pending"));
    journal.clear();
    panel.Destroy();
    EXPECT_TRUE(journal.empty());
    EXPECT_EQ(panel.OnCloseEvent.Size(), 1u);
}

TEST_F(PanelBaseTest, IsActiveWritesTheViewsOwnFlagAndAHiddenLayerClosesEveryView) {
    panel.IsActive();
    panel.SetActive(true);  // no view: nothing
    EXPECT_FALSE(panel.IsActive());

    panel.ShowUI("test_a", {}, {});
    env.Tick();
    panel.SetActive(false);
    EXPECT_FALSE(panel.IsActive());
    panel.SetActive(true);
    EXPECT_TRUE(panel.IsActive());

    // IsOpen depends on the whole parent chain, so hiding the layer makes it false while the
    // view's own flag stays true. Showing the layer again needs no call on the panel.
    UIRoot::Instance()->OnSetActive(UIDepthType::Medium, false);
    EXPECT_FALSE(panel.IsOpen());
    EXPECT_TRUE(panel.m_viewObj->IsSelfActive());
    UIRoot::Instance()->OnSetActive(UIDepthType::Medium, true);
    EXPECT_TRUE(panel.IsOpen());
}

TEST_F(PanelBaseTest, TheTypedRefreshHandsItsDatumToTheVirtualOne) {
    // ProbePanel's own Refresh overrides hide the base's typed overload, so the calls go through a
    // base reference.
    APanelBase& base = panel;
    base.Refresh(42);
    base.Refresh(std::string("text"));
    ASSERT_TRUE(panel.lastData.has_value());
    EXPECT_EQ(std::any_cast<std::string>(panel.lastData), "text");

    // The base ignores the datum and resets the UI.
    ProbePanel plain("P", journal);
    journal.clear();
    // The qualified call skips ProbePanel's override and runs the base version; the ResetUI that
    // it calls is still virtual and lands in the journal.
    plain.APanelBase::Refresh(std::any(5));
    EXPECT_EQ(journal, (Journal{"P.ResetUI"}));
}

// The panel outlives both engines here, as the process-wide panels do.
TEST(PanelLoadTest, AnEngineThatStopsDuringALoadLetsTheNextEngineLoadAfresh) {
    Journal journal;
    ProbePanel panel("S", journal);
    {
        uitest::UiTestEnv env;
        env.WriteTemplate("test_s", uitest::PlainViewJson("s"));
        env.MakeRoot();
        UIMgr::Instance().Register("test_s", panel);
        panel.ShowUI("test_s", panel.Callback("open1"), {});
        EXPECT_TRUE(panel.IsLoading());
    }
    // The panel must not stay marked as loading once its engine is gone, or the next show would
    // wait for a load that can never finish.
    EXPECT_FALSE(panel.IsLoading());
    EXPECT_FALSE(panel.IsHasBeenOpened());
    {
        uitest::UiTestEnv env;
        env.WriteTemplate("test_s", uitest::PlainViewJson("s"));
        env.MakeRoot();
        // The second environment needs its own registration, hence the second S.Refer in the
        // journal.
        UIMgr::Instance().Register("test_s", panel);
        panel.ShowUI("test_s", panel.Callback("open2"), {});
        env.Tick();
        EXPECT_TRUE(panel.IsOpen());
        EXPECT_EQ(panel.inits, 1);
    }
    // The callback queued under the first engine survives it: open1 runs with open2 when the
    // second engine completes the load. Init still runs once, because the first load bound no
    // view.
    EXPECT_EQ(journal, (Journal{"S.Refer", "S.Refer", "S.Init", "S.AddEventListener:open",
                                "S.Refresh", "S.ResetUI", "S.open1", "S.open2"}));
}

}  // namespace
