/*
 * Computes a rectangle from anchors, size delta and pivot, and keeps the anchored position and the
 * transform's local position in step. The setters first take up any outside move, then change
 * their field, then write the local position through Place. Where the size, anchors or pivot
 * change, SyncTree carries on down to the child rects, whose places depend on this rectangle. The
 * pair writtenLocal_ and placed_ records which local position the anchored position belongs to.
 */
#include "platform/ui/LayoutRect.h"

#include "platform/engine/SceneObject.h"

namespace engine {

namespace {
Vector2 XY(Vector3 v) {
    return {v.x, v.y};
}
}  // namespace

Rect LayoutRect::ParentRect() const {
    SceneObject* parent = Owner().Parent();
    if (!parent) return {};
    const auto* rect = dynamic_cast<const LayoutRect*>(&parent->GetTransform());
    return rect ? rect->GetRect() : Rect{};
}

Rect LayoutRect::GetRect() const {
    const Rect parent = ParentRect();
    // With a parent 200 wide, anchors at 0.25 and 0.75 and a size delta of 10, the width is 200 *
    // 0.5 + 10 = 110; a pivot of 0.5 then puts the left edge at -55.
    const Vector2 size{parent.width * (anchorMax_.x - anchorMin_.x) + sizeDelta_.x,
                       parent.height * (anchorMax_.y - anchorMin_.y) + sizeDelta_.y};
    return {-pivot_.x * size.x, -pivot_.y * size.y, size.x, size.y};
}

Rect LayoutRect::RectInParent() const {
    Rect r = GetRect();
    const Vector2 at = XY(LocalPosition());
    r.x += at.x;
    r.y += at.y;
    return r;
}

std::array<Vector3, 4> LayoutRect::LocalCorners() const {
    const Rect r = GetRect();
    return {Vector3{r.XMin(), r.YMin(), 0.0f}, Vector3{r.XMin(), r.YMax(), 0.0f},
            Vector3{r.XMax(), r.YMax(), 0.0f}, Vector3{r.XMax(), r.YMin(), 0.0f}};
}

std::array<Vector3, 4> LayoutRect::WorldCorners() const {
    std::array<Vector3, 4> corners = LocalCorners();
    const Matrix4x4 toWorld = LocalToWorldMatrix();
    for (Vector3& c : corners) c = toWorld.MultiplyPoint3x4(c);
    return corners;
}

Vector2 LayoutRect::AnchorReference() const {
    const Rect parent = ParentRect();
    // The pivot picks a point between the anchors: anchors 0.2 and 0.6 with pivot 0.5 give 0.4 of
    // the parent's width.
    const Vector2 fraction{anchorMin_.x + (anchorMax_.x - anchorMin_.x) * pivot_.x,
                           anchorMin_.y + (anchorMax_.y - anchorMin_.y) * pivot_.y};
    return {parent.x + parent.width * fraction.x, parent.y + parent.height * fraction.y};
}

void LayoutRect::AdoptExternalMove() const {
    const Vector2 local = XY(LocalPosition());
    // A local position equal to the last one written means no outside move, so the anchored
    // position stands even if the parent's size has changed since.
    if (placed_ && local == writtenLocal_) return;
    anchoredPosition_ = local - AnchorReference();
    writtenLocal_ = local;
    placed_ = true;
}

void LayoutRect::Place() {
    AdoptExternalMove();
    const Vector2 local = AnchorReference() + anchoredPosition_;
    const Vector3 current = LocalPosition();
    // Layout decides x and y only; the depth is kept.
    SetLocalPosition({local.x, local.y, current.z});
    writtenLocal_ = local;
}

void LayoutRect::SyncChildren() {
    SceneObject& owner = Owner();
    for (std::size_t i = 0; i < owner.ChildCount(); ++i) {
        // A child without a layout rect is passed over together with everything below it.
        if (auto* child = dynamic_cast<LayoutRect*>(&owner.Child(i)->GetTransform()))
            child->SyncTree();
    }
}

void LayoutRect::SyncTree() {
    Place();
    SyncChildren();
}

Vector2 LayoutRect::AnchoredPosition() const {
    AdoptExternalMove();
    return anchoredPosition_;
}

void LayoutRect::SetAnchoredPosition(Vector2 v) {
    // Marks the current local position as taken up; otherwise Place would see a pending outside
    // move and overwrite the new value.
    AdoptExternalMove();
    anchoredPosition_ = v;
    // The size and pivot stay the same, so the children need no new placement.
    Place();
}

void LayoutRect::SetAnchorMin(Vector2 v) {
    // Must come before the anchor changes, since an outside move is measured from the reference
    // point of the old anchors. The other setters that alter anchors or pivot rely on the same
    // order.
    AdoptExternalMove();
    anchorMin_ = v;
    SyncTree();
}

void LayoutRect::SetAnchorMax(Vector2 v) {
    AdoptExternalMove();
    anchorMax_ = v;
    SyncTree();
}

void LayoutRect::SetPivot(Vector2 v) {
    AdoptExternalMove();
    pivot_ = v;
    SyncTree();
}

void LayoutRect::SetSizeDelta(Vector2 v) {
    AdoptExternalMove();
    sizeDelta_ = v;
    SyncTree();
}

Vector2 LayoutRect::OffsetMin() const {
    return AnchoredPosition() - Vector2::Scale(sizeDelta_, pivot_);
}

Vector2 LayoutRect::OffsetMax() const {
    return AnchoredPosition() + Vector2::Scale(sizeDelta_, Vector2::One() - pivot_);
}

void LayoutRect::SetOffsetMin(Vector2 v) {
    const Vector2 offset = v - OffsetMin();
    AdoptExternalMove();
    sizeDelta_ -= offset;
    // Moves the pivot by its share so that the opposite corner stays put. With size delta 100,
    // pivot 0.5 and position 0, raising the minimum from -50 to -30 gives size delta 80 and
    // position 10, and the maximum is still 10 + 40 = 50.
    anchoredPosition_ += Vector2::Scale(offset, Vector2::One() - pivot_);
    SyncTree();
}

void LayoutRect::SetOffsetMax(Vector2 v) {
    const Vector2 offset = v - OffsetMax();
    AdoptExternalMove();
    sizeDelta_ += offset;
    anchoredPosition_ += Vector2::Scale(offset, pivot_);
    SyncTree();
}

void LayoutRect::SetSizeOnAxis(Axis axis, float size) {
    const Rect parent = ParentRect();
    Vector2 delta = sizeDelta_;
    if (axis == Axis::Horizontal)
        delta.x = size - parent.width * (anchorMax_.x - anchorMin_.x);
    else
        delta.y = size - parent.height * (anchorMax_.y - anchorMin_.y);
    SetSizeDelta(delta);
}

void LayoutRect::CopyPlacementFrom(const Transform& other) {
    Transform::CopyPlacementFrom(other);
    if (const auto* rect = dynamic_cast<const LayoutRect*>(&other)) {
        anchorMin_ = rect->anchorMin_;
        anchorMax_ = rect->anchorMax_;
        pivot_ = rect->pivot_;
        sizeDelta_ = rect->sizeDelta_;
        anchoredPosition_ = rect->anchoredPosition_;
        writtenLocal_ = rect->writtenLocal_;
        placed_ = rect->placed_;
    } else {
        placed_ = false;  // the plain transform's local position becomes the anchored placement
    }
}

}  // namespace engine
