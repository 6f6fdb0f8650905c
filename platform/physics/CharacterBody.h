#pragma once

#include "platform/engine/math/Vector3.h"
#include "platform/physics/Colliders.h"

namespace engine {

// A character's upright capsule (along local y, `height` from end to end, around `center`), moved
// by the character's own code rather than by forces. `grounded` and `velocity` are the outcome of
// its last move, as that code reports them.
class CharacterBody : public Collider {
public:
    Vector3 center;
    float height = 2.0f;
    float radius = 0.5f;
    bool grounded = false;
    Vector3 velocity;
};

}  // namespace engine
