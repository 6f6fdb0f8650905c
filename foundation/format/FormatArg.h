#pragma once

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

namespace format {

enum class ArgKind { None, Bool, Signed, Unsigned, Float, Double, String, Object };

// Objects take part in formatting through a text form: a member ToString(), a free ToString(obj)
// found by argument-dependent lookup, or a stream insertion operator, tried in that order.
template <class T>
concept HasMemberToString = requires(const T& v) {
    { v.ToString() } -> std::convertible_to<std::string>;
};
template <class T>
concept HasFreeToString = requires(const T& v) {
    { ToString(v) } -> std::convertible_to<std::string>;
};
template <class T>
concept HasStreamText = requires(std::ostream& os, const T& v) {
    os << v;
};

template <class T>
concept TextFormed = HasMemberToString<T> || HasFreeToString<T> || HasStreamText<T>;

template <class T>
concept PlainChar = std::same_as<T, char>;
template <class T>
concept IntegerValue = std::integral<T> && !std::same_as<T, bool> && !std::same_as<T, char> &&
                       !std::same_as<T, char8_t> && !std::same_as<T, char16_t> &&
                       !std::same_as<T, char32_t> && !std::same_as<T, wchar_t>;

// One argument of a composite format. Built implicitly from the usual value types so that call
// sites read like Format("{0} took {1} ms", sign, ms). Owns its text, so a FormatArg may outlive
// the expression that made it.
class FormatArg {
public:
    FormatArg() noexcept = default;
    FormatArg(std::nullptr_t) noexcept {}

    // Exact-type constructors: a pointer or an integer must never slip into the bool form.
    template <std::same_as<bool> B>
    FormatArg(B value) noexcept : kind_(ArgKind::Bool), unsigned_(value ? 1 : 0) {}

    template <PlainChar C>
    FormatArg(C value) : kind_(ArgKind::String), text_(1, value) {}

    template <IntegerValue I>
    FormatArg(I value) noexcept : bits_(static_cast<int>(sizeof(I) * 8)) {
        if constexpr (std::is_signed_v<I>) {
            kind_ = ArgKind::Signed;
            signed_ = value;
        } else {
            kind_ = ArgKind::Unsigned;
            unsigned_ = value;
        }
    }

    template <std::same_as<float> F>
    FormatArg(F value) noexcept : kind_(ArgKind::Float), float_(value) {}
    template <std::floating_point D>
    requires(!std::same_as<D, float>) FormatArg(D value)
    noexcept : kind_(ArgKind::Double), double_(static_cast<double>(value)) {}

    // A null character pointer is an absent argument, not a crash.
    FormatArg(const char* text) {
        if (text != nullptr) {
            kind_ = ArgKind::String;
            text_ = text;
        }
    }
    FormatArg(std::string_view text) : kind_(ArgKind::String), text_(text) {}
    FormatArg(const std::string& text) : kind_(ArgKind::String), text_(text) {}
    FormatArg(std::string&& text) noexcept : kind_(ArgKind::String), text_(std::move(text)) {}
    FormatArg(std::u8string_view text)
        : kind_(ArgKind::String), text_(reinterpret_cast<const char*>(text.data()), text.size()) {}
    FormatArg(const char8_t* text) {
        if (text != nullptr) *this = FormatArg(std::u8string_view(text));
    }

    // Enumerations without a text form format as their underlying number.
    template <class E>
    requires std::is_enum_v<E> &&(!TextFormed<E>)FormatArg(E value) noexcept
        : FormatArg(static_cast<std::underlying_type_t<E>>(value)) {}

    template <class T>
    requires TextFormed<T> &&
        (!std::is_arithmetic_v<T>)&&(!std::is_convertible_v<const T&, std::string_view>)&&(
            !std::is_convertible_v<const T&, std::u8string_view>)&&(!std::is_pointer_v<T>)
            FormatArg(const T& object)
        : kind_(ArgKind::Object), text_(TextOf(object)) {}

    ArgKind Kind() const noexcept { return kind_; }
    bool IsNone() const noexcept { return kind_ == ArgKind::None; }
    bool BoolValue() const noexcept { return unsigned_ != 0; }
    std::int64_t SignedValue() const noexcept { return signed_; }
    std::uint64_t UnsignedValue() const noexcept { return unsigned_; }
    float FloatValue() const noexcept { return float_; }
    double DoubleValue() const noexcept { return double_; }
    // Width of the original integer type, for the two's-complement hexadecimal form.
    int IntegerBits() const noexcept { return bits_; }
    // The text of a string or object argument.
    const std::string& Text() const noexcept { return text_; }

private:
    template <class T>
    static std::string TextOf(const T& object) {
        if constexpr (HasMemberToString<T>) {
            return std::string(object.ToString());
        } else if constexpr (HasFreeToString<T>) {
            return std::string(ToString(object));
        } else {
            std::ostringstream out;
            out << object;
            return std::move(out).str();
        }
    }

    ArgKind kind_ = ArgKind::None;
    union {
        std::int64_t signed_;
        std::uint64_t unsigned_ = 0;
        float float_;
        double double_;
    };
    int bits_ = 64;
    std::string text_;
};

}  // namespace format
