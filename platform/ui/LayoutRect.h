#pragma once

#include <array>

#include "platform/engine/Transform.h"
#include "platform/engine/math/Vector2.h"
#include "platform/engine/math/Vector3.h"
#include "platform/ui/Rect.h"

namespace engine {

// A transform that places its object as a rectangle inside the parent's rectangle.
//
// Anchors (fractions of the parent's rectangle) mark the part of the parent the rectangle is tied
// to; the size delta is what the rectangle adds to the distance between the anchors; the pivot (a
// fraction of the rectangle) is the point it turns and scales about and the point its local
// position names; the anchored position is the pivot's offset from the anchor reference point (the
// point between the anchors that the pivot fractions pick). A parent without a layout rect counts
// as a zero-size rectangle at its origin.
//
// The anchored position and the local position are two views of one placement: setting one moves
// the other. A local position written through the plain Transform interface (including re-parenting
// that keeps the world placement) is taken up as a new anchored position the next time this rect is
// read or synced. Changes of size or pivot re-place the child rects at once; Canvas refreshes sync
// whole trees, so a parent resized elsewhere is followed by the next refresh.
class LayoutRect : public Transform {
public:
    enum class Axis { Horizontal, Vertical };

    LayoutRect() = default;

    Vector2 AnchorMin() const { return anchorMin_; }
    void SetAnchorMin(Vector2 v);
    Vector2 AnchorMax() const { return anchorMax_; }
    void SetAnchorMax(Vector2 v);
    Vector2 Pivot() const { return pivot_; }
    void SetPivot(Vector2 v);
    Vector2 AnchoredPosition() const;
    void SetAnchoredPosition(Vector2 v);
    Vector2 SizeDelta() const { return sizeDelta_; }
    void SetSizeDelta(Vector2 v);

    // Edge offsets from the anchors: lower left and upper right corners.
    Vector2 OffsetMin() const;
    void SetOffsetMin(Vector2 v);
    Vector2 OffsetMax() const;
    void SetOffsetMax(Vector2 v);
    // Changes the size delta so that the rectangle has `size` along `axis` with the anchors as they
    // are.
    void SetSizeOnAxis(Axis axis, float size);

    // The rectangle in this rect's own space: the pivot is the origin.
    Rect GetRect() const;
    // The same rectangle in the parent's space (this rect's own rotation and scale left out).
    Rect RectInParent() const;
    // Corners in this rect's own space: lower left, upper left, upper right, lower right.
    std::array<Vector3, 4> LocalCorners() const;
    // The same corners in world space.
    std::array<Vector3, 4> WorldCorners() const;

    // The parent's rectangle in its own space; zero-size at its origin when it has no layout rect.
    Rect ParentRect() const;

    // Re-derives the local position from the anchored position (taking up an outside write first),
    // then does the same for every layout rect below.
    void SyncTree();

protected:
    void CopyPlacementFrom(const Transform& other) override;

private:
    Vector2 AnchorReference() const;
    // Takes up a local position written from outside since the last sync.
    void AdoptExternalMove() const;
    void Place();
    void SyncChildren();

    Vector2 anchorMin_{0.5f, 0.5f};
    Vector2 anchorMax_{0.5f, 0.5f};
    Vector2 pivot_{0.5f, 0.5f};
    Vector2 sizeDelta_{100.0f, 100.0f};
    // The anchored position and the local x/y last written from it; mutable because reading the
    // anchored position takes up an outside move of the local position.
    mutable Vector2 anchoredPosition_{};
    mutable Vector2 writtenLocal_{};
    mutable bool placed_ = false;
};

}  // namespace engine
