/*
 * Declares the inspectors that let the console show and edit components of a running scene.
 * Attribute() gives the component type under which an inspector is registered, SetTarget in the
 * base binds it to one component, and OnDebugScene draws that component. The target may be
 * destroyed between passes, so OnDebugScene has to fetch it afresh and draw nothing when it is
 * empty.
 */
#pragma once

#include "debug_console/DebugAttribute.h"
#include "debug_console/DebugComponentBase.h"
#include "platform/engine/Transform.h"
#include "platform/physics/CharacterBody.h"
#include "platform/physics/Colliders.h"
#include "platform/physics/PhysicsBody.h"
#include "platform/ui/LayoutRect.h"

// The console's inspectors, one per exact component type. Each draws its rows and writes every
// value back to its component on every GUI pass, changed or not.
namespace DebugSystem {

class DebugComponentBoxCollider : public DebugComponentBase<engine::BoxCollider> {
public:
    // Static, so the registry can read the type without making an inspector. The type must match
    // the base's template argument, or SetTarget would refuse the component.
    static DebugAttribute Attribute() { return DebugAttribute(typeid(engine::BoxCollider)); }

protected:
    void OnDebugScene() override;
};

class DebugComponentCapsuleCollider : public DebugComponentBase<engine::CapsuleCollider> {
public:
    static DebugAttribute Attribute() { return DebugAttribute(typeid(engine::CapsuleCollider)); }

protected:
    void OnDebugScene() override;
};

// Ground contact and velocity are read-only rows here; centre, height and radius can be edited.
class DebugComponentCharacterController : public DebugComponentBase<engine::CharacterBody> {
public:
    static DebugAttribute Attribute() { return DebugAttribute(typeid(engine::CharacterBody)); }

protected:
    void OnDebugScene() override;
};

// Offers a convex toggle in place of the trigger toggle of the other colliders.
class DebugComponentMeshCollider : public DebugComponentBase<engine::MeshCollider> {
public:
    static DebugAttribute Attribute() { return DebugAttribute(typeid(engine::MeshCollider)); }

protected:
    void OnDebugScene() override;
};

// Edits the anchored position and the size delta, where the plain transform inspector edits the
// local position.
class DebugComponentRectTransform : public DebugComponentBase<engine::LayoutRect> {
public:
    static DebugAttribute Attribute() { return DebugAttribute(typeid(engine::LayoutRect)); }

protected:
    void OnDebugScene() override;
};

class DebugComponentRigidbody : public DebugComponentBase<engine::PhysicsBody> {
public:
    static DebugAttribute Attribute() { return DebugAttribute(typeid(engine::PhysicsBody)); }

protected:
    void OnDebugScene() override;
};

class DebugComponentSphereCollider : public DebugComponentBase<engine::SphereCollider> {
public:
    static DebugAttribute Attribute() { return DebugAttribute(typeid(engine::SphereCollider)); }

protected:
    void OnDebugScene() override;
};

class DebugComponentTransform : public DebugComponentBase<engine::Transform> {
public:
    static DebugAttribute Attribute() { return DebugAttribute(typeid(engine::Transform)); }

protected:
    void OnDebugScene() override;
};

}  // namespace DebugSystem
