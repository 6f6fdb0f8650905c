#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace DebugExtension {

// Rich-text mark-up for log lines. The editor's console renders the tags; every other console
// would show them as noise, so outside the editor each operation returns its text unchanged.
class DebugerExtension {
public:
    DebugerExtension() = delete;

    // "<b>str</b>" inside the editor.
    static std::string Bold(std::string_view str);
    // "<color=#RRGGBB>str</color>" inside the editor; the colour may come with or without "#".
    static std::string AppendColor(std::string_view str, std::string_view color);
    // ">-----------str------------<" inside the editor.
    static std::string AppendLine(std::string_view str);

    // Whether mark-up is added: the process-wide editor flag, unless overridden.
    static bool InEditor();
    // Replaces the editor flag for mark-up (nullopt returns to the process-wide flag). For tools
    // and tests that need to see the editor's lines outside the editor.
    static void OverrideInEditor(std::optional<bool> inEditor);
};

}  // namespace DebugExtension
