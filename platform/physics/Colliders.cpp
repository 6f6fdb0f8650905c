/*
 * Keeps the list of colliders that queries look at and describes the physics components to the
 * component registry. Colliders enter and leave the list through their own enable and disable
 * callbacks, and readers get the list itself, not a copy. Registration runs once, either during
 * static initialisation or through an earlier direct call.
 */
#include "platform/physics/Colliders.h"

#include <algorithm>

#include "platform/engine/Engine.h"
#include "platform/physics/CharacterBody.h"
#include "platform/physics/PhysicsBody.h"
#include "platform/resources/Fields.h"

namespace engine {

namespace {

struct EnabledColliders {
    std::vector<Collider*> list;
};

std::vector<Collider*>& EnabledList() {
    return Engine::StateOrFallback<EnabledColliders>().list;
}

}  // namespace

// Enabling or disabling a collider while looping over this reference changes the list and can
// invalidate the loop's iterators.
const std::vector<Collider*>& Collider::Enabled() {
    return EnabledList();
}

void Collider::OnEnabled() {
    EnabledList().push_back(this);
}

void Collider::OnDisabled() {
    auto& list = EnabledList();
    // Later entries move down in order, so the enabling order of the rest is kept. A collider that
    // is not listed changes nothing. The cost grows with the number of enabled colliders.
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

bool RegisterPhysicsTypes() {
    // The static local makes the lambda run once even if threads race here; later calls return the
    // stored result.
    static const bool registered = [] {
        bool ok = RegisterComponentType<BoxCollider>(
            "BoxCollider",
            {Field("isTrigger", &BoxCollider::isTrigger), Field("center", &BoxCollider::center),
             Field("size", &BoxCollider::size)});
        // `&=` rather than `&&`, so the remaining types are still registered when one fails.
        ok &= RegisterComponentType<SphereCollider>(
            "SphereCollider",
            {Field("isTrigger", &SphereCollider::isTrigger),
             Field("center", &SphereCollider::center), Field("radius", &SphereCollider::radius)});
        ok &= RegisterComponentType<CapsuleCollider>(
            "CapsuleCollider",
            {Field("isTrigger", &CapsuleCollider::isTrigger),
             Field("center", &CapsuleCollider::center), Field("radius", &CapsuleCollider::radius),
             Field("height", &CapsuleCollider::height),
             Field("direction", &CapsuleCollider::direction)});
        ok &= RegisterComponentType<MeshCollider>(
            "MeshCollider",
            {Field("isTrigger", &MeshCollider::isTrigger), Field("convex", &MeshCollider::convex)});
        // `grounded` and `velocity` are left out: they are results of the last move, not settings
        // to store.
        ok &= RegisterComponentType<CharacterBody>(
            "CharacterBody",
            {Field("isTrigger", &CharacterBody::isTrigger), Field("center", &CharacterBody::center),
             Field("height", &CharacterBody::height), Field("radius", &CharacterBody::radius)});
        ok &= RegisterComponentType<PhysicsBody>("PhysicsBody",
                                                 {Field("useGravity", &PhysicsBody::useGravity),
                                                  Field("kinematic", &PhysicsBody::kinematic),
                                                  Field("velocity", &PhysicsBody::velocity)});
        return ok;
    }();
    return registered;
}

namespace {
const bool kRegisteredAtStart = RegisterPhysicsTypes();
}

}  // namespace engine
