/*
 * Casts rays against a copy of the enabled sphere and box colliders. Capture works out each
 * shape's placement once, so later casts read no transforms and can run on workers. A batch shares
 * one snapshot among its pieces, while the immediate queries take a fresh one per call. Each ray
 * filters shapes by layer, tests them one by one and keeps the nearest hits sorted in the caller's
 * span. Capturing belongs on the main thread, where the collider list may be read.
 */
#include "platform/physics/Raycast.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/engine/Exceptions.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Transform.h"

namespace engine {

namespace {

float Axis(Vector3 v, int axis) {
    return axis == 0 ? v.x : (axis == 1 ? v.y : v.z);
}

// Equal distances are settled by instance id, so the result does not depend on the order in which
// colliders were enabled.
bool Nearer(const RaycastHit& a, const RaycastHit& b) {
    if (a.distance != b.distance) return a.distance < b.distance;
    return a.colliderInstanceId < b.colliderInstanceId;
}

}  // namespace

std::shared_ptr<const ColliderSnapshot> ColliderSnapshot::Capture() {
    auto snapshot = std::make_shared<ColliderSnapshot>();
    for (Collider* c : Collider::Enabled()) {
        Shape shape;
        shape.layer = c->Owner().Layer();
        shape.id = c->GetInstanceId();
        shape.collider = c;
        const Transform& t = c->GetTransform();
        if (const auto* sphere = dynamic_cast<const SphereCollider*>(c)) {
            const Vector3 s = t.WorldScale();
            shape.kind = Shape::Kind::Sphere;
            shape.center = t.TransformPoint(sphere->center);
            // A sphere stays a sphere under uneven scale: radius 0.5 with scale (1, 2, -3) becomes
            // 1.5.
            shape.radius =
                sphere->radius * std::max({std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)});
            // Written as a negation so that a NaN radius is dropped along with zero and negative
            // ones.
            if (!(shape.radius > 0.0f)) continue;
        } else if (const auto* box = dynamic_cast<const BoxCollider*>(c)) {
            const auto inverse = t.LocalToWorldMatrix().Inverse();
            if (!inverse) continue;  // flattened to nothing by a zero scale
            // Absolute sizes keep `min` at or below `max` even for a negative size, which the
            // interval test in Cast relies on.
            const Vector3 half{std::fabs(box->size.x) / 2, std::fabs(box->size.y) / 2,
                               std::fabs(box->size.z) / 2};
            shape.kind = Shape::Kind::Box;
            shape.min = box->center - half;
            shape.max = box->center + half;
            shape.worldToLocal = *inverse;
            // Normals go through the inverse transpose; under uneven scale the plain matrix would
            // tilt them off the surface.
            shape.normalToWorld = inverse->Transposed();
        } else {
            continue;
        }
        snapshot->shapes_.push_back(std::move(shape));
    }
    return snapshot;
}

// Expects a direction of unit length and writes `hit` only when it returns true. A ray that starts
// inside a shape does not hit it.
bool ColliderSnapshot::Cast(const Shape& shape, Vector3 origin, Vector3 direction,
                            float maxDistance, RaycastHit& hit) const {
    float t = 0.0f;
    Vector3 normal;
    if (shape.kind == Shape::Kind::Sphere) {
        const Vector3 m = origin - shape.center;
        // Solves t² + 2bt + c = 0 for the nearer root. A ray starting 5 units from the centre of a
        // unit sphere and aimed at it has b = -5, c = 24 and disc = 1, so t = 5 - 1 = 4.
        const float b = Vector3::Dot(m, direction);
        const float c = Vector3::Dot(m, m) - shape.radius * shape.radius;
        if (c <= 0.0f) return false;  // starts inside
        if (b > 0.0f) return false;   // points away
        const float disc = b * b - c;
        if (disc < 0.0f) return false;
        t = -b - std::sqrt(disc);
        normal = (origin + direction * t - shape.center).Normalized();
    } else {
        // In local space the box is axis-aligned; the local direction is not renormalised, so the
        // ray parameter stays a world distance.
        const Vector3 o = shape.worldToLocal.MultiplyPoint3x4(origin);
        const Vector3 d = shape.worldToLocal.MultiplyVector(direction);
        // Each axis limits the ray to a stretch between two planes, and the ray is in the box
        // where all three overlap: from the latest entry to the earliest exit. For a box from -1
        // to 1 and a ray along +x from x = -5, y = z = 0, x gives 4 to 6 and the hit is at 4.
        float enter = -std::numeric_limits<float>::infinity();
        float exit = std::numeric_limits<float>::infinity();
        int enterAxis = -1;
        for (int axis = 0; axis < 3; ++axis) {
            const float oa = Axis(o, axis), da = Axis(d, axis);
            const float lo = Axis(shape.min, axis), hi = Axis(shape.max, axis);
            // The ray runs parallel to these planes, so it either misses outright or is not
            // limited by this axis; dividing would give infinities or NaN.
            if (std::fabs(da) < 1e-12f) {
                if (oa < lo || oa > hi) return false;
                continue;
            }
            float t0 = (lo - oa) / da, t1 = (hi - oa) / da;
            if (t0 > t1) std::swap(t0, t1);
            if (t0 > enter) {
                enter = t0;
                enterAxis = axis;
            }
            exit = std::min(exit, t1);
        }
        // `enter > exit` means the ray leaves one pair of planes before entering another. A
        // negative `enter` means it starts inside or the box lies behind; starting exactly on the
        // entry face gives 0 and counts as a hit.
        if (enterAxis < 0 || enter > exit || enter < 0.0f) return false;
        t = enter;
        Vector3 local;
        // The entry face looks against the ray: moving towards +x enters through the low face,
        // whose normal is -x.
        const float sign = Axis(d, enterAxis) > 0.0f ? -1.0f : 1.0f;
        (enterAxis == 0 ? local.x : (enterAxis == 1 ? local.y : local.z)) = sign;
        normal = shape.normalToWorld.MultiplyVector(local).Normalized();
    }
    if (t > maxDistance) return false;
    hit.point = origin + direction * t;
    hit.normal = normal;
    hit.distance = t;
    hit.colliderInstanceId = shape.id;
    hit.collider = shape.collider;
    return true;
}

std::size_t ColliderSnapshot::Raycast(const RaycastCommand& command,
                                      std::span<RaycastHit> out) const {
    const Vector3 direction = command.direction.Normalized();
    // `maxHits` is tested before the cast because a negative value would turn into a huge unsigned
    // one.
    const std::size_t limit =
        command.maxHits < 1 ? 0 : std::min(out.size(), static_cast<std::size_t>(command.maxHits));
    // The negated comparison turns away a NaN distance as well as a negative one; infinity is
    // accepted.
    if (limit == 0 || direction == Vector3{} || !(command.distance >= 0.0f)) return 0;

    // Keeps the `limit` nearest hits, sorted, in `out`.
    std::size_t count = 0;
    RaycastHit hit;
    for (const Shape& shape : shapes_) {
        if (!LayerInMask(shape.layer, command.layerMask)) continue;
        if (!Cast(shape, command.from, direction, command.distance, hit)) continue;
        if (count == limit && !Nearer(hit, out[count - 1])) continue;
        // Starts at a new slot, or at the last one when full, whose hit is then dropped. With two
        // slots holding 3 and 7, a hit at 5 replaces the 7 and leaves 3, 5.
        std::size_t at = count < limit ? count++ : count - 1;
        while (at > 0 && Nearer(hit, out[at - 1])) {
            out[at] = std::move(out[at - 1]);
            --at;
        }
        out[at] = hit;
    }
    return count;
}

JobHandle RaycastCommand::ScheduleBatch(std::span<const RaycastCommand> commands,
                                        std::span<RaycastHit> results, int minCommandsPerJob,
                                        JobHandle dependsOn) {
    // An empty batch still gets a handle that completes only after `dependsOn`. Returning here
    // also keeps the sizes below from being divided by zero.
    if (commands.empty()) return JobSystem::Shared().ScheduleRanges(0, 1, {}, std::move(dependsOn));
    if (results.size() < commands.size() || results.size() % commands.size() != 0)
        throw ArgumentError("A batch of " + std::to_string(commands.size()) +
                            " raycasts needs a whole number of result slots per command, not " +
                            std::to_string(results.size()) + ".");
    // 3 commands with 12 slots get 4 each, so command 1 owns slots 4 to 7. Pieces therefore write
    // separate slots and need no lock.
    const std::size_t stride = results.size() / commands.size();
    // Taken when scheduling, not when the job runs: colliders moved in between are still hit at
    // their old places.
    auto snapshot = ColliderSnapshot::Capture();
    // The spans are views, so both buffers must live until the job completes. Commands are read
    // only when a piece runs, which lets the job in `dependsOn` fill them.
    return JobSystem::Shared().ScheduleRanges(
        static_cast<int>(commands.size()), minCommandsPerJob,
        [snapshot, commands, results, stride](int begin, int end) {
            for (int i = begin; i < end; ++i) {
                const std::span<RaycastHit> slots = results.subspan(i * stride, stride);
                const std::size_t found = snapshot->Raycast(commands[i], slots);
                // Clears the unused slots, or hits from an earlier batch in the same buffer would
                // remain.
                for (std::size_t k = found; k < stride; ++k) slots[k] = RaycastHit{};
            }
        },
        std::move(dependsOn));
}

std::vector<RaycastHit> Physics::RaycastAll(Vector3 origin, Vector3 direction, float maxDistance,
                                            std::uint32_t layerMask, int maxHits) {
    const auto snapshot = ColliderSnapshot::Capture();
    // There cannot be more hits than colliders, so a large `maxHits` costs no memory: 1000 with 5
    // colliders gives room for 5.
    const std::size_t room =
        std::min<std::size_t>(std::max(maxHits, 0), Collider::Enabled().size());
    std::vector<RaycastHit> hits(room);
    hits.resize(snapshot->Raycast({origin, direction, maxDistance, layerMask, maxHits}, hits));
    return hits;
}

RaycastHit Physics::Raycast(Vector3 origin, Vector3 direction, float maxDistance,
                            std::uint32_t layerMask) {
    // Stays default-constructed when nothing is hit, which is how the caller sees a miss.
    RaycastHit hit;
    ColliderSnapshot::Capture()->Raycast({origin, direction, maxDistance, layerMask, 1}, {&hit, 1});
    return hit;
}

}  // namespace engine
