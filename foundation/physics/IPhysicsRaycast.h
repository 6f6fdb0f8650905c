#pragma once

#include <memory>

#include "platform/physics/Raycast.h"

// An object that probes the world with one ray each pass of PhysicsControl. Both calls come on the
// main thread: first for the ray of the pass, later with what it struck.
//
// The interface carries a lifetime token so that an object destroyed while still registered is
// dropped by PhysicsControl instead of being called after its end; a copy is a new object with a
// token of its own.
class IPhysicsRaycast {
public:
    virtual ~IPhysicsRaycast() = default;

    virtual engine::RaycastCommand CreateRaycastCommand(bool checkRound) = 0;
    // An empty hit when nothing was struck.
    virtual void SetRaycastResult(engine::RaycastHit hit) = 0;

    std::weak_ptr<const void> RaycastLifetime() const { return lifetime_; }

protected:
    IPhysicsRaycast() = default;
    IPhysicsRaycast(const IPhysicsRaycast&) : IPhysicsRaycast() {}
    IPhysicsRaycast& operator=(const IPhysicsRaycast&) { return *this; }

private:
    std::shared_ptr<const void> lifetime_ = std::make_shared<int>(0);
};
