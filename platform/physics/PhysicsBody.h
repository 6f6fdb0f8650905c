#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/math/Vector3.h"

namespace engine {

// Makes its object a body of the physics simulation: pulled by gravity when `useGravity`, moved
// only by its own code when `kinematic`, with its current `velocity` in world units per second.
class PhysicsBody : public Component {
public:
    bool useGravity = true;
    bool kinematic = false;
    Vector3 velocity;
};

}  // namespace engine
