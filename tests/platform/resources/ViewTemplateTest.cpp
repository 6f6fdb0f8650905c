/*
 * Writes JSON templates into a temporary resources folder, loads them, instantiates them and
 * checks the resulting object trees, console lines and callback log. Loading parses and validates
 * a template: a bad one gives an empty handle and an error line before any scene object exists.
 * Instantiate then builds live objects, and it can still fail when a field value is applied. The
 * tests share the fixture's running engine, its console capture and the process-wide callback log,
 * which the fixture's constructor clears. A file has to be on disk before it is loaded, and
 * expected messages are compared in full, so any change of wording breaks them.
 */
#include <cmath>

#include "tests/platform/resources/ResourcesTestSupport.h"

namespace restest {
namespace {

using TemplateTest = ResourcesTest;

// As it stands this template is refused: the "third" Probe wants a Probe on the object with id
// "title", and that object has no components. References name their object by "ref", an id, or by
// "path", which starts at the template's root and leaves out the root's own name. That is why the
// "third" Probe on Button reaches its own object as "Body/Button".
constexpr const char* kPanel = R"({
  "id": "root", "name": "Panel", "layer": 5, "tag": "UI",
  "transform": {"type": "TestRect", "fields": {"localPosition": [10, 20, 0], "size": [300, 200]}},
  "components": [
    {"type": "Probe", "fields": {
      "count": 3, "speed": 1.5, "flag": true, "label": "根", "offset": [1, 2, 3],
      "tint": [1, 0.5, 0], "mode": 2, "list": [4, 5],
      "target": {"ref": "title"}, "peer": {"path": "Body/Button", "component": "Probe"},
      "anchor": {"path": "Body"}, "icon": "Ui/icon"}}
  ],
  "children": [
    {"id": "title", "name": "Title", "active": false},
    {"name": "Body", "transform": {"fields": {"localScale": [2, 2, 2], "localEulerAngles": [0, 90, 0]}},
     "children": [
       {"name": "Button", "components": [
         {"type": "Probe", "enabled": false, "fields": {"label": "second", "peer": {"ref": "root", "component": "Probe"}}},
         {"type": "Probe", "fields": {"label": "third", "peer": {"ref": "title", "component": "Probe"},
          "anchor": {"path": "Body/Button", "component": "Transform"}}}
       ]}
     ]}
  ]
})";

TEST_F(TemplateTest, BuildsTheTreeWithComponentsFieldsAndReferences) {
    Put("Ui/icon.png", PngHeader(8, 8));
    Put("MainPackageRes/Prefabs/Panel.json", kPanel);
    // The reference to a Probe on "Title" needs one there: the template above names a missing one.
    auto bad = Resources::Load<ViewTemplate>("MainPackageRes/Prefabs/Panel");
    EXPECT_FALSE(bad);
    // One unresolved reference is enough to refuse the whole template. The message gives full
    // places with the root's name in front, "Panel/Title", although paths inside the JSON omit it.
    EXPECT_EQ(Errors(),
              (std::vector<std::string>{
                  "View template MainPackageRes/Prefabs/Panel: field 'peer' of component "
                  "'Probe' on 'Panel/Body/Button': 'Panel/Title' has no component Probe."}));

    std::string fixed = kPanel;
    const std::string inactive = R"("active": false})";
    // The searched text, closing brace included, occurs once in kPanel, on Title. If the spacing
    // there changes, find returns npos and replace throws std::out_of_range, so the two literals
    // must be kept in step.
    fixed.replace(
        fixed.find(inactive), inactive.size(),
        R"("active": false, "components": [{"type": "Probe", "fields": {"label": "t"}}]})");
    Put("MainPackageRes/Prefabs/Fixed.json", fixed);
    auto view = Resources::Load<ViewTemplate>("MainPackageRes/Prefabs/Fixed");
    ASSERT_TRUE(view) << ::testing::PrintToString(Errors());

    const std::size_t before = Roots();
    SceneObject* panel = Instantiate(*view);
    ASSERT_NE(panel, nullptr);
    // The template makes four objects, Panel, Title, Body and Button, but the last three hang
    // below Panel, so the scene gains a single root.
    EXPECT_EQ(Roots(), before + 1);
    EXPECT_EQ(panel->Name(), "Panel");
    EXPECT_EQ(panel->Layer(), 5);
    EXPECT_EQ(panel->Tag(), "UI");
    // The "type" under "transform" replaces the plain Transform with a TestRect. Its field list
    // may mix inherited fields such as localPosition with the added size.
    auto* rect = dynamic_cast<TestRect*>(&panel->GetTransform());
    ASSERT_NE(rect, nullptr);
    EXPECT_EQ(rect->size.x, 300.0f);
    EXPECT_EQ(rect->LocalPosition().y, 20.0f);

    auto* probe = panel->GetComponent<Probe>();
    ASSERT_NE(probe, nullptr);
    EXPECT_EQ(probe->count, 3);
    EXPECT_EQ(probe->speed, 1.5f);
    EXPECT_TRUE(probe->flag);
    EXPECT_EQ(probe->label, "根");
    EXPECT_EQ(probe->offset.z, 3.0f);
    EXPECT_EQ(probe->tint.g, 0.5f);
    // The template gives tint three numbers, [1, 0.5, 0], so alpha has to come out as 1 and not as
    // 0.
    EXPECT_EQ(probe->tint.a, 1.0f);
    // Enum fields are written as their number: 2 is Mode::Fast.
    EXPECT_EQ(probe->mode, Mode::Fast);
    EXPECT_EQ(probe->list, (std::vector<int>{4, 5}));
    SceneObject* title = panel->FindChild("Title");
    SceneObject* button = panel->FindChild("Body/Button");
    ASSERT_NE(title, nullptr);
    ASSERT_NE(button, nullptr);
    EXPECT_FALSE(title->IsSelfActive());
    EXPECT_EQ(probe->target.Get(), title);
    // Button carries two Probes, so a reference by path and component type must settle on the same
    // one that GetComponent returns.
    EXPECT_EQ(probe->peer.Get(), button->GetComponent<Probe>());
    EXPECT_EQ(probe->anchor.Get(), &panel->FindChild("Body")->GetTransform());
    ASSERT_TRUE(probe->icon);
    // An asset reference is not copied for the instance: loading the same path again has to give
    // the very same Sprite object.
    EXPECT_EQ(probe->icon.Get(), Resources::Load<Sprite>("Ui/icon").Get());

    auto buttons = button->GetComponents<Probe>();
    ASSERT_EQ(buttons.size(), 2u);
    // The first Probe on Button is disabled in the template, yet its references are filled in like
    // those of the enabled one.
    EXPECT_FALSE(buttons[0]->Enabled());
    EXPECT_EQ(buttons[0]->peer.Get(), probe);
    EXPECT_EQ(buttons[1]->peer.Get(), title->GetComponent<Probe>());
    EXPECT_EQ(buttons[1]->anchor.Get(), &button->GetTransform());
    const Transform& body = panel->FindChild("Body")->GetTransform();
    EXPECT_EQ(body.LocalScale().x, 2.0f);
    EXPECT_NEAR(body.LocalEulerAngles().y, 90.0f, 1e-3);

    // Two instances are independent copies.
    SceneObject* other = Instantiate(*view);
    ASSERT_NE(other, nullptr);
    // References inside a template must be resolved anew for each instance. If the second copy
    // still pointed at the first copy's Title, this comparison would fail.
    EXPECT_EQ(other->GetComponent<Probe>()->target.Get(), other->FindChild("Title"));
}

// Probe writes its log line from inside OnCreate, so "target=Late" can appear on the first line
// only if Late existed and the reference was already set when Root's callback ran. Setting each
// component's references just before its own callback would not be enough for references that lead
// back up the tree to be told apart, which is why both directions are covered.
TEST_F(TemplateTest, ReferencesAreSetBeforeAnyCreationCallback) {
    // The referring component comes first in the tree, the referred-to objects later.
    Put("V.json", R"({"name": "Root", "components": [
        {"type": "Probe", "fields": {"label": "r", "target": {"ref": "late"}, "peer": {"ref": "late"}}}],
      "children": [{"name": "A", "children": [{"id": "late", "name": "Late",
        "components": [{"type": "Probe", "fields": {"label": "l", "peer": {"path": ""}}}]}]}]})");
    auto view = Resources::Load<ViewTemplate>("V");
    ASSERT_TRUE(view) << ::testing::PrintToString(Errors());
    ASSERT_NE(Instantiate(*view), nullptr);
    // The empty path in Late's peer names the root itself, hence "peer=Root". Callbacks run parent
    // before child, and a component gets OnCreate and OnEnabled together before the next component
    // starts. The log holds owner names, so it does not show which component of Late was bound.
    EXPECT_EQ(CallbackLog(), (std::vector<std::string>{
                                 "OnCreate Root target=Late peer=Late label=r", "OnEnabled Root",
                                 "OnCreate Late target=none peer=Root label=l", "OnEnabled Late"}));
}

// Instantiating an inactive root builds the object and its components but holds back their
// callbacks. The first SetActive(true) then delivers both for the single Probe, OnCreate and
// OnEnabled, which makes the two log entries.
TEST_F(TemplateTest, InactiveRootStaysAsleep) {
    Put("V.json", R"({"name": "Off", "active": false, "components": [{"type": "Probe"}]})");
    auto view = Resources::Load<ViewTemplate>("V");
    ASSERT_TRUE(view);
    SceneObject* off = Instantiate(*view);
    ASSERT_NE(off, nullptr);
    EXPECT_FALSE(off->IsSelfActive());
    EXPECT_TRUE(CallbackLog().empty());
    off->SetActive(true);
    EXPECT_EQ(CallbackLog().size(), 2u);
}

TEST_F(TemplateTest, WorldPlacementKeptOrResetUnderAParent) {
    Put("V.json",
        R"({"name": "V", "transform": {"fields": {"localPosition": [1, 2, 3], "localScale": [2, 2, 2]}}})");
    auto view = Resources::Load<ViewTemplate>("V");
    ASSERT_TRUE(view);
    SceneObject& parent = SceneObject::Create("Parent");
    // The parent is both moved and scaled, and has no rotation, so world and local values differ
    // on x and can be worked out by hand.
    parent.GetTransform().SetLocalPosition({100, 0, 0});
    parent.GetTransform().SetLocalScale({2, 2, 2});

    // With true, the template's placement is read as world placement and survives the parenting.
    // World x stays 1, so local x becomes (1 - 100) / 2 = -49.5, and world scale stays 2 although
    // the parent already scales by 2.
    SceneObject* kept = Instantiate(*view, &parent, true);
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->Parent(), &parent);
    EXPECT_NEAR(kept->GetTransform().Position().x, 1.0f, 1e-4);
    EXPECT_NEAR(kept->GetTransform().WorldScale().x, 2.0f, 1e-4);
    EXPECT_NEAR(kept->GetTransform().LocalPosition().x, -49.5f, 1e-4);

    // With false, the template's values are taken as local to the parent. Local x stays 1, so
    // world x is 100 + 2 * 1 = 102, and the local scale of 2 is left as written.
    SceneObject* local = Instantiate(*view, &parent, false);
    ASSERT_NE(local, nullptr);
    EXPECT_EQ(local->Parent(), &parent);
    EXPECT_NEAR(local->GetTransform().LocalPosition().x, 1.0f, 1e-4);
    EXPECT_NEAR(local->GetTransform().Position().x, 102.0f, 1e-4);
    EXPECT_NEAR(local->GetTransform().LocalScale().x, 2.0f, 1e-4);

    // An explicit position and rotation are world values even when a parent is given. Read as
    // local, y = 6 would end up at 12 under the parent's scale of 2.
    SceneObject* placed =
        Instantiate(*view, Vector3{5, 6, 7}, Quaternion::Euler(0, 90, 0), &parent);
    ASSERT_NE(placed, nullptr);
    EXPECT_NEAR(placed->GetTransform().Position().y, 6.0f, 1e-4);
    EXPECT_NEAR(placed->GetTransform().EulerAngles().y, 90.0f, 1e-3);
}

// One refused template. The label becomes part of the test's name, so it must be unique and hold
// only letters, digits and underscores. The line is the expected error without its leading "View
// template <path>: ".
struct BadTemplate {
    std::string label;
    std::string json;
    std::string line;
};

// ResourcesTest already derives from ::testing::Test, so the parameter comes in through
// WithParamInterface; TestWithParam would add a second Test base.
class BadTemplateTest : public ResourcesTest, public ::testing::WithParamInterface<BadTemplate> {};

// Comparing the whole error list also proves that a bad template yields one line and no follow-up
// errors. The unchanged root count and the empty callback log show that it was refused before
// anything was built.
TEST_P(BadTemplateTest, LoadFailsWithALineNamingResourceAndPlace) {
    Put("MainPackageRes/Prefabs/X.json", GetParam().json);
    const std::size_t before = Roots();
    EXPECT_FALSE(Resources::Load<ViewTemplate>("MainPackageRes/Prefabs/X"));
    EXPECT_EQ(Errors(), (std::vector<std::string>{"View template MainPackageRes/Prefabs/X: " +
                                                  GetParam().line}));
    EXPECT_EQ(Roots(), before);
    EXPECT_TRUE(CallbackLog().empty());
}

// Several cases sit right at an edge. 2147483648.0 is a whole number but one above the largest
// 32-bit int, so it is out of range, while 1.5 is refused as not whole. -1e39 fits a double but
// not a float; 1e400 fits neither and already fails in the JSON parser. List items count from 0,
// so the bad entry in [1, true] is item 1. Quoted values are printed back by nlohmann::json, which
// sorts object keys: "component" comes before "path". The parser's own wording is part of the last
// two messages; the 13 characters of the malformed text put its end at column 14.
INSTANTIATE_TEST_SUITE_P(
    Templates, BadTemplateTest,
    ::testing::Values(
        BadTemplate{
            "UnknownType",
            R"({"name": "X", "children": [{"name": "a", "children": [{"name": "b", "components": [{"type": "Foo"}]}]}]})",
            "component 'Foo' on 'X/a/b' is not a known type."},
        BadTemplate{"UnknownTransformKind", R"({"name": "X", "transform": {"type": "Probe"}})",
                    "transform 'Probe' on 'X' is not a known kind of transform."},
        BadTemplate{
            "TransformAsComponent", R"({"name": "X", "components": [{"type": "TestRect"}]})",
            "component 'TestRect' on 'X' is a kind of transform; it belongs under 'transform'."},
        BadTemplate{
            "WrongFieldType",
            R"({"name": "X", "children": [{"name": "a", "components": [{"type": "Probe", "fields": {"count": "three"}}]}]})",
            "field 'count' of component 'Probe' on 'X/a': expected a whole number, got \"three\"."},
        BadTemplate{"FractionForInt",
                    R"({"name": "X", "components": [{"type": "Probe", "fields": {"count": 1.5}}]})",
                    "field 'count' of component 'Probe' on 'X': expected a whole number, got 1.5."},
        BadTemplate{
            "ShortVector",
            R"({"name": "X", "components": [{"type": "Probe", "fields": {"offset": [1, 2]}}]})",
            "field 'offset' of component 'Probe' on 'X': expected a list of 3 numbers, got [1,2]."},
        BadTemplate{
            "BadListItem",
            R"({"name": "X", "components": [{"type": "Probe", "fields": {"list": [1, true]}}]})",
            "field 'list' of component 'Probe' on 'X': item 1: expected a whole number, got true."},
        BadTemplate{
            "FloatBeyondFloatRange",
            R"({"name": "X", "components": [{"type": "Probe", "fields": {"speed": 1e300}}]})",
            "field 'speed' of component 'Probe' on 'X': the number 1e+300 is out of range."},
        BadTemplate{
            "VectorItemBeyondFloatRange",
            R"({"name": "X", "components": [{"type": "Probe", "fields": {"offset": [0, -1e39, 0]}}]})",
            "field 'offset' of component 'Probe' on 'X': the number -1e+39 is out of range."},
        BadTemplate{
            "IntBeyondRange",
            R"({"name": "X", "components": [{"type": "Probe", "fields": {"count": 3000000000}}]})",
            "field 'count' of component 'Probe' on 'X': the number 3000000000 is out of range."},
        BadTemplate{
            "WholeFloatBeyondIntRange",
            R"({"name": "X", "components": [{"type": "Probe", "fields": {"count": 2147483648.0}}]})",
            "field 'count' of component 'Probe' on 'X': the number 2147483648.0 is out of range."},
        BadTemplate{
            "ComponentNameNotText",
            R"({"name": "X", "components": [{"type": "Probe", "fields": {"peer": {"path": "", "component": 7}}}]})",
            "field 'peer' of component 'Probe' on 'X': \"component\" must be a type name: "
            "{\"component\":7,\"path\":\"\"}."},
        BadTemplate{"TransformField",
                    R"({"name": "X", "transform": {"fields": {"localScale": "big"}}})",
                    "field 'localScale' of transform 'Transform' on 'X': expected a list of 3 "
                    "numbers, got \"big\"."},
        BadTemplate{"UnknownField",
                    R"({"name": "X", "components": [{"type": "Probe", "fields": {"colour": 1}}]})",
                    "component 'Probe' on 'X' has no field 'colour'."},
        BadTemplate{
            "DanglingRef",
            R"({"name": "X", "components": [{"type": "Probe", "fields": {"target": {"ref": "nope"}}}]})",
            "field 'target' of component 'Probe' on 'X': no object has the id \"nope\"."},
        BadTemplate{
            "DanglingPath",
            R"({"name": "X", "components": [{"type": "Probe", "fields": {"target": {"path": "a/b"}}}]})",
            "field 'target' of component 'Probe' on 'X': no object at the path \"a/b\"."},
        BadTemplate{
            "ExternalInFile",
            R"({"name": "X", "components": [{"type": "Probe", "fields": {"target": {"external": 0}}}]})",
            "field 'target' of component 'Probe' on 'X': outside references belong to copies of "
            "live objects only: {\"external\":0}."},
        BadTemplate{
            "AssetPathEscapes",
            R"({"name": "X", "components": [{"type": "Probe", "fields": {"icon": "../x"}}]})",
            "field 'icon' of component 'Probe' on 'X': the resource path \"../x\" is refused: "
            "\"..\" is not allowed."},
        BadTemplate{"DuplicateId", R"({"name": "X", "id": "a", "children": [{"id": "a"}]})",
                    "the id 'a' is used twice."},
        BadTemplate{"UnknownKey", R"({"name": "X", "children": [{"name": "c", "colour": 1}]})",
                    "'X/c' has an unknown key 'colour'."},
        BadTemplate{"ChildrenNotList", R"({"name": "X", "children": {}})",
                    "'children' of 'X' must be a list."},
        BadTemplate{"NotAnObject", R"([1, 2])", "'the root' must be an object."},
        BadTemplate{
            "MalformedJson", R"({"name": "X",)",
            "not valid JSON ([json.exception.parse_error.101] parse error at line 1, column 14: "
            "syntax error while parsing object key - unexpected end of input; expected string "
            "literal)."},
        BadTemplate{
            "NumberBeyondDouble",
            R"({"name": "X", "components": [{"type": "Probe", "fields": {"speed": 1e400}}]})",
            "not valid JSON ([json.exception.out_of_range.406] number overflow parsing "
            "'1e400')."}),
    [](const ::testing::TestParamInfo<BadTemplate>& info) { return info.param.label; });

// Untrusted documents may nest without end; reading them must not run out of stack.
TEST_F(TemplateTest, TemplatesNestedBeyondTheLimitAreRefused) {
    struct Case {
        const char* label;
        std::string json;
    };
    constexpr int kDeep = 100000;
    // Every round opens an object and its "children" list, so the text nests two JSON levels per
    // scene object. "{}" is the innermost child, and the closing loop must run as often as the
    // opening one to keep the JSON well formed.
    std::string children;
    for (int i = 0; i < kDeep; ++i) children += R"({"name": "n", "children": [)";
    children += "{}";
    for (int i = 0; i < kDeep; ++i) children += "]}";
    // Here the scene tree is a single object and the depth sits inside a field value, so a limit
    // that counted child objects alone would miss it.
    std::string value = R"({"name": "X", "components": [{"type": "Probe", "fields": {"list": )";
    value += std::string(kDeep, '[') + std::string(kDeep, ']') + "}}]}";
    const Case cases[] = {{"children", children}, {"field value", value}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        capture.Sink().Clear();
        // Both cases use the same path and the same engine. Messages and resources from the first
        // case are dropped so that the second is judged on its own file and its own single error.
        Resources::UnloadAll();
        Put("MainPackageRes/Prefabs/X.json", c.json);
        const std::size_t before = Roots();
        EXPECT_FALSE(Resources::Load<ViewTemplate>("MainPackageRes/Prefabs/X"));
        EXPECT_EQ(Errors(), (std::vector<std::string>{
                                "View template MainPackageRes/Prefabs/X: it nests deeper than "
                                "512 levels."}));
        EXPECT_EQ(Roots(), before);
    }
    // Nesting within the limit still loads.
    std::string fine;
    // 100 objects with their lists, plus the innermost one, make 201 JSON levels, below the limit
    // of 512.
    for (int i = 0; i < 100; ++i) fine += R"({"name": "n", "children": [)";
    fine += "{}";
    for (int i = 0; i < 100; ++i) fine += "]}";
    Put("Fine.json", fine);
    EXPECT_TRUE(Resources::Load<ViewTemplate>("Fine"));
}

// Picky's setter is registered without a load-time check, so Load accepts -1 and the failure comes
// in the middle of Instantiate. By then the root, its Probe and the child exist, and all of them
// must be removed again.
TEST_F(TemplateTest, FailureWhileBuildingLeavesNothingBehind) {
    // Picky checks its value only when it is applied, i.e. after the objects exist.
    Put("V.json", R"({"name": "V", "components": [{"type": "Probe"}],
      "children": [{"name": "a", "components": [{"type": "Picky", "fields": {"value": -1}}]}]})");
    auto view = Resources::Load<ViewTemplate>("V");
    ASSERT_TRUE(view);
    SceneObject& parent = SceneObject::Create("Parent");
    const std::size_t before = Roots();
    EXPECT_EQ(Instantiate(*view, &parent, false), nullptr);
    EXPECT_EQ(Errors(),
              (std::vector<std::string>{
                  "View template V: field 'value' of component 'Picky' on 'V/a': expected a "
                  "count of at least 0."}));
    EXPECT_EQ(Roots(), before);
    // The half-built tree may be left neither under the given parent nor as a new root of the
    // scene.
    EXPECT_EQ(parent.ChildCount(), 0u);
    // The Probe on the root is valid and comes before the failing component, yet it must not have
    // been called back. Callbacks therefore have to wait until the fields of the whole tree are
    // applied.
    EXPECT_TRUE(CallbackLog().empty());
}

// A well-formed path with no asset behind it is milder than a bad template: the instance is still
// made, the field stays empty, and a warning puts the field's place in front of the resource
// message. A path that tries to leave the folder, such as "../x", is refused at load instead.
TEST_F(TemplateTest, MissingAssetWarnsNamingTheFieldAndLeavesItEmpty) {
    Put("V.json",
        R"({"name": "V", "components": [{"type": "Probe", "fields": {"icon": "Ui/none"}}]})");
    auto view = Resources::Load<ViewTemplate>("V");
    ASSERT_TRUE(view);
    SceneObject* v = Instantiate(*view);
    ASSERT_NE(v, nullptr);
    EXPECT_FALSE(v->GetComponent<Probe>()->icon);
    EXPECT_EQ(Warnings(),
              (std::vector<std::string>{
                  "View template V: field 'icon' of component 'Probe' on 'V': Resources: no "
                  "Sprite at \"Ui/none\" (looked for Ui/none.json, Ui/none.png)."}));
}

TEST_F(TemplateTest, LoadedTemplateAsyncThenInstantiated) {
    Put("MainPackageRes/Prefabs/UIRoot.json",
        R"({"name": "UIRoot", "children": [{"name": "UICanvas", "children": [{"name": "Medium"}]}]})");
    SceneObject* made = nullptr;
    // The callback does not run inside LoadAsync but during a later Tick, so the captured local
    // must still be alive then. An empty handle would leave made null and fail the check after the
    // Tick.
    Resources::LoadAsync<ViewTemplate>("MainPackageRes/Prefabs/UIRoot",
                                       [&](Ref<ViewTemplate> view) {
                                           if (view) made = Instantiate(*view);
                                       });
    EXPECT_EQ(made, nullptr);
    engine.Tick(0.016);
    ASSERT_NE(made, nullptr);
    EXPECT_NE(made->FindChild("UICanvas/Medium"), nullptr);
}

}  // namespace
}  // namespace restest
