// Groups and their descriptions in view templates and in copies of live trees.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/resources/Instantiate.h"
#include "platform/resources/ViewTemplate.h"
#include "tests/tween/TweenTestFixture.h"
#include "tween/TweenDescriptionTypes.h"
#include "tween/TweenGroup.h"

namespace {

using nlohmann::json;
using testing::HasSubstr;

// Each test starts from a stored template or a live tree, makes objects out of it and reads the
// descriptions back through the group's m_Tweens, casting each entry to its concrete kind.
class TweenStorage : public tweentests::TweenTest {
protected:
    // Registration precedes any parse, because the templates refer to the group by its type name.
    // This runs before each test, so RegisterType has to return true on repeated calls within one
    // process. A failed assertion here keeps the test body from running.
    void SetUp() override { ASSERT_TRUE(TweenGroup::RegisterType()); }

    // Wraps the descriptions in a fixed tree so that their targets have something to resolve to: a
    // Box with a plain transform, and a Panel with a LayoutRect and an Image. References use the
    // ids "box" and "panel", while paths and Find use the names "Box" and "Panel".
    static json Template(json tweens, json groupFields = json::object()) {
        // Set last, so an m_Tweens already in groupFields would be replaced. The value need not be
        // an array: the refusal test passes an object on purpose.
        groupFields["m_Tweens"] = std::move(tweens);
        return json{
            {"name", "Root"},
            {"components", json::array({{{"type", "TweenGroup"}, {"fields", groupFields}}})},
            {"children", json::array({
                             {{"name", "Box"}, {"id", "box"}},
                             {{"name", "Panel"},
                              {"id", "panel"},
                              {"transform", {{"type", "LayoutRect"}}},
                              {"components", json::array({{{"type", "Image"}}})}},
                         })}};
    }

    // Returns null when the template is refused, with the reason left in problem.
    std::shared_ptr<engine::ViewTemplate> Parse(const json& doc, std::string& problem) {
        return engine::ViewTemplate::Parse("View template Test/Group", doc, problem);
    }
};

// ElementsAre compares order and count as well as spelling, so a new kind fails this test until
// its name is added at the right place in the list.
TEST_F(TweenStorage, EveryKindHasAStoredName) {
    const std::vector<std::string> names = TweenDescriptionTypes::Names();
    // The stored names, letter for letter.
    EXPECT_THAT(
        names, testing::ElementsAre(
                   "TweenAlpha", "TweenAnchoredPos", "TweenAnchoredPosX", "TweenAnchoredPosY",
                   "TweenCanvasGroup", "TweenCorlor", "TweenLocalMove", "TweenLocalMoveX",
                   "TweenLocalMoveXY", "TweenLocalMoveXZ", "TweenLocalMoveY", "TweenLocalMoveYZ",
                   "TweenLocalMoveZ", "TweenLocalScale", "TweenLocalScaleX", "TweenLocalScaleXY",
                   "TweenLocalScaleXZ", "TweenLocalScaleY", "TweenLocalScaleYZ", "TweenLocalScaleZ",
                   "TweenMove", "TweenMoveX", "TweenMoveXY", "TweenMoveXZ", "TweenMoveY",
                   "TweenMoveYZ", "TweenMoveZ", "TweenRotation", "TweenRotationX",
                   "TweenRotationXY", "TweenRotationXZ", "TweenRotationY", "TweenRotationYZ",
                   "TweenRotationZ", "TweenShakePosition", "TweenShakeRotation", "TweenShakeScale",
                   "TweenSizeDelta", "TweenSizeDeltaX", "TweenSizeDeltaY"));
    // Goes from name to object and back to the name. NameOf sees just a BaseTween reference, so
    // two names that created the same type could not both pass.
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        std::shared_ptr<BaseTween> d = TweenDescriptionTypes::Create(name);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(TweenDescriptionTypes::NameOf(*d), name);
    }
    // An unknown name gives null, and that lets the template parser report it as an error.
    EXPECT_EQ(TweenDescriptionTypes::Create("TweenColor"), nullptr);  // the stored name is misspelt
    EXPECT_NE(TweenDescriptionTypes::Create("TweenCorlor"), nullptr);
}

// The five entries cover different ways of storing a description: a target by id, an empty slot, a
// component of another object, a target by path, and one with most of its fields left out.
TEST_F(TweenStorage, TemplateBuildsTheGroupWithItsDescriptions) {
    const json doc = Template(
        json::array({
            {{"type", "TweenMoveXZ"},
             {"fields",
              {{"m_Transfrom", {{"ref", "box"}}},
               {"m_From", {1, 4}},
               {"m_To", {5, 3}},
               {"m_Duration", 1},
               {"m_Curve", 1},
               {"m_Id", "move"},
               {"m_Delay", 0.25},
               {"m_IsLoop", false},
               {"m_LoopTime", 2},
               {"m_LoopType", 1},
               {"m_UpdateType", 0},
               {"m_IgnoreTimeScale", false}}}},
            nullptr,
            {{"type", "TweenCorlor"},
             {"fields",
              {{"m_Graphic", {{"ref", "panel"}, {"component", "Image"}}},
               {"m_From", {1, 0, 0, 1}},
               {"m_To", {0, 0, 1}},
               {"m_Curve", 37},
               {"m_CustomCurve",
                json::array({{{"time", 0}, {"value", 0}}, {{"time", 1}, {"value", 1}}})}}}},
            {{"type", "TweenShakeRotation"},
             {"fields",
              {{"m_Transform", {{"path", "Box"}}},
               {"m_Strength", 4},
               {"m_Vibrota", 12},
               {"m_Randomness", 45},
               {"m_FadeOut", false}}}},
            {{"type", "TweenRotationY"},
             {"fields", {{"m_Transfrom", {{"ref", "box"}}}, {"m_RotateMode", 1}}}},
        }),
        {{"m_GroupId", "intro"}, {"m_PlayOnStart", false}, {"m_PlayOnAwake", false}});
    // Automatic play is off in this group, so nothing moves until Play is called near the end of
    // the test.
    std::string problem;
    auto view = Parse(doc, problem);
    ASSERT_NE(view, nullptr) << problem;
    engine::SceneObject* root = engine::Instantiate(*view);
    ASSERT_NE(root, nullptr);
    TweenGroup* group = root->GetComponent<TweenGroup>();
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->m_GroupId, "intro");
    EXPECT_FALSE(group->m_PlayOnStart);
    // The null entry keeps its slot, so the later descriptions stay at the indexes they have in
    // the template.
    ASSERT_EQ(group->m_Tweens.size(), 5u);
    EXPECT_EQ(group->m_Tweens[1], nullptr);

    // Found by name here, while the template refers to it by id; the pointer comparisons below
    // show that both lead to the same transform.
    engine::Transform& box = *root->GetTransform().Find("Box");
    auto* move = dynamic_cast<TweenMoveXZ*>(group->m_Tweens[0].get());
    ASSERT_NE(move, nullptr);
    EXPECT_EQ(move->m_Transfrom.Get(), &box);
    EXPECT_EQ(move->m_From, engine::Vector2(1, 4));
    EXPECT_EQ(move->m_To, engine::Vector2(5, 3));
    EXPECT_EQ(move->m_Id, "move");
    // Enums are stored as whole numbers: 1 is Linear for the curve, and 1 is Yoyo for the loop
    // type below.
    EXPECT_EQ(move->m_Curve, tweening::Ease::Linear);
    // Exact comparison works because 0.25 has an exact float form.
    EXPECT_EQ(move->m_Delay, 0.25f);
    EXPECT_EQ(move->m_LoopTime, 2);
    EXPECT_EQ(move->m_LoopType, tweening::LoopType::Yoyo);
    EXPECT_FALSE(move->m_IgnoreTimeScale);
    EXPECT_EQ(move->m_Duration, 1.0f);

    auto* color = dynamic_cast<TweenCorlor*>(group->m_Tweens[2].get());
    ASSERT_NE(color, nullptr);
    // With a "component" key the reference resolves to that component on the object, not to its
    // transform.
    EXPECT_EQ(color->m_Graphic.Get(),
              root->GetTransform().Find("Panel")->Owner().GetComponent<engine::Image>());
    // Three stored numbers are enough for a color; alpha becomes 1.
    EXPECT_EQ(color->m_To, engine::Color(0, 0, 1, 1));
    ASSERT_TRUE(color->m_CustomCurve.has_value());
    EXPECT_EQ(color->m_CustomCurve->Keys().size(), 2u);
    EXPECT_EQ(color->m_Duration, 0.02f);  // not given: the default

    auto* shake = dynamic_cast<TweenShakeRotation*>(group->m_Tweens[3].get());
    ASSERT_NE(shake, nullptr);
    // This target was stored as the path "Box" and reaches the same transform as the id does.
    EXPECT_EQ(shake->m_Transform.Get(), &box);
    EXPECT_EQ(shake->m_Vibrota, 12);
    EXPECT_FALSE(shake->m_FadeOut);
    auto* rotation = dynamic_cast<TweenRotationY*>(group->m_Tweens[4].get());
    ASSERT_NE(rotation, nullptr);
    EXPECT_EQ(rotation->m_RotateMode, tweening::RotateMode::FastBeyond360);

    // And it plays: (1, 2, 4) to (5, 2, 3) after the delay.
    box.SetPosition({0, 2, 0});
    // The first frame uses up the 0.25 delay and the second runs 1.1 seconds, past the duration of
    // 1. Since m_IsLoop is false, the stored loop count and Yoyo must have no effect: a second
    // pass would already be heading back, with x at 5 - 0.1 * 4 = 4.6. The y of 2 set above must
    // survive, as this kind writes x and z.
    group->Play("move");
    Frames(1, 0.25);
    Frames(1, 1.1);
    EXPECT_TRUE(engine::Vector3::Approximately(box.Position(), {5, 2, 3}, 1e-3f)) << box.Position();
    ExpectQuietConsole();
}

// No group fields are given, so this relies on the group's defaults to start playing without a
// call to Play.
TEST_F(TweenStorage, TemplateWithDefaultsPlaysOnTheFirstFrame) {
    const json doc = Template(json::array({{{"type", "TweenLocalMoveX"},
                                            {"fields",
                                             {{"m_Transfrom", {{"ref", "box"}}},
                                              {"m_To", 10},
                                              {"m_Duration", 1},
                                              {"m_Curve", 1}}}}}));
    std::string problem;
    auto view = Parse(doc, problem);
    ASSERT_NE(view, nullptr) << problem;
    engine::SceneObject* root = engine::Instantiate(*view);
    ASSERT_NE(root, nullptr);
    engine::Transform& box = *root->GetTransform().Find("Box");
    // The zero-length frame lets the group start without spending tween time. Half a second of a
    // one-second linear move from 0 to 10 then gives 5.
    Frames(1, 0.0);
    Frames(1, 0.5);
    EXPECT_NEAR(box.LocalPosition().x, 5.0f, 1e-3f);
}

// Refusal happens at parse time, before any object is made from the template.
TEST_F(TweenStorage, BadDescriptionsAreRefusedWhenTheTemplateLoads) {
    struct BadCase {
        const char* name;
        // Used as the whole value of m_Tweens, so a case can also get the list itself wrong.
        json tweens;
        // A fragment of the expected message, which leaves the wording around it free to change.
        const char* says;
    };
    // Positions in messages count from 0 and include null slots, which is why the "wrong value"
    // case expects item 1. The "unknown field" case depends on exact stored spelling: TweenMove
    // stores its target as m_Transfrom, whereas TweenShakeRotation uses m_Transform.
    const BadCase cases[] = {
        {"not a list", json::object(), "expected a list"},
        {"unknown kind", json::array({{{"type", "TweenColor"}}}),
         "item 0: 'TweenColor' is not a kind of tween description"},
        {"no type", json::array({{{"fields", json::object()}}}), "no \"type\""},
        {"unknown field",
         json::array({{{"type", "TweenMove"}, {"fields", {{"m_Transform", nullptr}}}}}),
         "'TweenMove' has no stored field 'm_Transform'"},
        {"wrong value",
         json::array({nullptr, {{"type", "TweenMove"}, {"fields", {{"m_To", {1, 2}}}}}}),
         "item 1: field 'm_To' of 'TweenMove'"},
        {"ease out of range",
         json::array({{{"type", "TweenAlpha"}, {"fields", {{"m_Curve", 38}}}}}),
         "expected a whole number from 0 to 37"},
        {"loop type out of range",
         json::array({{{"type", "TweenAlpha"}, {"fields", {{"m_LoopType", 3}}}}}), "from 0 to 2"},
        {"dangling target",
         json::array(
             {{{"type", "TweenMove"}, {"fields", {{"m_Transfrom", {{"ref", "nowhere"}}}}}}}),
         "item 0: field 'm_Transfrom'"},
        {"curve key without value",
         json::array({{{"type", "TweenMove"},
                       {"fields", {{"m_CustomCurve", json::array({{{"time", 0}}})}}}}}),
         "'value' is missing"},
        {"extra key", json::array({{{"type", "TweenMove"}, {"field", json::object()}}}),
         "unknown key 'field'"},
    };
    // Checking both the component's field and the specific reason makes sure that a template
    // refused for some unrelated cause does not pass.
    for (const BadCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::string problem;
        EXPECT_EQ(Parse(Template(c.tweens), problem), nullptr);
        EXPECT_THAT(problem, HasSubstr("field 'm_Tweens' of component 'TweenGroup'"));
        EXPECT_THAT(problem, HasSubstr(c.says));
    }
}

// Copies straight from live objects, with no JSON involved. The list mixes two kinds with an empty
// slot, so both the concrete types and the positions have to survive.
TEST_F(TweenStorage, CopyOfALiveTreeKeepsEveryDescriptionAndItsKind) {
    engine::SceneObject& root = engine::SceneObject::Create("Root");
    engine::SceneObject& box = engine::SceneObject::Create("Box", &root);
    TweenGroup& group = root.AddComponent<TweenGroup>();
    group.m_GroupId = "g";
    group.m_PlayOnStart = false;
    auto move = std::make_shared<TweenLocalMoveYZ>();
    // The target lies inside the tree being copied, so the copy has to point at its own Box rather
    // than this one.
    move->m_Transfrom = &box.GetTransform();
    move->m_From = {7, 8};
    move->m_To = {9, 10};
    move->m_Id = "yz";
    move->m_Curve = tweening::Ease::InternalCustom;
    move->m_CustomCurve = tweening::AnimationCurve({{0, 0, 1, 1}, {1, 1, 1, 1}});
    auto size = std::make_shared<TweenSizeDelta>();  // no target
    size->m_To = {3, 4};
    group.m_Tweens = {move, nullptr, size};

    engine::SceneObject* copy = engine::Instantiate(root);
    ASSERT_NE(copy, nullptr);
    TweenGroup* copied = copy->GetComponent<TweenGroup>();
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copied->m_GroupId, "g");
    ASSERT_EQ(copied->m_Tweens.size(), 3u);
    auto* m = dynamic_cast<TweenLocalMoveYZ*>(copied->m_Tweens[0].get());
    ASSERT_NE(m, nullptr);
    EXPECT_NE(copied->m_Tweens[0], group.m_Tweens[0]);  // a copy, not shared
    // Compared with the Box under the copied root; a pointer carried over unchanged would still
    // name the original's.
    EXPECT_EQ(m->m_Transfrom.Get(), copy->GetTransform().Find("Box"));
    EXPECT_EQ(m->m_From, engine::Vector2(7, 8));
    EXPECT_EQ(m->m_To, engine::Vector2(9, 10));
    EXPECT_EQ(m->m_Id, "yz");
    ASSERT_TRUE(m->m_CustomCurve.has_value());
    // Tangents are part of what is copied, not just the time and value of a key.
    EXPECT_EQ(m->m_CustomCurve->Keys()[1].inTangent, 1.0f);
    EXPECT_EQ(copied->m_Tweens[1], nullptr);
    auto* s = dynamic_cast<TweenSizeDelta*>(copied->m_Tweens[2].get());
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->m_To, engine::Vector2(3, 4));
    // An unset target stays unset, and neither it nor the null slot may cause a warning during the
    // copy.
    EXPECT_FALSE(s->m_RectTransform);
    ExpectQuietConsole();
}

}  // namespace
