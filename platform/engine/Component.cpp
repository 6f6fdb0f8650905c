/*
 * Turns enable changes and destruction into the matching callbacks. Both paths set their flag
 * first and then let Lifecycle::Reconcile act on it, inside a CallbackScope that keeps buried
 * objects in memory until the callbacks return.
 */
#include "platform/engine/Component.h"

#include <algorithm>

#include "platform/engine/Console.h"
#include "platform/engine/Engine.h"
#include "platform/engine/TypeRegistry.h"
#include "platform/engine/detail/Lifecycle.h"

namespace engine {

Component::~Component() = default;

Transform& Component::GetTransform() const {
    return owner_->GetTransform();
}

const std::string& Component::Name() const {
    return owner_ ? owner_->Name() : Object::Name();
}

void Component::SetName(std::string name) {
    if (owner_)
        owner_->SetName(std::move(name));
    else
        Object::SetName(std::move(name));
}

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    // Without a live owner and an engine the flag is just stored.
    if (!IsAlive() || owner_ == nullptr) return;
    Engine* engine = Engine::Current();
    if (engine == nullptr) return;
    Engine::CallbackScope scope(*engine);
    detail::Lifecycle::Reconcile(*this);
}

std::string Component::TypeName() const {
    return TypeRegistry::Instance().NameOf(*this);
}

bool Component::RefuseDestroy() const {
    return false;
}

void Component::DestroyNow() {
    if (destroying_ || !IsAlive()) return;
    destroying_ = true;
    Engine* engine = Engine::Current();
    if (engine == nullptr || owner_ == nullptr) {
        EndLifetime();
        return;
    }
    Engine::CallbackScope scope(*engine);
    detail::Lifecycle::Reconcile(*this);  // disable before destroy
    // A component that never had OnCreate gets no OnDestroyed; setting the flag before the call
    // keeps it to one.
    if (awoken_ && !destroyCalled_) {
        destroyCalled_ = true;
        detail::Lifecycle::CallOnDestroy(*this);
    }
    EndLifetime();
    engine->Unregister(*this);
    auto& list = owner_->components_;
    auto it =
        std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == this; });
    if (it != list.end()) {
        // Ownership moves out before the erase, which would otherwise delete this object in the
        // middle of its own method.
        std::unique_ptr<Component> self = std::move(*it);
        list.erase(it);
        engine->Bury(std::move(self));  // `this` stays valid until the engine is idle
    }
}

}  // namespace engine
