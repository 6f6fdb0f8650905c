/*
 * Runs a repeating cycle of batched raycasts for a changing set of objects. AddCheck and
 * RemoveCheck only write to pending sets; Update merges the additions, copies the registered set
 * into physicsList, fills the command buffer and schedules the batch. LateUpdate delivers the
 * results by index and then applies the removals. isChecking links the two steps: while it is set,
 * Update starts nothing, so physicsList and the buffers keep matching each other until delivery.
 */
#include "foundation/physics/PhysicsControl.h"

#include <exception>

#include "foundation/physics/RaycastJob.h"
#include "platform/engine/Console.h"
#include "platform/engine/Engine.h"
#include "platform/engine/FindObjects.h"
#include "platform/engine/SceneObject.h"

namespace {

// Fewest commands one worker takes from the batch, so that a small pass is not cut into pieces
// that cost more to hand out than to cast.
constexpr int kMinCommandsPerJob = 64;
constexpr int kInnerBatchDivisor = 128;

// Rethrows the exception being handled to learn its type, so it must be called from inside a catch
// block; with no exception in flight, the bare throw ends the program.
void ReportFailure() {
    try {
        throw;
    } catch (const std::exception& e) {
        engine::Console::Exception(e);
    } catch (...) {
        engine::Console::Exception("A raycast object failed with an unknown exception.");
    }
}

}  // namespace

// ---- EntrySet ----

bool PhysicsControl::EntrySet::Add(const Entry& e) {
    if (index_.contains(e)) return false;
    order_.push_back(e);
    // List iterators stay valid while other nodes come and go, which lets the index hold them for
    // removal without a search.
    index_.emplace(e, std::prev(order_.end()));
    return true;
}

bool PhysicsControl::EntrySet::Remove(const Entry& e) {
    auto found = index_.find(e);
    if (found == index_.end()) return false;
    order_.erase(found->second);
    index_.erase(found);
    return true;
}

void PhysicsControl::EntrySet::Clear() {
    index_.clear();
    order_.clear();
}

void PhysicsControl::EntrySet::RemoveDead() {
    for (auto it = order_.begin(); it != order_.end();) {
        if (it->Alive()) {
            ++it;
            continue;
        }
        // The index entry goes first because its key is read from the list node that the next line
        // destroys. An expired token still compares by owner, so the lookup finds the dead entry.
        index_.erase(*it);
        it = order_.erase(it);
    }
}

// ---- PhysicsControl ----

PhysicsControl* PhysicsControl::Instance() {
    if (PhysicsControl* stored = _instance.Get()) return stored;
    PhysicsControl* found = engine::FindFirstComponent<PhysicsControl>();
    if (!found)
        found = &engine::SceneObject::Create("PhysicsControl").AddComponent<PhysicsControl>();
    _instance = found;
    return found;
}

// Reads the token from the object itself, so the pointer given to AddCheck or RemoveCheck must
// name a living object.
PhysicsControl::Entry PhysicsControl::Track(IPhysicsRaycast* state) {
    return Entry{state, state->RaycastLifetime()};
}

void PhysicsControl::AddCheck(IPhysicsRaycast* state) {
    if (state == nullptr) return;
    const Entry e = Track(state);
    if (physicsHashset.Contains(e)) return;
    preRemoveHashSet.Remove(e);
    preAddHashSet.Add(e);
}

void PhysicsControl::RemoveCheck(IPhysicsRaycast* state) {
    if (state == nullptr) return;
    const Entry e = Track(state);
    preAddHashSet.Remove(e);
    // Queued even when the object was never registered; the removal at the end of the pass then
    // finds nothing and changes nothing.
    preRemoveHashSet.Add(e);
}

void PhysicsControl::OnCreate() {
    physicsList.clear();
    physicsHashset.Clear();
    preAddHashSet.Clear();
    preRemoveHashSet.Clear();
    engine::Engine::KeepAcrossLoads(Owner());
}

void PhysicsControl::Update() {
    if (isChecking) return;
    // Objects that ended while registered can make no command.
    physicsHashset.RemoveDead();
    preAddHashSet.RemoveDead();
    preRemoveHashSet.RemoveDead();
    if (!preAddHashSet.Empty()) {
        for (const Entry& e : preAddHashSet.Items()) physicsHashset.Add(e);
        preAddHashSet.Clear();
    } else if (physicsHashset.Empty()) {
        return;
    }

    soldierNum = static_cast<int>(physicsHashset.Count());
    const std::size_t n = physicsHashset.Count();
    // Fixes the order of this pass: command i and result i belong to physicsList[i], whatever
    // happens to the registered set before delivery.
    physicsList.assign(physicsHashset.Items().begin(), physicsHashset.Items().end());

    // The buffers are reused only at exactly the same count: going from 500 objects to 501, or
    // back, allocates both again, since their whole spans are handed to the batch.
    if (!(raycastCommands.IsCreated() && raycastCommands.Length() == n)) {
        ReleaseBuffers();
        raycastCommands = engine::NativeBuffer<engine::RaycastCommand>(n);
        raycastResults = engine::NativeBuffer<engine::RaycastHit>(n);
    }

    // True for up to 3999 objects, false from 4000 on.
    const bool checkRound = soldierNum < CheckRoundNum;
    for (std::size_t i = 0; i < n; ++i) {
        const Entry& e = physicsList[i];
        engine::RaycastCommand command;
        command.maxHits = 0;  // a failing or vanished object probes nothing this pass
        // Checked again although the dead were just dropped: an earlier object's
        // CreateRaycastCommand may have destroyed this one.
        if (e.Alive()) {
            try {
                command = e.object->CreateRaycastCommand(checkRound);
            } catch (...) {
                ReportFailure();
            }
        }
        raycastCommands[i] = command;
    }

    const RaycastJob job{raycastCommands.Span(), raycastResults.Span()};
    const int count = static_cast<int>(n);
    const engine::JobHandle jobHandle =
        engine::ScheduleParallelFor(job, count, count / kInnerBatchDivisor);
    handle = engine::RaycastCommand::ScheduleBatch(raycastCommands.Span(), raycastResults.Span(),
                                                   kMinCommandsPerJob, jobHandle);
    isChecking = true;
}

void PhysicsControl::LateUpdate() {
    if (!isChecking || !raycastCommands.IsCreated() || !raycastResults.IsCreated() ||
        !handle.IsCompleted())
        return;
    handle.Complete();

    const std::size_t delivered = std::min(raycastResults.Length(), physicsList.size());
    for (std::size_t i = 0; i < delivered; ++i) {
        const Entry& e = physicsList[i];
        // An earlier object's call may have ended this one.
        if (!e.Alive()) continue;
        try {
            e.object->SetRaycastResult(raycastResults[i]);
        } catch (...) {
            ReportFailure();
        }
    }

    // Applied after delivery, so a RemoveCheck made inside SetRaycastResult takes effect at the
    // end of this same pass.
    if (!preRemoveHashSet.Empty()) {
        for (const Entry& e : preRemoveHashSet.Items()) physicsHashset.Remove(e);
        preRemoveHashSet.Clear();
    }
    physicsList.clear();
    isChecking = false;
}

// Forgets every registration, so objects must be added again afterwards, and clears the stored
// instance so that Instance searches anew. The buffers stay, because a batch in flight may still
// be using them.
void PhysicsControl::OnDisabled() {
    physicsHashset.Clear();
    preAddHashSet.Clear();
    preRemoveHashSet.Clear();
    _instance.Reset();
}

void PhysicsControl::OnDestroyed() {
    // The workers may still be writing into the buffers: they go only once the batch has ended.
    ReleaseBuffers();
    physicsList.clear();
    isChecking = false;
}

// Completing the handle must come before the two Dispose calls. Update also comes through here
// when the object count changes, and OnDestroyed may do so in the middle of a pass.
void PhysicsControl::ReleaseBuffers() {
    handle.Complete();
    handle = {};
    raycastCommands.Dispose();
    raycastResults.Dispose();
}
