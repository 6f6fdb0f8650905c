/*
 * Combines the alpha groups on an object and its ancestors into one alpha or a yes-or-no answer.
 * The three static queries share WalkGroups and differ in their visitor, which can end the walk by
 * returning false. Results are not cached, so each query walks the hierarchy again.
 */
#include "platform/ui/AlphaGroup.h"

#include <cmath>

#include "platform/engine/SceneObject.h"
#include "platform/engine/math/MathUtil.h"

namespace engine {

namespace {
// Visits the live groups from the object upwards until `visit` returns false or a group ignores its
// parents.
template <class Visit>
void WalkGroups(const SceneObject& object, Visit visit) {
    for (const SceneObject* o = &object; o; o = o->Parent()) {
        bool stop = false;
        for (AlphaGroup* g : o->GetComponents<AlphaGroup>()) {
            if (!g->IsEnabledInTree()) continue;
            if (!visit(*g)) return;
            // Takes effect once this object's groups are all visited, so its other groups still
            // count.
            stop = stop || g->ignoreParentGroups;
        }
        if (stop) return;
    }
}
}  // namespace

void AlphaGroup::SetAlpha(float alpha) {
    // NaN becomes 0, as it would otherwise spread through the product in EffectiveAlpha.
    alpha_ = std::isnan(alpha) ? 0.0f : math::Clamp01(alpha);
}

float AlphaGroup::EffectiveAlpha(const SceneObject& object) {
    float alpha = 1.0f;
    WalkGroups(object, [&](const AlphaGroup& g) {
        alpha *= g.Alpha();
        return true;
    });
    return alpha;
}

bool AlphaGroup::AllowsInteraction(const SceneObject& object) {
    bool allowed = true;
    // The assigned value is also the visitor's result, so the first refusing group ends the walk.
    WalkGroups(object, [&](const AlphaGroup& g) { return allowed = g.interactable; });
    return allowed;
}

bool AlphaGroup::AllowsRaycasts(const SceneObject& object) {
    bool allowed = true;
    WalkGroups(object, [&](const AlphaGroup& g) { return allowed = g.blocksRaycasts; });
    return allowed;
}

}  // namespace engine
