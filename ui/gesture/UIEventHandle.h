#pragma once

#include <concepts>
#include <cstddef>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "foundation/event/Handler.h"
#include "platform/engine/SceneObject.h"

// A gesture handler: called with the view object that received the event (`go`) and the event's
// data (`eventData`, null where a gesture has none, e.g. a long press).
//
//   UIEventHandle<engine::PointerEvent>::From<&Row::OnClick>(row)   // a method of a target
//   UIEventHandle<engine::PointerEvent>([](engine::SceneObject*, engine::PointerEvent*) {})
//
// Identity is the event bus's: two handlers made from the same method on the same target are equal,
// so the listener can remove a handler by making it again; a lambda equals only itself and its
// copies. A target that is an engine object is watched: once it is destroyed the handler is passed
// over silently.
template <class T>
class UIEventHandle {
public:
    using Data = T;

    UIEventHandle() = default;
    UIEventHandle(std::nullptr_t) {}

    template <class F>
    requires(!std::is_same_v<std::remove_cvref_t<F>, UIEventHandle> &&
             !std::is_same_v<std::remove_cvref_t<F>, std::nullptr_t> &&
             std::is_invocable_v<std::decay_t<F>&, engine::SceneObject*, T*>)
        UIEventHandle(F&& callable, std::string_view name = "lambda")
        : action_(std::forward<F>(callable), name) {}

    template <auto Method, class Target>
    static UIEventHandle From(Target&& target) {
        UIEventHandle handle;
        handle.action_ = Action::template From<Method>(std::forward<Target>(target));
        return handle;
    }

    // Nothing for a null handler or a watched target that has gone.
    void operator()(engine::SceneObject* go, T* eventData) const { action_(go, eventData); }

    bool IsNull() const noexcept { return action_.IsNull(); }
    explicit operator bool() const noexcept { return !IsNull(); }
    std::string_view MethodName() const noexcept { return action_.MethodName(); }
    std::string TargetText() const { return action_.TargetText(); }

    friend bool operator==(const UIEventHandle& a, const UIEventHandle& b) noexcept {
        return static_cast<const EventDispatcher::Handler&>(a.action_) ==
               static_cast<const EventDispatcher::Handler&>(b.action_);
    }

private:
    using Action = EventDispatcher::Action<engine::SceneObject*, T*>;
    Action action_;
};
