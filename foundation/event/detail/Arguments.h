#pragma once

// How dispatched arguments are brought to one form, boxed for the generic call, and converted back
// to a handler's parameter types.

#include <any>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <utility>

#include "foundation/event/detail/TypeName.h"
#include "platform/engine/Exceptions.h"

namespace EventDispatcher::detail {

template <class T>
inline constexpr bool IsSharedPtr = false;
template <class T>
inline constexpr bool IsSharedPtr<std::shared_ptr<T>> = true;

template <class T>
inline constexpr bool IsCharPointer = std::is_same_v<T, const char*> || std::is_same_v<T, char*>;

// The type under which an argument of type A travels: references and cv dropped, text in any form
// as std::string, and "long long" as the event table's 64-bit integers, so that a literal reaches
// the handler that the event table describes.
template <class A>
struct NormalizedOf {
    using Decayed = std::decay_t<A>;
    using type = std::conditional_t<
        IsCharPointer<Decayed> || std::is_same_v<Decayed, std::string_view>, std::string,
        std::conditional_t<
            std::is_same_v<Decayed, long long> && sizeof(long long) == sizeof(std::int64_t),
            std::int64_t,
            std::conditional_t<std::is_same_v<Decayed, unsigned long long> &&
                                   sizeof(unsigned long long) == sizeof(std::uint64_t),
                               std::uint64_t, Decayed>>>;
};
template <class A>
using Normalized = typename NormalizedOf<A>::type;

// Passes an argument through by reference when it already has its travelling form, and makes the
// travelling value otherwise (a null C string becomes the empty text rather than a crash).
template <class A>
decltype(auto) Normalize(A&& argument) {
    using D = std::decay_t<A>;
    using N = Normalized<A>;
    if constexpr (IsCharPointer<D>) {
        const char* text = argument;
        return text != nullptr ? std::string(text) : std::string();
    } else if constexpr (std::is_same_v<D, std::string_view>) {
        return std::string(argument);
    } else if constexpr (!std::is_same_v<D, N>) {
        return static_cast<N>(argument);
    } else {
        return static_cast<const D&>(argument);
    }
}

// A boxed pointer to a class object. It can be thrown as its own type, so that a catch clause, the
// language's own run-time test for "derives from", finds a pointer to any public base.
struct BoxedPointer {
    const void* address = nullptr;
    const std::type_info* type = nullptr;  // of the pointer, e.g. "const Derived*"
    void (*rethrow)(const void* address) = nullptr;
};

struct BoxedShared {
    std::shared_ptr<const void> owner;
    BoxedPointer pointer;
};

template <class P>
[[noreturn]] void ThrowPointer(const void* address) {
    throw static_cast<P>(const_cast<void*>(address));
}

template <class P>
BoxedPointer BoxPointer(P pointer) {
    return {static_cast<const void*>(pointer), &typeid(P), &ThrowPointer<P>};
}

template <class T>
concept ClassPointer = std::is_pointer_v<T> && std::is_class_v<std::remove_pointer_t<T>>;

template <class T>
concept SharedClassPointer = IsSharedPtr<T> && std::is_class_v<typename T::element_type>;

// Fills one slot of a list's argument array. Slots are assigned in place, so a small value reuses
// the slot's own storage.
template <class V>
void Box(std::any& slot, const V& value) {
    if constexpr (ClassPointer<V>) {
        slot.emplace<BoxedPointer>(BoxPointer(value));
    } else if constexpr (SharedClassPointer<V>) {
        slot.emplace<BoxedShared>(
            BoxedShared{std::static_pointer_cast<const void>(value), BoxPointer(value.get())});
    } else {
        slot.emplace<V>(value);
    }
}

std::string BoxedTypeName(const std::any& box);

[[noreturn]] void ThrowNotConvertible(const std::any& box, std::size_t position,
                                      const std::string& parameterType);

template <class T, class P = T*>
bool PointerFromBox(const BoxedPointer& boxed, P& out) {
    if (boxed.type != nullptr && *boxed.type == typeid(P)) {
        out = static_cast<P>(const_cast<void*>(boxed.address));
        return true;
    }
    try {
        boxed.rethrow(boxed.address);
    } catch (P converted) {
        out = converted;
        return true;
    } catch (...) {
    }
    return false;
}

template <class T>
inline constexpr bool IsPlainInteger =
    std::is_integral_v<T> && !std::is_same_v<T, bool> && !std::is_same_v<T, char> &&
    !std::is_same_v<T, wchar_t> && !std::is_same_v<T, char8_t> && !std::is_same_v<T, char16_t> &&
    !std::is_same_v<T, char32_t>;

template <class T, class S>
constexpr bool WidensLosslesslyImpl() {
    if constexpr (IsPlainInteger<T> && IsPlainInteger<S>) {
        return std::cmp_less_equal(std::numeric_limits<S>::max(), std::numeric_limits<T>::max()) &&
               std::cmp_greater_equal(std::numeric_limits<S>::min(), std::numeric_limits<T>::min());
    } else {
        return false;
    }
}

template <class T, class S>
inline constexpr bool WidensLosslessly = WidensLosslesslyImpl<T, S>();

template <class T, class S>
bool TryWiden(const std::any& box, T& out) {
    if constexpr (WidensLosslessly<T, S>) {
        if (const S* value = std::any_cast<S>(&box)) {
            out = static_cast<T>(*value);
            return true;
        }
    }
    return false;
}

// Whether `type` is the very type_info of S. Within one program each type has one; a type that
// several shared objects each describe may have copies, which only compare equal by name, so a
// miss here is no proof and the full comparison follows.
template <class S>
bool IsTypeInfoOf(const std::type_info& type) noexcept {
    return &type == &typeid(S);
}

template <class T, class... S>
[[gnu::always_inline]] inline bool WidenByIdentity(const std::any& box, const std::type_info& type,
                                                   T& out) {
    const auto from = [&]<class One>(One*) {
        if constexpr (WidensLosslessly<T, One>) {
            if (IsTypeInfoOf<One>(type)) {
                if (const One* value = std::any_cast<One>(&box)) {
                    out = static_cast<T>(*value);
                    return true;
                }
            }
        }
        return false;
    };
    return (from(static_cast<S*>(nullptr)) || ...);
}

// An argument as the sender holds it, for the generic call's quick form: only plain arithmetic
// values travel this way, since reading one can neither fail nor need a copy of anything else.
struct ArgumentView {
    const void* address = nullptr;
    const std::type_info* type = nullptr;
};

template <class... A>
inline constexpr bool AllArithmetic = (std::is_arithmetic_v<A> && ...);

template <class... S>
struct TypeList {};
// The plain integers, the common ones first: a value has one type, so the order only decides how
// soon it is found.
using PlainIntegers = TypeList<int, unsigned, long, long long, short, signed char, unsigned char,
                               unsigned short, unsigned long, unsigned long long>;

template <class T, class... S>
bool ReadWidened(const ArgumentView& view, T& out, TypeList<S...>) {
    const auto from = [&]<class One>(One*) {
        if constexpr (WidensLosslessly<T, One>) {
            if (view.type == &typeid(One)) {
                out = static_cast<T>(*static_cast<const One*>(view.address));
                return true;
            }
        }
        return false;
    };
    return (from(static_cast<S*>(nullptr)) || ...);
}

// The part of Unbox's conversions that needs no box: the exact type, lossless integer widening and
// float to double, recognised by type_info identity. False when it does not apply; the boxed call
// then decides, with Unbox's own result or error.
template <class T>
bool ReadView(const ArgumentView& view, T& out) {
    if constexpr (std::is_arithmetic_v<T>) {
        if (view.type == &typeid(T)) {
            out = *static_cast<const T*>(view.address);
            return true;
        }
        if constexpr (IsPlainInteger<T>) {
            return ReadWidened(view, out, PlainIntegers{});
        } else if constexpr (std::is_same_v<T, double>) {
            if (view.type == &typeid(float)) {
                out = *static_cast<const float*>(view.address);
                return true;
            }
        }
    }
    return false;
}

// Every conversion of Unbox, with types compared by name, so that those described by other shared
// objects are found as well.
template <class T>
[[gnu::noinline]] T UnboxByName(const std::any& box, std::size_t position) {
    if (const T* exact = std::any_cast<T>(&box)) return *exact;
    if constexpr (ClassPointer<T>) {
        if (const auto* boxed = std::any_cast<BoxedPointer>(&box)) {
            T out = nullptr;
            if (PointerFromBox<std::remove_pointer_t<T>, T>(*boxed, out)) return out;
        }
    } else if constexpr (SharedClassPointer<T>) {
        if (const auto* boxed = std::any_cast<BoxedShared>(&box)) {
            using Element = typename T::element_type;
            Element* out = nullptr;
            if (PointerFromBox<Element, Element*>(boxed->pointer, out)) {
                return out == nullptr ? T() : T(boxed->owner, out);
            }
        }
    } else if constexpr (IsPlainInteger<T>) {
        T out{};
        if (TryWiden<T, signed char>(box, out) || TryWiden<T, unsigned char>(box, out) ||
            TryWiden<T, short>(box, out) || TryWiden<T, unsigned short>(box, out) ||
            TryWiden<T, int>(box, out) || TryWiden<T, unsigned>(box, out) ||
            TryWiden<T, long>(box, out) || TryWiden<T, unsigned long>(box, out) ||
            TryWiden<T, long long>(box, out) || TryWiden<T, unsigned long long>(box, out)) {
            return out;
        }
    } else if constexpr (std::is_same_v<T, double>) {
        if (const float* value = std::any_cast<float>(&box)) return *value;
    } else if constexpr (std::is_same_v<T, std::string>) {
        if (const auto* text = std::any_cast<const char*>(&box); text && *text) return *text;
        if (const auto* text = std::any_cast<char*>(&box); text && *text) return *text;
        if (const auto* view = std::any_cast<std::string_view>(&box)) return std::string(*view);
    }
    ThrowNotConvertible(box, position, TypeName<T>());
}

// The conversions of the generic call, in addition to the exact type: a pointer or shared_ptr to a
// derived class for one to its base; any integer whose whole range fits the parameter's; float to
// double; C strings and string views to std::string.
template <class T>
[[gnu::always_inline]] inline T Unbox(const std::any& box, std::size_t position) {
    // The common cases first, told apart by type_info identity: one look at the box's type instead
    // of a comparison of names per candidate. Everything else is compared by name.
    const std::type_info& type = box.type();
    if (IsTypeInfoOf<T>(type)) {
        if (const T* exact = std::any_cast<T>(&box)) return *exact;
    }
    if constexpr (IsPlainInteger<T>) {
        T out{};
        if (WidenByIdentity<T, int, unsigned, long, long long, short, signed char, unsigned char,
                            unsigned short, unsigned long, unsigned long long>(box, type, out)) {
            return out;
        }
    } else if constexpr (std::is_same_v<T, double>) {
        if (IsTypeInfoOf<float>(type)) {
            if (const float* value = std::any_cast<float>(&box)) return *value;
        }
    }
    return UnboxByName<T>(box, position);
}

}  // namespace EventDispatcher::detail
