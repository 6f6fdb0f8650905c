// The inspector of a physics body: its gravity and kinematic toggles and its velocity, untinted.
#include "debug_console/Components/DebugComponents.h"
#include "debug_console/Components/InspectorRows.h"

namespace DebugSystem {

namespace Rows = InspectorRows;

void DebugComponentRigidbody::OnDebugScene() {
    engine::PhysicsBody* b = target.Get();
    if (!b) return;
    Rows::BeginToggles();
    b->useGravity = Rows::Toggle(b->useGravity, "Use Gravity");
    b->kinematic = Rows::Toggle(b->kinematic, "IsKinematic");
    Rows::EndToggles();
    b->velocity = Rows::Edit("Velocity:", b->velocity);
}

}  // namespace DebugSystem
