// The inspectors of the colliders and the character body: the enabled and trigger toggles (convex
// for a mesh), then the shape's fields, all tinted by whether the collider is enabled.
#include <string>

#include "debug_console/Components/DebugComponents.h"
#include "debug_console/Components/InspectorRows.h"
#include "debug_console/DebugData.h"

namespace DebugSystem {

namespace Rows = InspectorRows;

namespace {

// Collider::Enabled() lists the colliders taking part in queries; a collider's own flag is the
// component's.
void EnabledAndTrigger(engine::Collider& c) {
    Rows::BeginToggles();
    const bool enabled = Rows::Toggle(c.Component::Enabled(), "IsEnabled");
    c.isTrigger = Rows::Toggle(c.isTrigger, "IsTrigger");
    Rows::EndToggles();
    c.SetEnabled(enabled);
}

}  // namespace

void DebugComponentBoxCollider::OnDebugScene() {
    engine::BoxCollider* c = target.Get();
    if (!c) return;
    Rows::ColliderTint(*c);
    EnabledAndTrigger(*c);
    c->center = Rows::Edit("Center: ", c->center);
    c->size = Rows::Edit("Size: ", c->size);
}

void DebugComponentCapsuleCollider::OnDebugScene() {
    engine::CapsuleCollider* c = target.Get();
    if (!c) return;
    Rows::ColliderTint(*c);
    EnabledAndTrigger(*c);
    c->center = Rows::Edit("Center: ", c->center);
    c->direction = Rows::Edit("Direction: ", c->direction);
    c->height = Rows::Edit("Height: ", c->height);
    c->radius = Rows::Edit("Radius: ", c->radius);
}

void DebugComponentCharacterController::OnDebugScene() {
    engine::CharacterBody* c = target.Get();
    if (!c) return;
    Rows::ColliderTint(*c);
    EnabledAndTrigger(*c);
    c->center = Rows::Edit("Center: ", c->center);
    c->height = Rows::Edit("Height: ", c->height);
    c->radius = Rows::Edit("Radius: ", c->radius);
    Rows::Text(std::string("IsGround: ") + (c->grounded ? "True" : "False"));
    Rows::Text("Velocity: (" + DebugData::FloatText(c->velocity.x) + ", " +
               DebugData::FloatText(c->velocity.y) + ", " + DebugData::FloatText(c->velocity.z) +
               ")");
}

void DebugComponentMeshCollider::OnDebugScene() {
    engine::MeshCollider* c = target.Get();
    if (!c) return;
    Rows::ColliderTint(*c);
    Rows::BeginToggles();
    const bool enabled = Rows::Toggle(c->Component::Enabled(), "IsEnabled");
    c->convex = Rows::Toggle(c->convex, "Convex");
    Rows::EndToggles();
    c->SetEnabled(enabled);
}

void DebugComponentSphereCollider::OnDebugScene() {
    engine::SphereCollider* c = target.Get();
    if (!c) return;
    Rows::ColliderTint(*c);
    EnabledAndTrigger(*c);
    c->center = Rows::Edit("Center: ", c->center);
    c->radius = Rows::Edit("Radius: ", c->radius);
}

}  // namespace DebugSystem
