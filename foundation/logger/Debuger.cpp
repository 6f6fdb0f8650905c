/*
 * Turns messages that passed the level check into coloured console entries. The logging templates
 * in the class filter and format first, then hand the text to Write, which adds tag, colour,
 * framing and stack tail and makes one console call. The settings are static and shared, so a
 * message colour or switch changed anywhere affects the next line written. The tail is found by
 * counting frames, so the call depth between a logging template and TailFrom must stay as it is.
 */
#include "foundation/logger/Debuger.h"

#include <utility>

#include "foundation/format/CompositeFormat.h"
#include "foundation/format/ValueFormat.h"
#include "foundation/logger/DebugerExtension.h"
#include "foundation/logger/FrameName.h"
#include "platform/engine/Console.h"
#include "platform/engine/StackTrace.h"

using DebugExtension::DebugerExtension;

// Bold is applied first and the colour around it, the order Write also uses for fatal messages.
std::string Debuger::MakeTag(std::string_view text, std::string_view color, bool bold) {
    return DebugerExtension::AppendColor(bold ? DebugerExtension::Bold(text) : std::string(text),
                                         color);
}

// The texts and bold flags repeat the static initialisers in the class; change both together, or a
// rebuild would alter the tags.
void Debuger::BuildTags() {
    TAG_NORMAL = MakeTag("[提示]", TAG_NORMAL_COLOR, false);
    TAG_WARNING = MakeTag("[警告]", TAG_WARNING_COLOR, false);
    TAG_ERROR = MakeTag("[错误]", TAG_ERROR_COLOR, false);
    TAG_FATAL = MakeTag("[严重错误]", TAG_FATAL_COLOR, true);
}

void Debuger::SetNormalColor(std::string_view color) {
    NORMAL_COLOR = std::string(color);
}
void Debuger::SetWarningColor(std::string_view color) {
    WARNING_COLOR = std::string(color);
}
void Debuger::SetErrorColor(std::string_view color) {
    ERROR_COLOR = std::string(color);
}
void Debuger::SetFatalColor(std::string_view color) {
    FATAL_COLOR = std::string(color);
}

// With lv 2, errors pass because 2 <= 2, and warnings are dropped because their value is 1.
void Debuger::Initialize(bool active, int lv, bool line) {
    isActive = active;
    level = static_cast<Level>(lv);
    isAppendLine = line;
}

std::string Debuger::AppendFormat(std::string_view format,
                                  std::span<const format::FormatArg> parms) {
    return format::FormatComposite(format, parms);
}

std::string Debuger::Append(std::span<const format::FormatArg> parms) {
    std::string text;
    for (const auto& parm : parms) text += format::FormatValue(parm);
    return text;
}

std::string Debuger::TailFrom(std::size_t framesAbove, std::string* stackText) {
    // +1 for this function itself.
    const auto frames = engine::CaptureStack(framesAbove + 1);
    // The caller's stack text comes from the same captured frames as the tail, so both start at
    // the same function.
    if (stackText != nullptr) *stackText = engine::FormatStack(frames);
    std::string text;
    for (std::size_t i = 0; i < frames.size(); ++i) {
        const auto name = DebugExtension::SplitFunctionName(frames[i].function);
        text += name.type;
        text += ": ";
        text += name.method;
        text += "()(at :";
        text += std::to_string(frames[i].line);
        text += ')';
        // The separator goes between frames only, so a single frame gives no line break.
        if (i + 1 < frames.size()) text += "\r\n";
    }
    return text;
}

std::string Debuger::LogInfo() {
    // Skips LogInfo and its caller: the tail starts at the caller's caller.
    std::string text = TailFrom(2, nullptr);
    // Without this the call above could become a tail call, dropping LogInfo's frame and making
    // the skip of 2 one too many.
    logger::detail::KeepFrame();
    return text;
}

void Debuger::Write(Level lineLevel, std::string text) {
    // Skips Write and the public logging operation: the tail starts at the code that logged.
    constexpr std::size_t kFramesAbove = 2;
    // Fatal lines consult neither IsOpenTrack nor isAppendLine: they get the tail and no dashed
    // framing.
    if (lineLevel == Level::Fatal) {
        std::string stack;
        std::string line =
            TAG_FATAL + " " +
            DebugerExtension::AppendColor(DebugerExtension::Bold(text), FATAL_COLOR) + "\n";
        line += DebugerExtension::AppendColor(TailFrom(kFramesAbove, &stack), TRACK_COLOR);
        engine::Console::Exception(line, std::move(stack));
        return;
    }
    const std::string* tag = &TAG_NORMAL;
    const std::string* color = &NORMAL_COLOR;
    engine::LogKind kind = engine::LogKind::Plain;
    if (lineLevel == Level::Warning) {
        tag = &TAG_WARNING;
        color = &WARNING_COLOR;
        kind = engine::LogKind::Warning;
    } else if (lineLevel == Level::Error) {
        tag = &TAG_ERROR;
        color = &ERROR_COLOR;
        kind = engine::LogKind::Error;
    }
    std::string line = *tag + " " + DebugerExtension::AppendColor(text, *color);
    // Framing is applied before the tail is added, so it covers only the tag and message.
    if (isAppendLine) line = DebugerExtension::AppendLine(line);
    // Stays empty for a plain line written without the tail.
    std::string stack;
    if (IsOpenTrack) {
        line += "\n";
        // TailFrom has to be called straight from Write; a helper in between would start the tail
        // at the logging template instead of its caller.
        line += DebugerExtension::AppendColor(TailFrom(kFramesAbove, &stack), TRACK_COLOR);
    } else if (kind != engine::LogKind::Plain) {
        // As the console's own warning and error entries, these carry the writer's stack.
        stack = engine::CurrentStackText(kFramesAbove);
    }
    engine::Console::Write(kind, line, std::move(stack));
}
