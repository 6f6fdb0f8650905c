/*
 * Gives each object its id and lifetime token and routes its destruction: Destroy hands it to the
 * current engine's queue, while DestroyAtOnce ends it first and then asks the engine to flush its
 * graveyard.
 */
#include "platform/engine/Object.h"

#include <atomic>

#include "platform/engine/Engine.h"

namespace engine {
namespace {
std::atomic<Object::InstanceId> nextId{1};
}

Object::Object(std::string name)
    : id_(nextId.fetch_add(1)), name_(std::move(name)), alive_(std::make_shared<char>(0)) {}

Object::~Object() = default;

void Object::DestroyNow() {
    EndLifetime();
}

void Object::Destroy(Object* object) {
    if (object == nullptr || !object->IsAlive() || object->destroyQueued_) return;
    if (object->RefuseDestroy()) return;
    Engine* engine = Engine::Current();
    if (engine == nullptr) {
        object->DestroyNow();
        return;
    }
    engine->QueueDestroy(*object);
}

// An object already queued by Destroy is still accepted here, since destroyQueued_ is not checked.
void Object::DestroyAtOnce(Object* object) {
    if (object == nullptr || !object->IsAlive()) return;
    if (object->RefuseDestroy()) return;
    object->DestroyNow();
    if (Engine* engine = Engine::Current()) engine->FlushGraveyardIfIdle();
}

}  // namespace engine
