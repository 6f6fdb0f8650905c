/*
 * Tests the tap effect: a press moves a named child to the pointer, shows it for the length of its
 * effect and hides it again. The tests build a UI root, which the placing depends on, then one or
 * more effects, and either press through the simulated input or call ShowClick. The length comes
 * from an effect state on the child, fed by a timeline or a looping particle system. Position and
 * visibility are checked separately, because an effect can be moved without being shown.
 */
#include <optional>

#include "foundation/fx/FxState.h"
#include "platform/effects/ParticleEmitter.h"
#include "platform/effects/TimelinePlayer.h"
#include "platform/engine/Object.h"
#include "platform/ui/Camera.h"
#include "platform/ui/RectUtility.h"
#include "tests/ui/widgets/WidgetFixture.h"
#include "ui/root/UIRoot.h"
#include "ui/widgets/ClickEffect.h"

namespace widgets_test {
namespace {

using engine::SceneObject;
using engine::Vector3;

class ClickEffectTest : public WidgetFixture {
protected:
    // The UI root: an overlay canvas over the screen, so screen pixels are world units.
    UIRoot& MakeUiRoot() {
        SceneObject& o = SceneObject::Create("UIRoot");
        o.ReplaceTransform<engine::LayoutRect>();
        o.AddComponent<engine::Canvas>();
        return o.AddComponent<UIRoot>();
    }

    // A tap effect whose child (one level down, to show it is found in depth) plays for
    // `length` seconds by its timeline; none: a child without an effect state.
    ClickEffect& MakeEffect(std::optional<double> length, const char* name = "ClickRoot") {
        SceneObject& host = SceneObject::Create(name);
        host.SetActive(false);  // the tree is complete before anything in it is created
        SceneObject& holder = SceneObject::Create("Holder", &host);
        SceneObject& fx = SceneObject::Create(ClickEffect::kEffectChildName, &holder);
        if (length) {
            auto& timeline = fx.AddComponent<engine::TimelinePlayer>();
            timeline.duration = *length;
            timeline.playOnAwake = false;
            fx.AddComponent<FxState>();
        }
        ClickEffect& effect = host.AddComponent<ClickEffect>();
        host.SetActive(true);
        return effect;
    }

    static SceneObject& Child(ClickEffect& effect) {
        // Looks in the nested layout of MakeEffect first, then for the direct child that the
        // endless case builds. One of the two must exist, as the second result is dereferenced
        // without a check.
        SceneObject* child =
            effect.Owner().FindChild(std::string("Holder/") + ClickEffect::kEffectChildName);
        return child ? *child : *effect.Owner().FindChild(ClickEffect::kEffectChildName);
    }

    // Press and release each get a frame, so both are seen. These frames already count towards the
    // time of the show.
    void Tap(engine::Vector2 at) {
        input.Press(at);
        Frame();
        input.Release();
        Frame();
    }
};

// The limit is strict: 0.5 stays hidden and 0.6 is shown. Zero and the endless -1 stay hidden too.
// The child is moved to the pointer in every case, shown or not.
TEST_F(ClickEffectTest, ShownForItsLengthOnlyWhenLongerThanHalfASecond) {
    struct Case {
        const char* name;
        double length;  // -1: an endless effect
        bool shown;
    };
    const Case cases[] = {
        {"exactly half a second", 0.5, false},
        {"just longer", 0.6, true},
        {"two seconds", 2.0, true},
        {"endless", -1.0, false},
        {"no length", 0.0, false},
    };
    MakeUiRoot();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClickEffect* effect = nullptr;
        if (c.length < 0) {
            // Endless: a looping particle system, whose effect state reports -1.
            SceneObject& host = SceneObject::Create("EndlessRoot");
            host.SetActive(false);
            SceneObject& fx = SceneObject::Create(ClickEffect::kEffectChildName, &host);
            fx.AddComponent<engine::ParticleEmitter>().looping = true;
            fx.AddComponent<FxState>();
            effect = &host.AddComponent<ClickEffect>();
            host.SetActive(true);
            // Confirms the premise: without -1 here, a hidden child would say nothing about
            // endless effects.
            ASSERT_FLOAT_EQ(fx.GetComponent<FxState>()->MaxDuration(), -1.0f);
        } else {
            effect = &MakeEffect(c.length);
        }
        SceneObject& child = Child(*effect);
        EXPECT_FALSE(child.IsSelfActive());  // hidden from creation

        input.Press({100, 200});
        Frame();
        EXPECT_EQ(child.IsSelfActive(), c.shown);
        EXPECT_EQ(child.GetTransform().Position(), (Vector3{100, 200, 0}));
        input.Release();
        if (c.shown) {
            // For a length of 0.6 the child is still there after 0.5 s and gone by 0.7, which
            // brackets the end without relying on an exact frame.
            Frames(c.length - 0.1);
            EXPECT_TRUE(child.IsSelfActive());
            Frames(0.2);
            EXPECT_FALSE(child.IsSelfActive());
        } else {
            Frames(1.0);
            EXPECT_FALSE(child.IsSelfActive());
        }
        // Living effects all answer a press, so this one goes before the next case begins.
        engine::Object::DestroyAtOnce(effect->Owner());
    }
}

TEST_F(ClickEffectTest, SecondTapRestartsTheShowAtTheNewPoint) {
    MakeUiRoot();
    ClickEffect& effect = MakeEffect(0.6);
    SceneObject& child = Child(effect);
    Tap({100, 100});
    Frames(0.3);  // 0.4 s into the first show
    ASSERT_TRUE(child.IsSelfActive());

    // Without a restart the child would vanish 0.6 s into the first show. The check after
    // Frames(0.4) lies beyond 0.8 s, so only the second show can explain a visible child.
    Tap({300, 400});
    EXPECT_EQ(child.GetTransform().Position(), (Vector3{300, 400, 0}));
    Frames(0.4);  // past the end of the first show, inside the second
    EXPECT_TRUE(child.IsSelfActive());
    Frames(0.2);
    EXPECT_FALSE(child.IsSelfActive());
}

TEST_F(ClickEffectTest, EveryEffectReactsAndInstanceIsTheLastMade) {
    MakeUiRoot();
    ClickEffect& first = MakeEffect(1.0, "first");
    EXPECT_EQ(ClickEffect::Instance(), &first);
    // Taking over Instance doesn't silence the first effect: both react to the input on their own.
    ClickEffect& second = MakeEffect(1.0, "second");
    EXPECT_EQ(ClickEffect::Instance(), &second);

    Tap({50, 60});
    for (ClickEffect* e : {&first, &second}) {
        EXPECT_TRUE(Child(*e).IsSelfActive()) << e->Name();
        EXPECT_EQ(Child(*e).GetTransform().Position(), (Vector3{50, 60, 0}));
    }
}

// World units are no longer pixels here, so the result is checked by a round trip back to the
// screen. Any point on the pointer's ray would pass that, and only the local z near 0 ties the
// child to the canvas plane. The pointer far from the centre exposes a wrong scale, which the
// centre alone would hide.
TEST_F(ClickEffectTest, ThroughACameraTheEffectLandsUnderThePointer) {
    SceneObject& o = SceneObject::Create("UIRoot");
    auto& rootRect = o.ReplaceTransform<engine::LayoutRect>();
    SceneObject& camObject = SceneObject::Create("UICamera", &o);
    auto& camera = camObject.AddComponent<engine::Camera>();
    camObject.GetTransform().SetPosition({0, 0, -500});
    auto& canvas = o.AddComponent<engine::Canvas>();
    canvas.renderMode = engine::RenderMode::ScreenSpaceCamera;
    canvas.worldCamera = engine::Ref<engine::Camera>(camera);
    o.AddComponent<UIRoot>();
    ClickEffect& effect = MakeEffect(1.0);
    Frame();

    for (const engine::Vector2 at : {engine::Vector2{640, 360}, engine::Vector2{10, 700}}) {
        effect.ShowClick({at.x, at.y, 0});
        const Vector3 placed = Child(effect).GetTransform().Position();
        const engine::Vector2 back = engine::RectUtility::WorldToScreen(&camera, placed);
        EXPECT_NEAR(back.x, at.x, 0.01);
        EXPECT_NEAR(back.y, at.y, 0.01);
        // On the canvas root's plane.
        const auto local = rootRect.GetTransform().InverseTransformPoint(placed);
        EXPECT_NEAR(local.z, 0.0, 0.01);
    }
}

TEST_F(ClickEffectTest, WithoutItsChildItWritesTheMissAndStaysInert) {
    MakeUiRoot();
    // Leaves only the lines written while this effect is created. It still becomes Instance, yet
    // neither a tap nor a direct call touches the other child or throws.
    capture.Sink().Clear();
    SceneObject& host = SceneObject::Create("Bare");
    SceneObject::Create("SomethingElse", &host);
    ClickEffect& effect = host.AddComponent<ClickEffect>();
    EXPECT_EQ(Lines(engine::LogKind::Error),
              std::vector<std::string>{std::string("查找不到游戏物体，Bare下的") +
                                       ClickEffect::kEffectChildName});
    EXPECT_EQ(ClickEffect::Instance(), &effect);
    Tap({10, 10});
    effect.ShowClick({1, 2, 0});
    Frames(1.0);
    EXPECT_TRUE(host.FindChild("SomethingElse")->IsSelfActive());
    EXPECT_TRUE(Lines(engine::LogKind::Exception).empty());
    // Not kept across loads either: the host stays in the scene it was made in.
    EXPECT_EQ(host.GetScene(), &engine.ActiveScene());
}

// With no state there is no length to hold against the half second, so the child stays hidden
// although the move still happens.
TEST_F(ClickEffectTest, WithoutAnEffectStateTheChildMovesButIsNeverShown) {
    MakeUiRoot();
    ClickEffect& effect = MakeEffect(std::nullopt);
    SceneObject& child = Child(effect);
    Tap({70, 80});
    EXPECT_EQ(child.GetTransform().Position(), (Vector3{70, 80, 0}));
    EXPECT_FALSE(child.IsSelfActive());
}

// Tries both ways in, input and direct call. With no UI root even the move is left out, unlike the
// case of a missing effect state.
TEST_F(ClickEffectTest, BeforeTheUiRootExistsTapsDoNothing) {
    ClickEffect& effect = MakeEffect(1.0);
    SceneObject& child = Child(effect);
    const Vector3 before = child.GetTransform().Position();
    Tap({70, 80});
    effect.ShowClick({5, 6, 0});
    EXPECT_EQ(child.GetTransform().Position(), before);
    EXPECT_FALSE(child.IsSelfActive());
}

TEST_F(ClickEffectTest, LivesAcrossSceneLoads) {
    MakeUiRoot();
    ClickEffect& effect = MakeEffect(1.0);
    // A Ref turns false once its object is destroyed, so it can test survival where a plain
    // reference would dangle.
    engine::Ref<ClickEffect> handle(effect);
    engine.LoadScene("Next");
    Frame();
    ASSERT_TRUE(handle);
    Tap({30, 40});
    EXPECT_TRUE(Child(*handle).IsSelfActive());
}

TEST_F(ClickEffectTest, DestroyedWhileShowingLeavesNothingBehind) {
    MakeUiRoot();
    ClickEffect& effect = MakeEffect(0.6);
    Tap({30, 40});
    engine::Object::Destroy(effect.Owner());
    // Runs past 0.6 s, when the hiding would have been due, so a timer left behind would get its
    // chance to throw.
    Frames(1.0);
    EXPECT_TRUE(Lines(engine::LogKind::Exception).empty());
    EXPECT_EQ(ClickEffect::Instance(), nullptr);
}

}  // namespace
}  // namespace widgets_test
