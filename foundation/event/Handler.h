#pragma once

// Event handlers: a callable bound to a method and, unless the method is free-standing, to a
// target.
//
//   EventDispatcher::Action<int>::From<&Player::OnScore>(player)   // member of a target
//   EventDispatcher::MakeHandler<&Player::OnScore>(player)         // the same, parameters deduced
//   EventDispatcher::Action<>::From<&OnLanguageChanged>()          // free function
//   EventDispatcher::Action<std::string>([](const std::string&) {...}, "OnTips")  // callable
//
// Identity. Two handlers are equal when they call the same method on the same target, whatever
// their parameter lists, so a handler made again from the same method and target removes the one
// registered earlier. A handler made from a callable (lambda, std::function) is unique: only it and
// its copies are equal to it, so keep a copy to remove it later.
//
// Liveness. The target may be given by reference, by pointer or as a std::shared_ptr. A shared_ptr
// target, or a target whose type has `std::weak_ptr<const void> Lifetime() const`, is watched: once
// it has gone the handler is never called again (a dispatch passes over it silently), and it never
// equals a handler made for a new object at the same address. A target given any other way must
// outlive its registration.

#include <any>
#include <concepts>
#include <cstddef>
#include <exception>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>

#include "foundation/event/detail/Arguments.h"
#include "foundation/event/detail/TypeName.h"
#include "platform/engine/Exceptions.h"

namespace EventDispatcher {

// The generic call's failure when the handler's own code failed. Made inside the catch block, it
// carries the handler's exception as its nested one.
class HandlerInvocationError : public engine::Exception, public std::nested_exception {
public:
    using engine::Exception::Exception;
};

template <class T>
concept HasLifetime = requires(const T& target) {
    { target.Lifetime() } -> std::convertible_to<std::weak_ptr<const void>>;
};

template <class T>
concept HasName = requires(const T& target) {
    { target.Name() } -> std::convertible_to<std::string_view>;
};

namespace detail {

// One address per distinct value or type list: cheap identity tokens, compared without allocation.
template <auto Method>
struct MethodToken {
    static constexpr char id = 0;
};
template <class... T>
struct SignatureToken {
    static constexpr char id = 0;
};

template <class... T>
constexpr const void* SignatureOf() noexcept {
    return &SignatureToken<T...>::id;
}

template <class M>
struct MemberFunction;
#define GC_EVENT_MEMBER_FUNCTION(QUALIFIERS)             \
    template <class R, class C, class... P>              \
    struct MemberFunction<R (C::*)(P...) QUALIFIERS> {   \
        using Class = C;                                 \
        using Parameters = std::tuple<Normalized<P>...>; \
    };
GC_EVENT_MEMBER_FUNCTION()
GC_EVENT_MEMBER_FUNCTION(const)
GC_EVENT_MEMBER_FUNCTION(noexcept)
GC_EVENT_MEMBER_FUNCTION(const noexcept)
#undef GC_EVENT_MEMBER_FUNCTION

template <class F>
struct FreeFunction;
template <class R, class... P>
struct FreeFunction<R (*)(P...)> {
    using Parameters = std::tuple<Normalized<P>...>;
};
template <class R, class... P>
struct FreeFunction<R (*)(P...) noexcept> {
    using Parameters = std::tuple<Normalized<P>...>;
};

template <class T>
inline constexpr bool IsStdFunction = false;
template <class S>
inline constexpr bool IsStdFunction<std::function<S>> = true;

}  // namespace detail

template <class... T>
class Action;

// A handler of any parameter list. The dispatcher keeps these; Action<T...> makes them.
class Handler {
public:
    Handler() = default;

    // A null handler calls nothing; the dispatcher refuses to register it.
    bool IsNull() const noexcept { return direct_ == nullptr; }
    explicit operator bool() const noexcept { return !IsNull(); }

    // False once a watched target has gone.
    bool IsAlive() const noexcept { return !watched_ || !lifetime_.expired(); }

    bool HasTarget() const noexcept { return target_ != nullptr; }
    std::size_t ParameterCount() const noexcept { return parameterCount_; }

    // The bare method name ("OnScore"), and the target as messages show it: empty without target,
    // otherwise the target's type ("Player"), after its name for targets that have one
    // ("hero (Player)"). A target that has gone shows its type only.
    std::string_view MethodName() const noexcept { return methodName_; }
    std::string TargetText() const { return targetText_ ? targetText_(target_, IsAlive()) : ""; }

    // True when the handler's parameter list is exactly (A...), so InvokeDirect<A...> may be used.
    template <class... A>
    bool Takes() const noexcept {
        return signature_ == detail::SignatureOf<A...>();
    }

    // The direct call; only for a handler that Takes<A...>(). The caller checks IsAlive().
    template <class... A>
    void InvokeDirect(const A&... args) const {
        reinterpret_cast<void (*)(const Handler&, const A&...)>(direct_)(*this, args...);
    }

    // The generic call: converts each boxed value to the parameter's type and calls. Throws
    // engine::ArgumentError for a wrong count, engine::InvalidCastError for a value that does not
    // convert, and HandlerInvocationError (with the handler's exception nested) when the handler
    // fails.
    void InvokeGeneric(std::span<const std::any> args) const {
        if (generic_ != nullptr) generic_(*this, args);
    }

    // The generic call's quick form for plain arithmetic arguments: true when it converted and
    // called (a failure of the handler's own code is thrown as by InvokeGeneric); false, with
    // nothing called, when only InvokeGeneric can tell what these arguments make.
    bool InvokeViewed(std::span<const detail::ArgumentView> args) const {
        return viewed_ != nullptr && viewed_(*this, args);
    }

    friend bool operator==(const Handler& a, const Handler& b) noexcept {
        // Lifetime tokens are compared when both watch their target: a handler left over from a
        // destroyed object never equals one made for a new object at the same address.
        return a.method_ == b.method_ && a.target_ == b.target_ &&
               (!a.watched_ || !b.watched_ ||
                (!a.lifetime_.owner_before(b.lifetime_) && !b.lifetime_.owner_before(a.lifetime_)));
    }

private:
    template <class...>
    friend class Action;

    using ErasedFunction = void (*)();
    using GenericFunction = void (*)(const Handler&, std::span<const std::any>);
    using ViewedFunction = bool (*)(const Handler&, std::span<const detail::ArgumentView>);
    using TargetTextFunction = std::string (*)(const void* target, bool alive);

    // What every dispatch reads comes first, so a handler's walk touches one cache line.
    ErasedFunction direct_ = nullptr;
    const void* signature_ = nullptr;
    void* target_ = nullptr;
    bool watched_ = false;
    std::weak_ptr<const void> lifetime_;
    const void* method_ = nullptr;  // identity of the method (or of a callable's state)
    std::size_t parameterCount_ = 0;
    GenericFunction generic_ = nullptr;
    ViewedFunction viewed_ = nullptr;
    std::string_view methodName_;
    TargetTextFunction targetText_ = nullptr;
    std::shared_ptr<void> state_;  // a callable's own copy
};

template <class... T>
class Action final : public Handler {
    static_assert(sizeof...(T) <= 6, "a handler takes at most six parameters");
    static_assert((std::is_same_v<T, detail::Normalized<T>> && ...),
                  "parameter types are plain values: std::string for text, std::int64_t for long");

public:
    Action() = default;

    // A unique handler around a callable; `name` stands for the method name in messages. An empty
    // std::function or null function pointer makes a null handler.
    template <class F>
    requires(!std::is_base_of_v<Handler, std::remove_cvref_t<F>> &&
             std::is_invocable_v<std::decay_t<F>&,
                                 const T&...>) explicit Action(F&& callable,
                                                               std::string_view name = "lambda") {
        using D = std::decay_t<F>;
        if constexpr (std::is_pointer_v<D> || detail::IsStdFunction<D>) {
            if (!callable) return;
        }
        auto state = std::make_shared<CallableState<D>>(std::forward<F>(callable), name);
        method_ = state.get();
        methodName_ = state->name;
        SetCalls<&CallCallable<D>>();
        state_ = std::move(state);
    }

    // A handler that calls `Method` on `target` (a reference, a pointer or a std::shared_ptr). A
    // null pointer makes a null handler.
    template <auto Method, class Target>
    static Action From(Target&& target) {
        static_assert(std::is_member_function_pointer_v<decltype(Method)>,
                      "From<&Type::Method>(target) takes a member function");
        using Raw = std::remove_cvref_t<Target>;
        if constexpr (detail::IsSharedPtr<Raw>) {
            if (!target) return {};
            // An object that keeps its own lifetime token is watched through it, so it has one
            // identity however it is passed.
            if constexpr (HasLifetime<typename Raw::element_type>) {
                return FromObject<Method>(*target);
            } else {
                return Bind<Method>(*target, std::weak_ptr<const void>(target), true);
            }
        } else if constexpr (std::is_pointer_v<Raw>) {
            if (target == nullptr) return {};
            return FromObject<Method>(*target);
        } else {
            return FromObject<Method>(target);
        }
    }

    // A handler that calls the free function `Function`.
    template <auto Function>
    static Action From() {
        static_assert(std::is_invocable_v<decltype(Function), const T&...>,
                      "the function does not take these parameters");
        Action action;
        action.method_ = &detail::MethodToken<Function>::id;
        action.methodName_ = detail::FunctionName<Function>();
        action.template SetCalls<&CallFree<Function>>();
        return action;
    }

    // Calls the handler as a dispatch would; nothing for a null handler or a target that has gone.
    void operator()(const T&... args) const {
        if (!IsNull() && IsAlive()) InvokeDirect<T...>(args...);
    }

private:
    template <class F>
    struct CallableState {
        CallableState(F&& f, std::string_view n) : callable(std::move(f)), name(n) {}
        CallableState(const F& f, std::string_view n) : callable(f), name(n) {}
        F callable;
        std::string name;
    };

    template <auto Method, class Object>
    static Action FromObject(Object& object) {
        if constexpr (HasLifetime<Object>) {
            return Bind<Method>(object, object.Lifetime(), true);
        } else {
            return Bind<Method>(object, {}, false);
        }
    }

    template <auto Method, class Object>
    static Action Bind(Object& object, std::weak_ptr<const void> lifetime, bool watched) {
        using Owner = typename detail::MemberFunction<decltype(Method)>::Class;
        // The target is kept as the method's own class, so a handler made through a derived or a
        // base reference to one object has one identity.
        using Target = std::conditional_t<std::is_const_v<Object>, const Owner, Owner>;
        static_assert(std::is_base_of_v<Owner, std::remove_const_t<Object>>,
                      "the target is not of the method's class");
        static_assert(std::is_invocable_v<decltype(Method), Target&, const T&...>,
                      "the method does not take these parameters (or needs a non-const target)");
        Target* typed = &object;
        Action action;
        action.target_ = const_cast<void*>(static_cast<const void*>(typed));
        action.method_ = &detail::MethodToken<Method>::id;
        action.methodName_ = detail::FunctionName<Method>();
        action.lifetime_ = std::move(lifetime);
        action.watched_ = watched;
        action.targetText_ = &TargetTextOf<Target>;
        action.template SetCalls<&CallMember<Method, Target>>();
        return action;
    }

    template <void (*Direct)(const Handler&, const T&...)>
    void SetCalls() {
        parameterCount_ = sizeof...(T);
        signature_ = detail::SignatureOf<T...>();
        direct_ = reinterpret_cast<ErasedFunction>(Direct);
        generic_ = &CallGeneric<Direct>;
        viewed_ = &CallViewed<Direct>;
    }

    // Called as written rather than through std::invoke: a constant member pointer the compiler
    // sees from the start is a direct call it can inline into this one.
    template <auto Method, class Target>
    static void CallMember(const Handler& handler, const T&... args) {
        (static_cast<Target*>(handler.target_)->*Method)(args...);
    }

    template <auto Function>
    static void CallFree(const Handler&, const T&... args) {
        if constexpr (std::is_pointer_v<decltype(Function)>) {
            Function(args...);
        } else {
            std::invoke(Function, args...);
        }
    }

    template <class F>
    static void CallCallable(const Handler& handler, const T&... args) {
        std::invoke(static_cast<CallableState<F>*>(handler.state_.get())->callable, args...);
    }

    template <void (*Direct)(const Handler&, const T&...)>
    static void CallGeneric(const Handler& handler, std::span<const std::any> args) {
        if (args.size() != sizeof...(T)) {
            throw engine::ArgumentError("parameter count mismatch: the handler takes " +
                                        std::to_string(sizeof...(T)) + ", the dispatch gave " +
                                        std::to_string(args.size()));
        }
        CallConverted<Direct>(handler, args, std::index_sequence_for<T...>{});
    }

    template <void (*Direct)(const Handler&, const T&...)>
    static bool CallViewed(const Handler& handler, std::span<const detail::ArgumentView> args) {
        if constexpr (!detail::AllArithmetic<T...>) {
            return false;
        } else {
            if (args.size() != sizeof...(T)) return false;
            return [&]<std::size_t... I>(std::index_sequence<I...>) {
                std::tuple<T...> values;
                if (!(detail::ReadView(args[I], std::get<I>(values)) && ...)) return false;
                try {
                    Direct(handler, std::get<I>(values)...);
                } catch (...) {
                    throw HandlerInvocationError("the handler failed");
                }
                return true;
            }
            (std::index_sequence_for<T...>{});
        }
    }

    template <void (*Direct)(const Handler&, const T&...), std::size_t... I>
    static void CallConverted(const Handler& handler,
                              [[maybe_unused]] std::span<const std::any> args,
                              std::index_sequence<I...>) {
        // Braced initialisation converts the arguments in order, so the first misfit is reported.
        const std::tuple<T...> values{detail::Unbox<T>(args[I], I)...};
        try {
            Direct(handler, std::get<I>(values)...);
        } catch (...) {
            throw HandlerInvocationError("the handler failed");
        }
    }

    template <class Target>
    static std::string TargetTextOf(const void* target, bool alive) {
        // A target that has gone is not touched: its static type is all that is known.
        if (!alive) return detail::TypeName<Target>();
        const auto& object = *static_cast<const Target*>(target);
        std::string type = std::is_polymorphic_v<Target> ? detail::TypeName(typeid(object))
                                                         : detail::TypeName<Target>();
        if constexpr (HasName<Target>) {
            return std::string(std::string_view(object.Name())) + " (" + type + ")";
        } else {
            return type;
        }
    }
};

// Action<P...>::From<Method>(target) with P the method's own parameters (as plain values).
template <auto Method, class Target>
auto MakeHandler(Target&& target) {
    using Params = typename detail::MemberFunction<decltype(Method)>::Parameters;
    return []<class... P>(std::tuple<P...>*, Target&& t) {
        return Action<P...>::template From<Method>(std::forward<Target>(t));
    }(static_cast<Params*>(nullptr), std::forward<Target>(target));
}

template <auto Function>
auto MakeHandler() {
    using Params = typename detail::FreeFunction<decltype(Function)>::Parameters;
    return []<class... P>(std::tuple<P...>*) {
        return Action<P...>::template From<Function>();
    }(static_cast<Params*>(nullptr));
}

}  // namespace EventDispatcher
