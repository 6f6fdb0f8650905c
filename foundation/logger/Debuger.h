#pragma once

#include <concepts>
#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

#include "foundation/format/FormatArg.h"

namespace logger::detail {

// A first argument of these types is the message (a composite format); anything else starts the
// argument-only form.
template <class T>
concept MessageText = std::convertible_to<const T&, std::string_view> &&
    !std::same_as<std::remove_cvref_t<T>, std::nullptr_t>;

inline std::string_view MessageOf(const char* text) {
    return text != nullptr ? text : "";
}
template <class T>
std::string_view MessageOf(const T& text) {
    return std::string_view(text);
}

// Keeps a logging call out of tail position, so that its frame stays on the stack the tail reads.
inline void KeepFrame() {
    __asm__ __volatile__("");
}

}  // namespace logger::detail

// The levelled logger: one console entry per call, with the level's tag in front of the message,
// optional dashed framing and an optional tail of the calling frames. Silent until Initialize
// switches it on.
//
// Two call forms, for every level:
//   Debuger::Log("{0} of {1}", done, total)  - a message and its composite-format arguments; with
//                                              no arguments the message is written as it stands,
//                                              braces included;
//   Debuger::Log(1, nullptr, 'a')             - arguments only: their texts one after the other
//                                              ("1a"); a null or none argument adds nothing.
// A message that does not fit its arguments throws engine::FormatError to the caller, and nothing
// is written; a call that the switch or the level holds back never formats, so it never throws.
class Debuger {
public:
    enum class Level : int { Log = 0, Warning = 1, Error = 2, Fatal = 3 };

    Debuger() = delete;

    // Appends the stack tail to plain, warning and error lines (fatal lines always carry it).
    static inline bool IsOpenTrack = false;

    // Message colours, six hexadecimal digits with or without a leading "#". The tags keep theirs.
    static void SetNormalColor(std::string_view color);
    static void SetWarningColor(std::string_view color);
    static void SetErrorColor(std::string_view color);
    static void SetFatalColor(std::string_view color);

    // Switches the logger on or off, sets the lowest level written and the dashed framing. Any
    // int is accepted as a level: below Log writes everything, above Fatal only fatal lines.
    static void Initialize(bool active, int lv, bool line);

    template <class... Args>
    [[gnu::noinline]] static void Log(const Args&... args) {
        if (!Passes(Level::Log)) return;
        Write(Level::Log, MessageFrom(args...));
        logger::detail::KeepFrame();
    }
    template <class... Args>
    [[gnu::noinline]] static void LogWarning(const Args&... args) {
        if (!Passes(Level::Warning)) return;
        Write(Level::Warning, MessageFrom(args...));
        logger::detail::KeepFrame();
    }
    template <class... Args>
    [[gnu::noinline]] static void LogError(const Args&... args) {
        if (!Passes(Level::Error)) return;
        Write(Level::Error, MessageFrom(args...));
        logger::detail::KeepFrame();
    }
    // Written as an exception entry whenever the logger is on, whatever the level.
    template <class... Args>
    [[gnu::noinline]] static void LogFatal(const Args&... args) {
        if (!Passes(Level::Fatal)) return;
        Write(Level::Fatal, MessageFrom(args...));
        logger::detail::KeepFrame();
    }

    // The stack tail as seen from the caller of the function that calls LogInfo: one line
    // "<type>: <method>()(at :<line>)" per frame, joined by "\r\n". Empty when there are no such
    // frames. Frames without line information show 0; for how the type is read from a frame, see
    // DebugExtension::SplitFunctionName.
    [[gnu::noinline]] static std::string LogInfo();

private:
    // `text` in the tag's colour, bold first for the fatal tag; plain outside the editor.
    static std::string MakeTag(std::string_view text, std::string_view color, bool bold);

protected:
    static inline std::string TRACK_COLOR = "FF0000";
    static inline std::string TAG_NORMAL_COLOR = "FFFACD";
    static inline std::string TAG_WARNING_COLOR = "FFFF00";
    static inline std::string TAG_ERROR_COLOR = "FF33CC";
    static inline std::string TAG_FATAL_COLOR = "FF0000";
    static inline std::string NORMAL_COLOR = "CCFFFF";
    static inline std::string WARNING_COLOR = "FFCC00";
    static inline std::string ERROR_COLOR = "FF99CC";
    static inline std::string FATAL_COLOR = "FF0000";

    // Built with the class's other static state, from the tag colours above and the editor flag
    // as they are then: a derived class sees finished tags from the start, and changing a tag
    // colour afterwards does not recolour them (BuildTags does).
    static inline std::string TAG_NORMAL = MakeTag("[提示]", TAG_NORMAL_COLOR, false);
    static inline std::string TAG_WARNING = MakeTag("[警告]", TAG_WARNING_COLOR, false);
    static inline std::string TAG_ERROR = MakeTag("[错误]", TAG_ERROR_COLOR, false);
    static inline std::string TAG_FATAL = MakeTag("[严重错误]", TAG_FATAL_COLOR, true);

    static inline Level level = Level::Log;
    static inline bool isActive = false;
    static inline bool isAppendLine = false;

    // Builds the four tags again, from the current tag colours and editor flag. Lines written
    // later use them.
    static void BuildTags();

private:
    static bool Passes(Level lineLevel) {
        if (!isActive) return false;
        return lineLevel == Level::Fatal || static_cast<int>(level) <= static_cast<int>(lineLevel);
    }

    template <class... Args>
    static std::string MessageFrom(const Args&... args) {
        if constexpr (sizeof...(Args) == 0) {
            return {};
        } else {
            return MessageFromFirst(args...);
        }
    }
    template <class First, class... Rest>
    static std::string MessageFromFirst(const First& first, const Rest&... rest) {
        if constexpr (logger::detail::MessageText<First>) {
            if constexpr (sizeof...(Rest) == 0) {
                return std::string(logger::detail::MessageOf(first));
            } else {
                const format::FormatArg list[] = {format::FormatArg(rest)...};
                return AppendFormat(logger::detail::MessageOf(first), list);
            }
        } else {
            const format::FormatArg list[] = {format::FormatArg(first), format::FormatArg(rest)...};
            return Append(list);
        }
    }

    static std::string AppendFormat(std::string_view format,
                                    std::span<const format::FormatArg> parms);
    static std::string Append(std::span<const format::FormatArg> parms);

    // Builds and writes the line of a level; called straight from the public logging templates,
    // which the stack tail counts on.
    [[gnu::noinline]] static void Write(Level lineLevel, std::string text);
    // The tail from `framesAbove` frames above this function's caller.
    [[gnu::noinline]] static std::string TailFrom(std::size_t framesAbove, std::string* stackText);
};
