#pragma once

#include "platform/engine/SceneObject.h"
#include "platform/engine/math/Quaternion.h"
#include "platform/engine/math/Vector3.h"
#include "platform/resources/ViewTemplate.h"

namespace engine {

// Copies of object trees. The copy is built whole and inactive, its fields (registered with
// FieldRegistry) written and its internal references pointed at the copy, before the copy is
// activated: no creation callback (OnCreate, OnEnabled) of the copy sees it half made. The copy
// keeps the original's (or template root's) name and active flag and lands in the active scene, or
// under `parent`. Null, with an error line and nothing left in the scene, when it cannot be built;
// a null or dead parent means none. Returned pointers are valid for the current call; keep a Ref
// beyond it.
//
// Live trees: components of types registered in the type registry are copied through their
// registered fields (other fields keep their defaults); components of unregistered types are left
// out with a warning. References to objects outside the tree stay as they are.

// With `worldPositionStays` the copy keeps the original's world placement, otherwise the original's
// local placement becomes the copy's local placement under `parent`.
SceneObject* Instantiate(const SceneObject& original, SceneObject* parent = nullptr,
                         bool worldPositionStays = false);
// At a world position and rotation, keeping the original's scale.
SceneObject* Instantiate(const SceneObject& original, Vector3 position, Quaternion rotation,
                         SceneObject* parent = nullptr);

// The template's root placement is taken as a world placement kept under `parent` when
// `worldPositionStays`, else as the local placement under it.
SceneObject* Instantiate(const ViewTemplate& view, SceneObject* parent = nullptr,
                         bool worldPositionStays = false);
SceneObject* Instantiate(const ViewTemplate& view, Vector3 position, Quaternion rotation,
                         SceneObject* parent = nullptr);

// The snapshot Instantiate copies from: a template of the live tree, with references inside the
// tree turned into local ones.
std::shared_ptr<ViewTemplate> SnapshotTree(const SceneObject& original);

}  // namespace engine
