#pragma once

#include <cstdint>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/math/Vector3.h"

namespace engine {

// Layers are those of the scene object (0 to 31); a mask has bit n set for layer n.
inline constexpr std::uint32_t kAllLayers = 0xFFFFFFFFu;
constexpr bool LayerInMask(int layer, std::uint32_t mask) {
    return layer >= 0 && layer < 32 && ((mask >> layer) & 1u) != 0;
}

// A solid shape that scene queries hit, placed by its object's transform and filtered by its
// object's layer. Only colliders that are enabled on active objects take part; of the shapes, the
// queries know boxes and spheres so far, the others carry their data for tools and stored scenes.
// Main thread only.
class Collider : public Component {
public:
    // A trigger reports overlaps instead of stopping bodies; queries hit it like any collider.
    bool isTrigger = false;

    // Every collider of the current engine taking part in queries now, in the order they were
    // enabled. Valid for the current call.
    static const std::vector<Collider*>& Enabled();

protected:
    void OnEnabled() override;
    void OnDisabled() override;
};

// An axis-aligned box in the object's local space: `center` and full edge lengths `size`.
class BoxCollider : public Collider {
public:
    Vector3 center;
    Vector3 size = Vector3::One();
};

// A sphere around `center` in local space; the radius grows with the largest axis of the object's
// world scale.
class SphereCollider : public Collider {
public:
    Vector3 center;
    float radius = 0.5f;
};

// A capsule along one local axis (`direction`: 0 x, 1 y, 2 z) around `center`: a cylinder of
// `radius` closed by two half spheres, `height` long from end to end.
class CapsuleCollider : public Collider {
public:
    Vector3 center;
    float radius = 0.5f;
    float height = 2.0f;
    int direction = 1;
};

// The shape of the object's mesh; `convex` stands for its convex hull instead.
class MeshCollider : public Collider {
public:
    bool convex = false;
};

// Registers the collider and body types with their fields so that templates can carry them.
// Runs by itself when the program starts; calling it again does nothing. True when registered.
bool RegisterPhysicsTypes();

}  // namespace engine
