#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace engine {

// Base of everything the engine hands out by identity: scene objects, components and assets.
//
// Identity is fixed (no copies, no moves). An object is alive from construction until it is
// destroyed; after that every checked handle to it reads as empty, even while its memory is still
// held for a callback that is on the stack. Main thread only.
class Object {
public:
    using InstanceId = std::int64_t;

    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    // Unique for the process's lifetime; never 0 (0 is what an empty handle reports).
    InstanceId GetInstanceId() const { return id_; }

    virtual const std::string& Name() const { return name_; }
    virtual void SetName(std::string name) { name_ = std::move(name); }

    bool IsAlive() const { return alive_ != nullptr; }
    // Expires the moment the object is destroyed. Holders of this token never keep the object
    // alive.
    std::weak_ptr<const void> Lifetime() const { return alive_; }

    // Destroys `object` at the end of the current frame (at once when no engine runs). A scene
    // object takes its children and components with it. Destroying a transform on its own is
    // refused with an error line. Null, dead or already queued objects are ignored.
    static void Destroy(Object* object);
    static void Destroy(Object& object) { Destroy(&object); }
    // Destroys now: disable and destroy callbacks run before this returns. Memory of an object
    // whose callback is on the stack is released once that callback has returned.
    static void DestroyAtOnce(Object* object);
    static void DestroyAtOnce(Object& object) { DestroyAtOnce(&object); }

    // True between Destroy and the end of the frame that carries it out.
    bool IsDestroyQueued() const { return destroyQueued_; }

protected:
    explicit Object(std::string name = {});

    // Carries out the destruction of this kind of object. The default just ends the lifetime:
    // assets are owned elsewhere, only their handles go empty.
    virtual void DestroyNow();
    // Refuses a deferred or immediate destroy with an error line, e.g. for a transform; true =
    // refused.
    virtual bool RefuseDestroy() const { return false; }
    // Ends the lifetime: every checked handle reads as empty from here on.
    void EndLifetime() { alive_.reset(); }

private:
    friend class Engine;

    InstanceId id_;
    std::string name_;
    std::shared_ptr<const void> alive_;
    bool destroyQueued_ = false;
};

}  // namespace engine
