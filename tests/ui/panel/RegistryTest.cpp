// The panel registry: registration texts, show by name with its close-all and save-show rules, the
// close-all filters, group pause-hide, lookups and destruction.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "tests/ui/panel/ProbePanel.h"
#include "tests/ui/panel/UiTestEnv.h"
#include "ui/panel/UIPanelName.h"

namespace {

using paneltest::ProbePanel;
using Journal = std::vector<std::string>;

// Registers three ordinary panels and one film panel, with a template for each. All four share one
// journal, so a test can check the order of hooks across panels as well as within one.
class RegistryTest : public ::testing::Test {
protected:
    RegistryTest() {
        env.MakeRoot();
        for (const char* name : {"p1", "p2", "p3", "film"})
            env.WriteTemplate(name, uitest::PlainViewJson(name));
        mgr().Register("p1", p1);
        mgr().Register("p2", p2);
        mgr().Register("p3", p3);
        mgr().Register("film", film);
        journal.clear();
    }

    static UIMgr& mgr() { return UIMgr::Instance(); }

    // Shows and lets the view load.
    void Show(std::string_view name, bool save = false, bool clearAll = true) {
        // With the defaults a show first closes other panels, so tests that want several ordinary
        // panels open pass false for clearAll.
        mgr().ShowUI(name, save, {}, {}, clearAll);
        env.Tick();
    }
    std::vector<APanelBase*> Listed() const { return UIMgr::Instance().OpenList(); }

    uitest::UiTestEnv env;
    Journal journal;
    // Declared after journal and env, so the panels are destroyed while both still exist.
    ProbePanel p1{"p1", journal};
    ProbePanel p2{"p2", journal};
    ProbePanel p3{"p3", journal};
    ProbePanel film{"film", journal, true};
};

TEST_F(RegistryTest, TheBuiltInPanelsComeFirstAndANameIsTakenOnce) {
    // Without the boot modules linked, the message box is the only built-in panel.
    EXPECT_EQ(mgr().RegisteredNames(),
              (std::vector<std::string>{"uiview_alter", "p1", "p2", "p3", "film"}));
    EXPECT_EQ(mgr().Find(UIPanelName::AlterView), &AlterView::Instance());
    EXPECT_EQ(AlterView::Instance().m_strPanelViewName, "uiview_alter");
    EXPECT_TRUE(AlterView::Instance().isFilm);

    struct Case {
        const char* name;
        const char* expected;
    };
    // The expected text names the type of the rejected panel, the contested name, and then the
    // type of the panel that already holds it.
    const Case cases[] = {
        {"uiview_alter",
         "panel为[paneltest::ProbePanel]注册为uiview_alter失败，uiview_alter已定义为AlterView"},
        {"p1", "panel为[paneltest::ProbePanel]注册为p1失败，p1已定义为paneltest::ProbePanel"},
    };
    ProbePanel intruder("X", journal);
    for (const Case& c : cases) {
        // Cleared per case, so the check sees exactly one error for each refused registration.
        env.Console().Clear();
        mgr().Register(c.name, intruder);
        EXPECT_EQ(env.Console().Messages(engine::LogKind::Error),
                  std::vector<std::string>{c.expected});
        EXPECT_NE(mgr().Find(c.name), &intruder);
    }
    EXPECT_TRUE(journal.empty());  // the intruder was never referred

    env.Console().Clear();
    mgr().Register("", intruder);
    // The cast keeps the call on the raw pointer form of Register. An empty name and a null panel
    // are both dropped without a message.
    mgr().Register("x", static_cast<ProbePanel*>(nullptr));
    EXPECT_EQ(env.Console().Count(), 0u);
    EXPECT_EQ(mgr().Find(""), nullptr);
}

TEST_F(RegistryTest, AnOwnedPanelLivesWithTheRegistry) {
    std::vector<std::string> own;
    auto owned = std::make_shared<ProbePanel>("o", own);
    const std::weak_ptr<ProbePanel> watch = owned;
    // Moved in, so the registry holds the last reference and the weak pointer shows when it lets
    // go.
    mgr().Register("owned", std::move(owned));
    EXPECT_FALSE(watch.expired());
    EXPECT_EQ(own, (std::vector<std::string>{"o.Refer"}));
    // Replacing the registry releases the panels it owns; those registered by reference belong to
    // the fixture and are unaffected.
    UIMgr::ResetInstance();
    EXPECT_TRUE(watch.expired());
}

TEST_F(RegistryTest, UnregisteredNamesDoNothing) {
    mgr().ShowUI("nobody");
    mgr().CloseUI("nobody");
    mgr().Clear("nobody");
    mgr().DestroyUI("nobody");
    mgr().CloseAndDestoryUI("nobody");
    env.Tick();
    EXPECT_EQ(env.Console().Count(), 0u);
    EXPECT_FALSE(mgr().IsOpen(""));
    EXPECT_FALSE(mgr().IsOpen("nobody"));
    EXPECT_EQ(mgr().GetUI("nobody"), nullptr);
    EXPECT_EQ(mgr().GetColliderObj(), nullptr);
}

TEST_F(RegistryTest, ANonFilmShowClosesTheOthersSilentlyAndAFilmShowClosesNothing) {
    // The registry takes the close callback before the open one, the opposite of the panel's own
    // ShowUI.
    mgr().ShowUI("p1", false, p1.Callback("close-p1"));
    env.Tick();
    mgr().ShowUI("p2", false, p2.Callback("close-p2"), {}, false);
    env.Tick();
    p2.StartPauseHide();  // pause-hidden panels survive
    // The default clear-all is on here, yet p1 stays open, because the panel being shown is a
    // film.
    Show("film");
    EXPECT_EQ(Listed(), (std::vector<APanelBase*>{&p1, &p2, &film}));
    EXPECT_TRUE(p1.IsOpen());

    journal.clear();
    // An ordinary show closes p1 alone: p2 is spared because it is pause-hidden, film because it
    // is a film.
    Show("p3");
    EXPECT_EQ(Listed(), (std::vector<APanelBase*>{&p2, &film, &p3}));
    EXPECT_FALSE(p1.IsOpen());
    EXPECT_TRUE(p2.IsOpen());
    EXPECT_TRUE(film.IsOpen());
    // p1 closed without its callback.
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "p1.close-p1"), 0);
    // The silent close skips the close callback but still removes the listeners.
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "p1.RemoveEventListener"), 1);
}

TEST_F(RegistryTest, TheMessageBoxClosesNoOtherPanel) {
    Show("p1");
    AlterView::Instance().Ok("over it");
    env.Tick();
    EXPECT_TRUE(p1.IsOpen());
    // The message box neither closes p1 nor parks it.
    EXPECT_FALSE(p1.m_IsKeepOpen);
    EXPECT_TRUE(AlterView::Instance().IsOpen());
    EXPECT_EQ(Listed(), (std::vector<APanelBase*>{&p1, &AlterView::Instance()}));
}

TEST_F(RegistryTest, RepeatedShowsAndTheirRemovalSteps) {
    // Again without clear-all: listed twice; its own close removes both entries.
    Show("p1");
    // With clear-all off, the list gains a second entry for the same panel.
    Show("p1", false, false);
    EXPECT_EQ(Listed(), (std::vector<APanelBase*>{&p1, &p1}));
    p1.CloseUI();
    EXPECT_TRUE(Listed().empty());

    // Again with the defaults: closed first, silently, then shown with only the new callbacks.
    mgr().ShowUI("p2", false, p2.Callback("old-close"));
    env.Tick();
    journal.clear();
    mgr().ShowUI("p2", false, p2.Callback("new-close"));
    // The close comes first and notes no old-close, so the earlier callback was discarded and
    // cannot run at a later close.
    EXPECT_EQ(journal.front(), "p2.RemoveEventListener");
    EXPECT_TRUE(p2.IsOpen());
    EXPECT_EQ(Listed(), (std::vector<APanelBase*>{&p2}));
    journal.clear();
    // Unlike the close inside a repeated show, closing by name runs the close callback. It also
    // writes a plain console line.
    mgr().CloseUI("p2");
    EXPECT_EQ(journal, (Journal{"p2.new-close", "p2.RemoveEventListener"}));
    EXPECT_EQ(env.Console().Messages(engine::LogKind::Plain),
              std::vector<std::string>{"---->>>CloseUI  uibaseName ***************   p2"});
    EXPECT_TRUE(Listed().empty());
}

TEST_F(RegistryTest, SaveShowParksTheOpenPanelAndItsCloseBringsItBack) {
    Show("p1");
    p1.Trans->SetAnchoredPosition({5.0f, 6.0f});
    // The save flag parks the open p1 instead of closing it, remembering (5, 6) so that closing p2
    // can put it back.
    Show("p2", true);
    EXPECT_EQ(p1.Trans->AnchoredPosition(), engine::Vector2(-10000.0f, 0.0f));
    EXPECT_TRUE(p1.m_IsKeepOpen);
    EXPECT_TRUE(p1.IsOpen());
    EXPECT_EQ(mgr().GetShowAndNoFilmUI(), &p2);

    p2.CloseUI();
    EXPECT_EQ(p1.Trans->AnchoredPosition(), engine::Vector2(5.0f, 6.0f));
    EXPECT_FALSE(p1.m_IsKeepOpen);
    // The save-shown panel stays listed after closing itself.
    EXPECT_EQ(Listed(), (std::vector<APanelBase*>{&p1, &p2}));
    // Get still returns the closed p2, so a result from Get does not mean that the panel is open;
    // IsOpen answers that.
    EXPECT_EQ(mgr().Get("p2"), &p2);
    EXPECT_FALSE(mgr().IsOpen("p2"));
}

TEST_F(RegistryTest, ASaveShowOfTheOnlyOpenPanelParksItself) {
    Show("p1");
    // The panel found open is p1 itself, so the save step parks the very panel being shown.
    Show("p1", true);
    EXPECT_TRUE(p1.m_IsKeepOpen);
    EXPECT_EQ(p1.Trans->AnchoredPosition(), engine::Vector2(-10000.0f, 0.0f));
}

TEST_F(RegistryTest, ACloseAllDropsTheRestoreStepOfASaveShownPanel) {
    Show("p1");
    Show("p2", true);
    // Unlike p2.CloseUI() in the earlier save-show test, this close does not bring p1 back, and it
    // takes p2 off the list.
    mgr().CloseAllUI(false);  // closes p2 (p1 is pause-hidden)
    EXPECT_FALSE(p2.IsOpen());
    EXPECT_TRUE(p1.m_IsKeepOpen);
    EXPECT_EQ(Listed(), (std::vector<APanelBase*>{&p1}));

    // Without an argument, pause-hidden panels are closed too, and the close ends their
    // pause-hide.
    mgr().CloseAllUI();
    EXPECT_FALSE(p1.m_IsKeepOpen);
    EXPECT_FALSE(p1.IsOpen());
    EXPECT_TRUE(Listed().empty());
}

TEST_F(RegistryTest, CloseAllFilters) {
    struct Case {
        const char* label;
        std::function<void(UIMgr&)> close;
        std::vector<std::string> remaining;
    };
    // Starting from p1, p2, p3 and film, passing false closes only p1, since p2 is hidden, p3
    // always open and film a film. Passing true closes just film. No argument, or a null name,
    // spares p3 alone, and naming p1 spares p1 as well. The cast on the null selects the overload
    // that takes a name.
    const std::vector<Case> cases = {
        {"non-film", [](UIMgr& m) { m.CloseAllUI(false); }, {"p2", "p3", "film"}},
        {"film", [](UIMgr& m) { m.CloseAllUI(true); }, {"p1", "p2", "p3"}},
        {"all", [](UIMgr& m) { m.CloseAllUI(); }, {"p3"}},
        {"all but p1", [](UIMgr& m) { m.CloseAllUI("p1"); }, {"p1", "p3"}},
        {"excluding none",
         [](UIMgr& m) { m.CloseAllUI(static_cast<const char*>(nullptr)); },
         {"p3"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Must come before the close-all: a p3 still marked always open would survive it and be
        // listed twice in the next round.
        p3.m_IsAlwaysOpen = false;
        mgr().CloseAllUI();
        // p1 open, p2 pause-hidden, p3 always open, film open.
        for (const char* name : {"p1", "p2", "p3", "film"}) {
            mgr().ShowUI(name, false, {}, {}, false);
            env.Tick();
        }
        p2.StartPauseHide();
        p3.m_IsAlwaysOpen = true;

        c.close(mgr());
        std::vector<std::string> remaining;
        for (APanelBase* p : Listed()) remaining.push_back(p->Name());
        EXPECT_EQ(remaining, c.remaining);
        for (ProbePanel* p : {&p1, &p2, &p3, &film}) {
            // The list and the panels must agree: a panel off the list has to be closed, and a
            // listed one open.
            const bool listed =
                std::find(remaining.begin(), remaining.end(), p->Name()) != remaining.end();
            EXPECT_EQ(p->IsOpen(), listed) << p->Name();
        }
    }
    p3.m_IsAlwaysOpen = false;
}

TEST_F(RegistryTest, GroupPauseHideRecordsOnlyWhatItHid) {
    mgr().SetShowAllOpenUI(false);  // empty list: nothing
    Show("p1");
    Show("p2", false, false);
    Show("film");
    p2.StartPauseHide();  // hidden already: not recorded

    // Hides p1 and records it. The film panel is passed over, and p2, which was hidden separately,
    // must not be brought back by the group show.
    mgr().SetShowAllOpenUI(false);
    EXPECT_EQ(mgr().TempHideList(), (std::vector<APanelBase*>{&p1}));
    EXPECT_TRUE(p1.m_IsKeepOpen);
    EXPECT_FALSE(film.m_IsKeepOpen);
    mgr().SetShowAllOpenUI(true);
    EXPECT_FALSE(p1.m_IsKeepOpen);
    EXPECT_TRUE(p2.m_IsKeepOpen);
    EXPECT_TRUE(mgr().TempHideList().empty());

    // Twice in a row: the second call forgets what the first hid.
    mgr().SetShowAllOpenUI(false);
    // This call finds p1 already hidden and records nothing, so the show that follows has no panel
    // to restore.
    mgr().SetShowAllOpenUI(false);
    mgr().SetShowAllOpenUI(true);
    EXPECT_TRUE(p1.m_IsKeepOpen);
}

TEST_F(RegistryTest, LookupsAndDestruction) {
    // Never loaded: DestroyUI leaves it registered and untouched.
    mgr().DestroyUI("p1");
    EXPECT_EQ(mgr().Find("p1"), &p1);
    // GetUI finds a panel only once its view is loaded, while Find answers for a mere
    // registration.
    EXPECT_EQ(mgr().GetUI("p1"), nullptr);

    Show("p1");
    EXPECT_EQ(mgr().GetUI("p1"), &p1);
    EXPECT_EQ(mgr().Get("p1"), &p1);
    EXPECT_TRUE(mgr().IsOpen("p1"));
    mgr().Clear("p1");
    EXPECT_EQ(journal.back(), "p1.Clear");

    // Close and destroy: still registered, the next show loads a new view.
    mgr().CloseAndDestoryUI("p1");
    EXPECT_FALSE(p1.IsHasBeenOpened());
    EXPECT_EQ(mgr().Get("p1"), nullptr);
    Show("p1");
    // The destroyed view was replaced by a new one, so Init ran a second time.
    EXPECT_EQ(p1.inits, 2);

    mgr().DestroyUI("p1");
    // With a view loaded, DestroyUI removes the registration as well, unlike the first call in
    // this test and unlike CloseAndDestoryUI.
    EXPECT_EQ(mgr().Find("p1"), nullptr);
    EXPECT_FALSE(p1.IsHasBeenOpened());
}

TEST_F(RegistryTest, DestroyAllWalksTheRegistrationsBackwards) {
    Show("p1");
    Show("p2", false, false);
    Show("film");
    journal.clear();
    mgr().DestoryAll();
    // Reverse registration order: film, p2, p1. The panel p3 was never shown, so it leaves no
    // entry.
    EXPECT_EQ(journal, (Journal{"film.RemoveEventListener", "p2.RemoveEventListener",
                                "p1.RemoveEventListener"}));
    // The views are gone but the registrations remain, whereas DestroyUI on a loaded panel drops
    // its name too.
    for (ProbePanel* p : {&p1, &p2, &film}) EXPECT_FALSE(p->IsHasBeenOpened());
    // Without the boot modules linked, the message box is the only built-in panel.
    EXPECT_EQ(mgr().RegisteredNames(),
              (std::vector<std::string>{"uiview_alter", "p1", "p2", "p3", "film"}));
}

}  // namespace
