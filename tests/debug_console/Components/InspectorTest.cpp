/*
 * Drives the component inspectors of the debug console as a user would and checks what reaches the
 * component. A page test gives the fixture's object a component or uses its transform, opens the
 * scene page on it, then presses toggles or types into fields and reads the component's own values
 * back. Controls are found through the last drawn frame, by label and by drawing order, so a frame
 * has to be drawn before the redrawn state can be read. Two tests leave the page aside and call
 * the type table and SetTarget directly.
 */
#include <gtest/gtest.h>

#include <string>
#include <typeindex>

#include "debug_console/Components/DebugComponents.h"
#include "debug_console/Components/InspectorRegistry.h"
#include "debug_console/DebugColors.h"
#include "tests/debug_console/DebugConsoleTestSupport.h"

namespace DebugSystem::testing {
namespace {

using engine::GuiControl;
using engine::GuiControlKind;
using engine::SceneObject;
using engine::Vector2;
using engine::Vector3;

// A kind of box collider of the game's own: no inspector serves it.
class GameBox : public engine::BoxCollider {};

// Copies the value once into a local, so an accessor with a cost or a temporary result is
// evaluated a single time. The do/while(0) makes the three checks one statement, usable after an
// unbraced if.
#define EXPECT_VECTOR3(actual, x_, y_, z_) \
    do {                                   \
        const Vector3 v_ = (actual);       \
        EXPECT_NEAR(v_.x, x_, 1e-4);       \
        EXPECT_NEAR(v_.y, y_, 1e-4);       \
        EXPECT_NEAR(v_.z, z_, 1e-4);       \
    } while (0)

// The scene page with one object of the test's making selected, and the user's hand on the
// selected component's inspector.
class InspectorTest : public ConsoleTest {
protected:
    // Initialised after the ConsoleTest base and before a test body runs, so a body can add
    // components at once. It is only a reference: the fixture does not delete the object.
    SceneObject& object = SceneObject::Create("Inspected");

    // The order matters: the page is opened first, the filter then narrows the object list to this
    // object's name, and a frame is drawn so that the list on screen is the filtered one before
    // its entry is clicked. Tests add the component before calling this.
    void Inspect(std::string_view component) {
        OpenPage(DebugConst::Scene);
        manager->objectFilter = object.Name();
        Frame();
        ClickEntry(object.Name());
        ClickEntry(component);
    }

    // The control drawn right after the row label `label`, or the part-th text field after it.
    const GuiControl& After(std::string_view label, std::size_t part = 0,
                            GuiControlKind kind = GuiControlKind::TextField) {
        // The result refers into this frame's list, so use it before another frame is drawn and
        // copy what must last longer.
        const auto& frame = Context().LastFrame();
        for (std::size_t i = 0; i < frame.size(); ++i) {
            if (frame[i].kind != GuiControlKind::Label || frame[i].text != label) continue;
            // The && lets part count down only on controls of the wanted kind. With part 2 after
            // "Center: " two text fields are passed over and the third, z, is returned. The scan
            // does not stop at the end of the row, so too large a part lands in a later row.
            for (std::size_t k = i + 1; k < frame.size(); ++k)
                if (frame[k].kind == kind && part-- == 0) return frame[k];
        }
        // ADD_FAILURE marks the test failed but goes on, so a static blank control is returned to
        // keep the reference valid.
        ADD_FAILURE() << "no control after \"" << label << "\"";
        static const GuiControl none{};
        return none;
    }

    // The click picks the field, the newline ends the entry and the frame redraws the page with
    // the result. The tests treat the text as the field's whole new content, not as an addition to
    // it.
    void TypeInto(std::string_view label, std::size_t part, std::string_view text) {
        Click(After(label, part));
        Type(text);
        Type("\n");
        Frame();
    }

    // The extra frame lets the next lookup see the state and colours that follow from the click.
    void Press(std::string_view toggle) {
        Click(toggle);
        Frame();
    }
};

TEST_F(InspectorTest, TheRegistryServesEachOfTheEightExactTypesWithItsInspector) {
    struct Entry {
        std::type_index component, inspector;
    };
    const Entry entries[] = {
        {typeid(engine::BoxCollider), typeid(DebugComponentBoxCollider)},
        {typeid(engine::CapsuleCollider), typeid(DebugComponentCapsuleCollider)},
        {typeid(engine::CharacterBody), typeid(DebugComponentCharacterController)},
        {typeid(engine::MeshCollider), typeid(DebugComponentMeshCollider)},
        {typeid(engine::LayoutRect), typeid(DebugComponentRectTransform)},
        {typeid(engine::PhysicsBody), typeid(DebugComponentRigidbody)},
        {typeid(engine::SphereCollider), typeid(DebugComponentSphereCollider)},
        {typeid(engine::Transform), typeid(DebugComponentTransform)},
    };
    // The size check rules out extra entries; together with the lookups below, it pins the table
    // to exactly these eight keys.
    EXPECT_EQ(manager->typeDict.size(), std::size(entries));
    for (const Entry& e : entries) {
        auto found = manager->typeDict.find(e.component);
        ASSERT_NE(found, manager->typeDict.end()) << e.component.name();
        const auto inspector = found->second();
        const auto& made = *inspector;  // typeid of a plain reference: no call inside it
        // For a polymorphic class, typeid of a reference gives the dynamic type, so this compares
        // the concrete inspector the factory made, not its interface.
        EXPECT_EQ(std::type_index(typeid(made)), e.inspector) << e.component.name();
    }

    // A second inspector for a type is refused and the first one stays.
    InspectorTable table;
    // A separate table, so the refused registration below cannot touch the one the manager uses.
    RegisterConsoleInspectors(table);
    EXPECT_FALSE(RegisterInspector(table, DebugAttribute(typeid(engine::BoxCollider)), [] {
        return std::make_unique<DebugComponentSphereCollider>();
    }));
    EXPECT_EQ(Errors().size(), 1u);
    const auto kept = table.at(typeid(engine::BoxCollider))();
    const auto& keptInspector = *kept;
    EXPECT_EQ(std::type_index(typeid(keptInspector)),
              std::type_index(typeid(DebugComponentBoxCollider)));
}

// SetTarget checks by kind, so a derived box passes and a sphere throws; the registry lookup, by
// contrast, goes by exact type. Null is accepted as a target.
TEST_F(InspectorTest, AnInspectorTakesOnlyItsOwnKindOfComponent) {
    DebugComponentBoxCollider inspector;
    Interface::IDebugComponent& i = inspector;
    auto& sphere = object.AddComponent<engine::SphereCollider>();
    EXPECT_THROW(i.SetTarget(&sphere), engine::InvalidCastError);
    EXPECT_NO_THROW(i.SetTarget(&object.AddComponent<GameBox>())) << "a kind of box is a box";
    EXPECT_NO_THROW(i.SetTarget(nullptr));
}

// GameBox derives from BoxCollider, yet the exact-type lookup finds nothing for it, so the notice
// is drawn instead of the box rows.
TEST_F(InspectorTest, AComponentWithoutItsOwnInspectorShowsNoDebugGui) {
    object.AddComponent<GameBox>();
    Inspect("GameBox");
    EXPECT_NE(Context().Find("No Debug GUI!"), nullptr);
    EXPECT_EQ(Context().Find("Size: "), nullptr);
}

TEST_F(InspectorTest, TheBoxColliderInspectorEditsFlagsCentreAndSize) {
    auto& box = object.AddComponent<engine::BoxCollider>();
    box.center = {1.234f, 0.456f, 0.0f};
    Inspect("BoxCollider");
    // Copied by value, since the control it comes from belongs to a frame that the presses below
    // replace.
    const engine::Color lit = Control("Center: ").color;

    Press("IsTrigger");
    EXPECT_TRUE(box.isTrigger);
    Press("IsEnabled");
    EXPECT_FALSE(box.Component::Enabled());
    EXPECT_FLOAT_EQ(Control("Center: ").color.r, lit.r * DebugColors::Grey.r)
        << "a disabled collider's rows are grey";
    Press("IsEnabled");
    EXPECT_TRUE(box.Component::Enabled());
    EXPECT_FLOAT_EQ(Control("Size: ").color.r, lit.r);

    EXPECT_VECTOR3(box.center, 1.234f, 0.456f, 0.0f);  // shown, not changed
    // Typing one part writes the whole vector back from the two-decimal texts: x goes from 1.234
    // to 1.23 and y from 0.456 to 0.46, although only z was typed.
    TypeInto("Center: ", 2, "3");
    EXPECT_VECTOR3(box.center, 1.23f, 0.46f, 3.0f);
    // Text that is not a number leaves the old value of 1, while the comma in "2,000" below is
    // read as a thousands separator.
    TypeInto("Size: ", 1, "abc");
    EXPECT_VECTOR3(box.size, 1.0f, 1.0f, 1.0f);
    TypeInto("Size: ", 1, "2,000");
    EXPECT_VECTOR3(box.size, 1.0f, 2000.0f, 1.0f);
    EXPECT_TRUE(Errors().empty());
}

TEST_F(InspectorTest, TheCapsuleInspectorEditsItsShapeAndRefusesAFractionalDirection) {
    auto& capsule = object.AddComponent<engine::CapsuleCollider>();
    Inspect("CapsuleCollider");
    EXPECT_EQ(After("Direction: ").text, "1");
    // Direction is a whole number, so "1.5" is refused outright rather than cut to 1 or rounded to
    // 2; the following "2" shows that the field still takes input.
    TypeInto("Direction: ", 0, "1.5");
    EXPECT_EQ(capsule.direction, 1);
    TypeInto("Direction: ", 0, "2");
    EXPECT_EQ(capsule.direction, 2);
    TypeInto("Height: ", 0, "3.5");
    EXPECT_FLOAT_EQ(capsule.height, 3.5f);
    // "nan" is not taken as a number here, and the radius keeps its 0.5.
    TypeInto("Radius: ", 0, "nan");
    EXPECT_FLOAT_EQ(capsule.radius, 0.5f);
    TypeInto("Center: ", 0, "-1");
    EXPECT_VECTOR3(capsule.center, -1.0f, 0.0f, 0.0f);
    Press("IsTrigger");
    EXPECT_TRUE(capsule.isTrigger);
}

TEST_F(InspectorTest, TheCharacterInspectorEditsItsCapsuleAndShowsGroundAndVelocity) {
    auto& body = object.AddComponent<engine::CharacterBody>();
    Inspect("CharacterBody");
    EXPECT_NE(Context().Find("IsGround: False"), nullptr);
    EXPECT_NE(Context().Find("Velocity: (0.00, 0.00, 0.00)"), nullptr);
    // Set on the component behind the page's back; the rows pick it up at the next frame, with
    // -2.346 rounded to -2.35.
    body.grounded = true;
    body.velocity = {1.0f, -2.346f, 0.5f};
    Frame();
    EXPECT_NE(Context().Find("IsGround: True"), nullptr);
    EXPECT_NE(Context().Find("Velocity: (1.00, -2.35, 0.50)"), nullptr);

    TypeInto("Height: ", 0, "1.8");
    EXPECT_FLOAT_EQ(body.height, 1.8f);
    TypeInto("Radius: ", 0, "0.3");
    EXPECT_FLOAT_EQ(body.radius, 0.3f);
    TypeInto("Center: ", 1, "0.9");
    EXPECT_VECTOR3(body.center, 0.0f, 0.9f, 0.0f);
    Press("IsEnabled");
    EXPECT_FALSE(body.Component::Enabled());
    EXPECT_FLOAT_EQ(Control("IsGround: True").color.g, Control("Height: ").color.g)
        << "the read-only rows share the tint";
}

TEST_F(InspectorTest, TheMeshColliderInspectorSwitchesEnabledAndConvex) {
    auto& mesh = object.AddComponent<engine::MeshCollider>();
    Inspect("MeshCollider");
    EXPECT_EQ(Context().Find("IsTrigger"), nullptr);
    Press("Convex");
    EXPECT_TRUE(mesh.convex);
    Press("IsEnabled");
    EXPECT_FALSE(mesh.Component::Enabled());
    EXPECT_FALSE(Control("IsEnabled").on);
}

// A single number differs from a vector part: the field shows 1.23, but the exact 1.234 survives
// redrawing until something is typed.
TEST_F(InspectorTest, TheSphereInspectorKeepsAnUnroundedRadiusUntilItIsTyped) {
    auto& sphere = object.AddComponent<engine::SphereCollider>();
    sphere.radius = 1.234f;
    Inspect("SphereCollider");
    EXPECT_EQ(After("Radius: ").text, "1.23");
    for (int i = 0; i < 3; ++i) Frame();
    EXPECT_FLOAT_EQ(sphere.radius, 1.234f) << "written back every pass, unrounded";
    TypeInto("Radius: ", 0, "2.25");
    EXPECT_FLOAT_EQ(sphere.radius, 2.25f);
    TypeInto("Center: ", 1, "4");
    EXPECT_VECTOR3(sphere.center, 0.0f, 4.0f, 0.0f);
}

TEST_F(InspectorTest, TheBodyInspectorSwitchesGravityAndKinematicAndEditsVelocity) {
    auto& body = object.AddComponent<engine::PhysicsBody>();
    Inspect("PhysicsBody");
    Press("Use Gravity");
    EXPECT_FALSE(body.useGravity);
    Press("IsKinematic");
    EXPECT_TRUE(body.kinematic);
    // This label has no trailing blank, unlike the colliders' "Center: ". After compares whole
    // texts, so the exact spelling counts.
    TypeInto("Velocity:", 0, "4");
    EXPECT_VECTOR3(body.velocity, 4.0f, 0.0f, 0.0f);
    TypeInto("Velocity:", 2, "x");
    EXPECT_VECTOR3(body.velocity, 4.0f, 0.0f, 0.0f);
}

TEST_F(InspectorTest, TheTransformInspectorEditsPositionRotationInDegreesAndScale) {
    engine::Transform& t = object.GetTransform();
    // Set as -90 but shown as 270.00, the same angle brought into the 0 to 360 range.
    t.SetLocalEulerAngles({0.0f, -90.0f, 0.0f});
    Inspect("Transform");
    EXPECT_EQ(After("Rotation:", 1).text, "270.00") << "angles within 0 to 360";
    TypeInto("Position:", 0, "5");
    EXPECT_VECTOR3(t.LocalPosition(), 5.0f, 0.0f, 0.0f);
    TypeInto("Rotation:", 1, "90");
    EXPECT_VECTOR3(t.LocalEulerAngles(), 0.0f, 90.0f, 0.0f);
    TypeInto("Scale:", 2, "2");
    EXPECT_VECTOR3(t.LocalScale(), 1.0f, 1.0f, 2.0f);
    // A "Size:" row is what tells the layout inspector from this one.
    EXPECT_EQ(Context().Find("Size:"), nullptr);
}

TEST_F(InspectorTest, ALayoutRectOpensTheLayoutInspectorNotTheTransformOne) {
    // Takes the place of the object's plain transform, so the object is inspected through the
    // LayoutRect entry and not a "Transform" one.
    auto& rect = object.ReplaceTransform<engine::LayoutRect>();
    rect.SetSizeDelta({100.0f, 50.0f});
    Inspect("LayoutRect");
    ASSERT_NE(Context().Find("Size:"), nullptr);
    EXPECT_EQ(After("Size:", 0).text, "100.00");
    TypeInto("Position:", 0, "12");
    EXPECT_FLOAT_EQ(rect.AnchoredPosition().x, 12.0f);
    // Only the typed part changes: x keeps its 100 while y goes from 50 to 40.
    TypeInto("Size:", 1, "40");
    EXPECT_FLOAT_EQ(rect.SizeDelta().x, 100.0f);
    EXPECT_FLOAT_EQ(rect.SizeDelta().y, 40.0f);
    TypeInto("Rotation:", 2, "45");
    EXPECT_VECTOR3(rect.LocalEulerAngles(), 0.0f, 0.0f, 45.0f);
    TypeInto("Scale:", 0, "0.5");
    EXPECT_VECTOR3(rect.LocalScale(), 0.5f, 1.0f, 1.0f);
}

}  // namespace
}  // namespace DebugSystem::testing
