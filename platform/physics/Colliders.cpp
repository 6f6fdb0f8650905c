#include "platform/physics/Colliders.h"

#include <algorithm>

#include "platform/resources/Fields.h"

namespace engine {

namespace {

std::vector<Collider*>& EnabledList() {
    static std::vector<Collider*> list;
    return list;
}

}  // namespace

const std::vector<Collider*>& Collider::Enabled() {
    return EnabledList();
}

void Collider::OnEnable() {
    EnabledList().push_back(this);
}

void Collider::OnDisable() {
    auto& list = EnabledList();
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

bool RegisterPhysicsTypes() {
    static const bool registered = [] {
        bool ok = RegisterComponentType<BoxCollider>(
            "BoxCollider",
            {Field("center", &BoxCollider::center), Field("size", &BoxCollider::size)});
        ok &= RegisterComponentType<SphereCollider>(
            "SphereCollider",
            {Field("center", &SphereCollider::center), Field("radius", &SphereCollider::radius)});
        return ok;
    }();
    return registered;
}

namespace {
const bool kRegisteredAtStart = RegisterPhysicsTypes();
}

}  // namespace engine
