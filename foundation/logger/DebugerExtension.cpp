/*
 * Builds marked-up log text by wrapping a string in tags or dashes, and hands back a plain copy
 * when mark-up is off. The three text operations each ask InEditor on every call, so a change made
 * through OverrideInEditor shows from the next call on. That override is the one piece of state
 * kept here.
 */
#include "foundation/logger/DebugerExtension.h"

#include "platform/engine/Application.h"

namespace DebugExtension {
namespace {

std::optional<bool>& EditorOverride() {
    static std::optional<bool> value;
    return value;
}

}  // namespace

bool DebugerExtension::InEditor() {
    // An override holding false still counts as set and wins over the process-wide flag; only
    // nullopt falls through to it.
    return EditorOverride().value_or(engine::Application::IsEditor());
}

void DebugerExtension::OverrideInEditor(std::optional<bool> inEditor) {
    EditorOverride() = inEditor;
}

std::string DebugerExtension::Bold(std::string_view str) {
    if (!InEditor()) return std::string(str);
    std::string out = "<b>";
    out += str;
    out += "</b>";
    return out;
}

std::string DebugerExtension::AppendColor(std::string_view str, std::string_view color) {
    if (!InEditor()) return std::string(str);
    std::string out = "<color=";
    // "FF0000" and "#FF0000" both give "<color=#FF0000>". The empty test comes first because
    // front() on an empty view is undefined.
    if (color.empty() || color.front() != '#') out += '#';
    out += color;
    out += '>';
    out += str;
    out += "</color>";
    return out;
}

std::string DebugerExtension::AppendLine(std::string_view str) {
    if (!InEditor()) return std::string(str);
    std::string out = ">-----------";
    out += str;
    out += "------------<";
    return out;
}

}  // namespace DebugExtension
