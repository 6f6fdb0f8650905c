#pragma once

#include <concepts>
#include <cstddef>
#include <functional>
#include <memory>
#include <type_traits>

#include "platform/engine/Exceptions.h"
#include "platform/engine/Object.h"

namespace engine {

// Dereferencing an empty or expired handle.
class MissingObjectError : public Exception {
public:
    using Exception::Exception;
};

// A checked handle to an engine object: reads as empty once the target is destroyed ("missing"
// means none or destroyed). Cheap to copy (a pointer, a weak token and the id). Main thread only.
//
// Equality and hashing go by the target's identity, so a handle keeps its place in a set or map
// when its target dies; compare with nullptr (or test it) to ask whether the target still lives.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    // The check sits here, not on the class, so that a type can hold a Ref to its own kind while it
    // is still being defined.
    Ref(T* target)
        : target_(target),
          life_(target ? target->Lifetime() : std::weak_ptr<const void>{}),
          id_(target && target->IsAlive() ? target->GetInstanceId() : 0) {
        static_assert(std::is_base_of_v<Object, T>, "Ref<T> needs T derived from engine::Object");
        if (id_ == 0) target_ = nullptr;
    }
    Ref(T& target) : Ref(&target) {}
    template <class U>
    requires std::convertible_to<U*, T*> &&(!std::same_as<U, T>)Ref(const Ref<U>& other)
        : target_(other.target_), life_(other.life_), id_(other.id_) {}

    // The target, or null when there is none or it has been destroyed.
    T* Get() const { return life_.expired() ? nullptr : target_; }
    explicit operator bool() const { return Get() != nullptr; }

    // Throws MissingObjectError when the target is missing.
    T& operator*() const { return Checked(); }
    T* operator->() const { return &Checked(); }

    // The id of the target this handle was made for, also after its death; 0 when made empty.
    Object::InstanceId TargetId() const { return id_; }

    void Reset() { *this = Ref(); }

    friend bool operator==(const Ref& a, const Ref& b) { return a.id_ == b.id_; }
    friend bool operator==(const Ref& a, std::nullptr_t) { return a.Get() == nullptr; }

    // A handle of a derived or base type when the target is one; empty otherwise.
    template <class U>
    Ref<U> As() const {
        return Ref<U>(dynamic_cast<U*>(Get()));
    }

private:
    template <class>
    friend class Ref;

    T& Checked() const {
        T* t = Get();
        if (!t)
            throw MissingObjectError(id_ ? "The object behind this handle has been destroyed."
                                         : "The handle refers to no object.");
        return *t;
    }

    T* target_ = nullptr;
    std::weak_ptr<const void> life_;
    Object::InstanceId id_ = 0;
};

}  // namespace engine

template <class T>
struct std::hash<engine::Ref<T>> {
    std::size_t operator()(const engine::Ref<T>& r) const noexcept {
        return std::hash<engine::Object::InstanceId>{}(r.TargetId());
    }
};
