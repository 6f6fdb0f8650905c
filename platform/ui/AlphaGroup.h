#pragma once

#include "platform/engine/Component.h"

namespace engine {

class SceneObject;

// Fades, disables or hides from pointers a whole subtree at once. Groups nest: the effective alpha
// is the product of the groups above a graphic, interaction needs every group to allow it, and a
// group that blocks raycasts hides its subtree from pointers. A group with `ignoreParentGroups`
// stops the walk upwards: the groups above it no longer count.
class AlphaGroup : public Component {
public:
    AlphaGroup() = default;

    float Alpha() const { return alpha_; }
    void SetAlpha(float alpha);  // clamped into 0 .. 1
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;

    // Over the active and enabled groups on the object and above it.
    static float EffectiveAlpha(const SceneObject& object);
    static bool AllowsInteraction(const SceneObject& object);
    static bool AllowsRaycasts(const SceneObject& object);

private:
    float alpha_ = 1.0f;
};

}  // namespace engine
