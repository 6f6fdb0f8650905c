/*
 * Derives world placement from the local position, rotation and scale, the only placement state
 * kept. Each world read climbs the parent chain to the root and nothing is cached, so a moved
 * parent shows at once in its descendants, at a cost that grows with depth. World setters work
 * backwards and store the local value that yields the requested result under the present parent.
 * Hierarchy calls are passed to the owning SceneObject.
 */
#include "platform/engine/Transform.h"

#include "platform/engine/Console.h"
#include "platform/engine/SceneObject.h"

namespace engine {

namespace {
const Transform* ParentOf(const Transform& t) {
    SceneObject* p = t.Owner().Parent();
    return p ? &p->GetTransform() : nullptr;
}
}  // namespace

// The local position is a point in the parent's space: under an unrotated parent at (10, 0, 0)
// with scale 2, local (1, 0, 0) is world (12, 0, 0).
Vector3 Transform::Position() const {
    const Transform* p = ParentOf(*this);
    return p ? p->LocalToWorldMatrix().MultiplyPoint3x4(localPosition_) : localPosition_;
}

// With an invertible parent matrix this undoes Position(); without one the local position keeps
// its old value.
void Transform::SetPosition(Vector3 position) {
    const Transform* p = ParentOf(*this);
    if (!p) {
        localPosition_ = position;
        return;
    }
    // A parent with a zero scale has no inverse; the local position then cannot be solved for.
    if (auto inv = p->LocalToWorldMatrix().Inverse())
        localPosition_ = inv->MultiplyPoint3x4(position);
}

Quaternion Transform::Rotation() const {
    const Transform* p = ParentOf(*this);
    return p ? (p->Rotation() * localRotation_).Normalized() : localRotation_;
}

// Solves parent * local = q for local, hence the parent's inverse on the left. Quaternion products
// do not commute, so the order matters.
void Transform::SetRotation(Quaternion q) {
    const Transform* p = ParentOf(*this);
    localRotation_ = p ? (p->Rotation().Inverse() * q).Normalized() : q.Normalized();
}

Vector3 Transform::WorldScale() const {
    const Transform* p = ParentOf(*this);
    return p ? Vector3::Scale(p->WorldScale(), localScale_) : localScale_;
}

// The local matrix stands on the right, so it is applied to a point first and the root's matrix
// last.
Matrix4x4 Transform::LocalToWorldMatrix() const {
    const Matrix4x4 local = Matrix4x4::TRS(localPosition_, localRotation_, localScale_);
    const Transform* p = ParentOf(*this);
    return p ? p->LocalToWorldMatrix() * local : local;
}

// Falls back to identity when a zero scale leaves no inverse; InverseTransformPoint then returns
// its argument unchanged.
Matrix4x4 Transform::WorldToLocalMatrix() const {
    return LocalToWorldMatrix().Inverse().value_or(Matrix4x4::Identity());
}

Vector3 Transform::TransformPoint(Vector3 p) const {
    return LocalToWorldMatrix().MultiplyPoint3x4(p);
}

Vector3 Transform::InverseTransformPoint(Vector3 p) const {
    return WorldToLocalMatrix().MultiplyPoint3x4(p);
}

Transform* Transform::Parent() const {
    SceneObject* p = Owner().Parent();
    return p ? &p->GetTransform() : nullptr;
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    Owner().SetParent(parent ? &parent->Owner() : nullptr, worldPositionStays);
}

std::size_t Transform::ChildCount() const {
    return Owner().ChildCount();
}

Transform* Transform::GetChild(std::size_t index) const {
    SceneObject* c = Owner().Child(index);
    return c ? &c->GetTransform() : nullptr;
}

int Transform::GetSiblingIndex() const {
    return Owner().SiblingIndex();
}
void Transform::SetSiblingIndex(int index) {
    Owner().SetSiblingIndex(index);
}
// Passes an index far above any realistic child count, so the number of siblings need not be
// looked up.
void Transform::SetAsLastSibling() {
    Owner().SetSiblingIndex(1 << 30);
}

Transform* Transform::Find(std::string_view path) const {
    SceneObject* found = Owner().FindChild(path);
    return found ? &found->GetTransform() : nullptr;
}

Transform& Transform::Root() const {
    return Owner().Root().GetTransform();
}

bool Transform::IsChildOf(const Transform& ancestor) const {
    return Owner().IsChildOf(ancestor.Owner());
}

void Transform::CopyPlacementFrom(const Transform& other) {
    localPosition_ = other.localPosition_;
    localRotation_ = other.localRotation_;
    localScale_ = other.localScale_;
}

bool Transform::RefuseDestroy() const {
    Console::Error("Destroying the transform of \"" + Name() +
                   "\" on its own is not allowed; destroy the scene object instead.");
    return true;
}

}  // namespace engine
