// The inspectors of the two kinds of transform. Rotations are edited as Euler angles in degrees
// (each within 0 to 360) and set back from them on every pass.
#include "debug_console/Components/DebugComponents.h"
#include "debug_console/Components/InspectorRows.h"

namespace DebugSystem {

namespace Rows = InspectorRows;

void DebugComponentTransform::OnDebugScene() {
    engine::Transform* t = target.Get();
    if (!t) return;
    t->SetLocalPosition(Rows::Edit("Position:", t->LocalPosition()));
    t->SetLocalEulerAngles(Rows::Edit("Rotation:", t->LocalEulerAngles()));
    t->SetLocalScale(Rows::Edit("Scale:", t->LocalScale()));
}

void DebugComponentRectTransform::OnDebugScene() {
    engine::LayoutRect* r = target.Get();
    if (!r) return;
    r->SetAnchoredPosition(Rows::Edit("Position:", r->AnchoredPosition()));
    r->SetLocalEulerAngles(Rows::Edit("Rotation:", r->LocalEulerAngles()));
    r->SetLocalScale(Rows::Edit("Scale:", r->LocalScale()));
    r->SetSizeDelta(Rows::Edit("Size:", r->SizeDelta()));
}

}  // namespace DebugSystem
