#pragma once

#include <cstddef>
#include <functional>
#include <list>
#include <memory>
#include <unordered_map>
#include <vector>

#include "foundation/physics/IPhysicsRaycast.h"
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/physics/JobSystem.h"
#include "platform/physics/NativeBuffer.h"
#include "platform/physics/Raycast.h"

// Gathers one ray from every registered object into a single batched raycast on the job workers
// and hands each object its hit in the late step of a later frame (at the earliest the same one),
// so that many objects can probe the world without a main-thread raycast apiece.
//
// A pass starts in the update step: pending registrations join, every registered object makes its
// command, and the batch is scheduled. It ends in the first late step that finds the batch done
// (polled, never waited for): each object of the pass gets its hit in command order, then pending
// removals leave. An object removed meanwhile still gets its hit of the pass in flight.
//
// Main thread only. Registered objects are held by identity; one destroyed while registered is
// dropped without further calls. A call into an object that throws is written to the console and
// the pass goes on with the next object.
class PhysicsControl : public engine::Component {
public:
    static constexpr int CheckRoundNum = 4000;

    // The stored instance; else one found among the loaded scenes; else a new persistent object
    // "PhysicsControl" with the component. Throws engine::Exception when no engine runs.
    static PhysicsControl* Instance();

    // Does nothing for a registered object; otherwise cancels its pending removal and queues it to
    // join at the next pass start.
    void AddCheck(IPhysicsRaycast* state);
    // Cancels a pending registration and queues the removal for the next pass end.
    void RemoveCheck(IPhysicsRaycast* state);

    bool isChecking = false;

    // The buffers of the pass in flight or the last one (for inspection).
    const engine::NativeBuffer<engine::RaycastCommand>& RaycastCommands() const {
        return raycastCommands;
    }
    const engine::NativeBuffer<engine::RaycastHit>& RaycastResults() const {
        return raycastResults;
    }

protected:
    void OnCreate() override;
    void Update() override;
    void LateUpdate() override;
    void OnDisabled() override;
    void OnDestroyed() override;

private:
    // An object and its lifetime token. Two entries are the same only when both match, so a new
    // object at the address of a dead one is a different object.
    struct Entry {
        IPhysicsRaycast* object = nullptr;
        std::weak_ptr<const void> life;

        bool Alive() const { return !life.expired(); }
        bool operator==(const Entry& o) const {
            return object == o.object && !life.owner_before(o.life) && !o.life.owner_before(life);
        }
    };
    struct EntryHash {
        std::size_t operator()(const Entry& e) const {
            return std::hash<IPhysicsRaycast*>{}(e.object);
        }
    };
    // A set that enumerates in insertion order, with constant-time lookup and removal.
    class EntrySet {
    public:
        bool Contains(const Entry& e) const { return index_.contains(e); }
        bool Add(const Entry& e);
        bool Remove(const Entry& e);
        void Clear();
        void RemoveDead();
        std::size_t Count() const { return order_.size(); }
        bool Empty() const { return order_.empty(); }
        const std::list<Entry>& Items() const { return order_; }

    private:
        std::list<Entry> order_;
        std::unordered_map<Entry, std::list<Entry>::iterator, EntryHash> index_;
    };

    static Entry Track(IPhysicsRaycast* state);
    void ReleaseBuffers();

    static inline engine::Ref<PhysicsControl> _instance;

    std::vector<Entry> physicsList;
    EntrySet physicsHashset;
    EntrySet preAddHashSet;
    EntrySet preRemoveHashSet;
    int soldierNum = 0;
    engine::JobHandle handle;
    engine::NativeBuffer<engine::RaycastCommand> raycastCommands;
    engine::NativeBuffer<engine::RaycastHit> raycastResults;
};
