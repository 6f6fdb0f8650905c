#pragma once

#include <cstdint>
#include <limits>
#include <memory>
#include <span>
#include <vector>

#include "platform/engine/Ref.h"
#include "platform/engine/math/Matrix4x4.h"
#include "platform/engine/math/Vector3.h"
#include "platform/physics/Colliders.h"
#include "platform/physics/JobSystem.h"

namespace engine {

// Where a ray struck a collider. An empty hit (the default) struck nothing.
struct RaycastHit {
    Vector3 point;
    Vector3 normal;         // unit, facing the ray
    float distance = 0.0f;  // from the ray's origin along its direction
    Object::InstanceId colliderInstanceId = 0;
    // Empty once the collider has been destroyed. Read it on the main thread.
    Ref<Collider> collider;

    bool HasHit() const { return colliderInstanceId != 0; }
};

struct RaycastCommand;

// The colliders as they stand at one moment, world placement baked in, so that worker threads can
// cast rays against them while the scene goes on changing on the main thread. Immutable once made.
class ColliderSnapshot {
public:
    // Main thread: every collider enabled on an active object.
    static std::shared_ptr<const ColliderSnapshot> Capture();

    // Any thread. Writes the hits of `command` into `out`, nearest first (equal distances by
    // collider id), at most `command.maxHits` and `out.size()` of them, and returns how many. A ray
    // that starts inside a shape does not hit that shape; a zero direction, a negative distance or
    // a maximum below 1 hits nothing.
    std::size_t Raycast(const RaycastCommand& command, std::span<RaycastHit> out) const;

private:
    struct Shape {
        enum class Kind { Box, Sphere } kind = Kind::Box;
        int layer = 0;
        Object::InstanceId id = 0;
        Ref<Collider> collider;
        // Sphere: world centre and radius.
        Vector3 center;
        float radius = 0.0f;
        // Box: local bounds and the placement to and from local space.
        Vector3 min;
        Vector3 max;
        Matrix4x4 worldToLocal;
        Matrix4x4 normalToWorld;  // transpose of worldToLocal
    };

    bool Cast(const Shape& shape, Vector3 origin, Vector3 direction, float maxDistance,
              RaycastHit& hit) const;

    std::vector<Shape> shapes_;
};

// One ray of a batch.
struct RaycastCommand {
    Vector3 from;
    Vector3 direction;  // need not be unit length
    float distance = std::numeric_limits<float>::infinity();
    std::uint32_t layerMask = kAllLayers;
    int maxHits = 1;

    // Casts every command on the job workers against the colliders as they stand now (the
    // snapshot is taken on the calling thread, the main thread), once `dependsOn` has completed.
    // `results` holds results.size() / commands.size() slots per command, command i owning the
    // slots from i times that stride; hits fill its slots nearest first and the rest are set empty.
    // At least `minCommandsPerJob` commands go to each piece of work. The caller keeps both buffers
    // alive and untouched until the handle has completed. Throws ArgumentError when `results`
    // has fewer slots than `commands` or a size that is not a multiple of it.
    static JobHandle ScheduleBatch(std::span<const RaycastCommand> commands,
                                   std::span<RaycastHit> results, int minCommandsPerJob,
                                   JobHandle dependsOn = {});
};

// Scene queries on the main thread.
class Physics {
public:
    // Every hit along the ray up to `maxDistance`, nearest first, at most `maxHits`.
    static std::vector<RaycastHit> RaycastAll(
        Vector3 origin, Vector3 direction,
        float maxDistance = std::numeric_limits<float>::infinity(),
        std::uint32_t layerMask = kAllLayers, int maxHits = std::numeric_limits<int>::max());
    // The nearest hit, or an empty one.
    static RaycastHit Raycast(Vector3 origin, Vector3 direction,
                              float maxDistance = std::numeric_limits<float>::infinity(),
                              std::uint32_t layerMask = kAllLayers);
};

}  // namespace engine
