/*
 * Gathers the graphics under a screen point by walking the tree of each root canvas that can be
 * seen, then sorts them front to back. RaycastAll gives each canvas a Walk, which Visit passes by
 * reference down the tree, so the depth counter and the hit list are shared by the whole walk. The
 * sorting order goes down by value instead, so an override reaches only the subtree below it. The
 * bucket and root order sit beside each PointerHit for the sort alone and are dropped from the
 * answer.
 */
#include "platform/ui/UiRaycaster.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "platform/ui/AlphaGroup.h"
#include "platform/ui/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/LayoutRect.h"
#include "platform/ui/RectUtility.h"

namespace engine {

namespace {

struct Hit {
    PointerHit result;
    int bucket;     // drawing order of what draws the canvas; overlays last
    int rootOrder;  // the root canvas's place in the hierarchy
};

struct Walk {
    Vector2 point;
    const Camera* camera;
    Canvas* root;
    int bucket;
    int rootOrder;
    int depth = 0;
    std::vector<Hit>* hits;
};

void Visit(SceneObject& object, int sortingOrder, Walk& walk) {
    if (!object.IsActiveInTree()) return;
    // The root canvas is left out because the caller already passed its sorting order in.
    for (Canvas* c : object.GetComponents<Canvas>()) {
        if (c->IsEnabledInTree() && c->overrideSorting && c != walk.root)
            sortingOrder = c->sortingOrder;
    }
    for (Graphic* g : object.GetComponents<Graphic>()) {
        if (!g->IsEnabledInTree()) continue;
        // Counted before the pointer tests, so a graphic that takes no hits still uses up its
        // place: background 0, passive label 1, button 2 gives the button depth 2.
        const int depth = walk.depth++;
        if (!g->ReceivesPointer()) continue;
        const LayoutRect& rect = g->Rect();
        if (!RectUtility::RectangleContainsScreenPoint(rect, walk.point, walk.camera)) continue;
        if (!g->Raycast(walk.point, walk.camera) || !AlphaGroup::AllowsRaycasts(object)) continue;
        Hit hit;
        hit.result.hitObject = &object;
        hit.result.canvas = walk.root;
        hit.result.camera = const_cast<Camera*>(walk.camera);
        hit.result.distance =
            RectUtility::DistanceToRectanglePlane(rect, walk.point, walk.camera).value_or(0.0f);
        hit.result.screenPosition = walk.point;
        hit.result.worldPosition =
            RectUtility::ScreenPointToWorldPointInRectangle(rect, walk.point, walk.camera)
                .value_or(Vector3{});
        hit.result.sortingOrder = sortingOrder;
        hit.result.depth = depth;
        hit.bucket = walk.bucket;
        hit.rootOrder = walk.rootOrder;
        walk.hits->push_back(hit);
    }
    // Children come after the object's own graphics, so they get higher depths and sort in front
    // of it.
    for (std::size_t i = 0; i < object.ChildCount(); ++i)
        Visit(*object.Child(i), sortingOrder, walk);
}

}  // namespace

std::vector<PointerHit> UiRaycaster::RaycastAll(Vector2 screenPoint) {
    const std::vector<Camera*> drawOrder = Camera::DrawOrder();
    std::vector<Hit> hits;
    int rootOrder = 0;
    for (Canvas* canvas : Canvas::AllCanvases()) {
        if (!canvas->IsRootCanvas()) continue;
        const int order = rootOrder++;
        Camera* camera = canvas->EventCamera();
        // A canvas without a camera keeps INT_MAX, above any index in the draw order.
        int bucket = INT_MAX;
        if (camera) {
            auto it = std::find(drawOrder.begin(), drawOrder.end(), camera);
            // A camera that draws nothing (disabled, or an overlay outside every stack) shows
            // nothing to point at; nor does one that culls the canvas's layer.
            if (it == drawOrder.end() || !camera->CullsLayer(canvas->Owner().Layer())) continue;
            bucket = static_cast<int>(it - drawOrder.begin());
        }
        Walk walk{screenPoint, camera, canvas, bucket, order, 0, &hits};
        Visit(canvas->Owner(), canvas->sortingOrder, walk);
    }
    // The sorting order is compared before the distance: under one camera, order 5 at distance 10
    // comes ahead of order 0 at distance 2.
    std::stable_sort(hits.begin(), hits.end(), [](const Hit& a, const Hit& b) {
        if (a.bucket != b.bucket) return a.bucket > b.bucket;
        if (a.result.sortingOrder != b.result.sortingOrder)
            return a.result.sortingOrder > b.result.sortingOrder;
        if (a.rootOrder != b.rootOrder) {
            // Separate canvases seen through one camera: the nearer one is in front. Within one
            // canvas only the drawing order counts, whatever round-off does to the distances.
            if (a.bucket != INT_MAX && std::fabs(a.result.distance - b.result.distance) > 1e-4f)
                return a.result.distance < b.result.distance;
            return a.rootOrder > b.rootOrder;
        }
        return a.result.depth > b.result.depth;
    });
    std::vector<PointerHit> out;
    out.reserve(hits.size());
    for (Hit& h : hits) out.push_back(std::move(h.result));
    return out;
}

}  // namespace engine
