#pragma once

#include <string>
#include <vector>

#include "foundation/format/FormatArg.h"

// The launcher's entry points for localised texts: a Chinese source text or a text id to the text
// of the current language (CurrentLanguageText), optionally composite-formatted with arguments.
// Main thread only.
class LanguageExtention {
public:
    LanguageExtention() = delete;

    // "" for an empty or missing (null) key, else the key's text.
    static std::string ToLocalization(const std::string& metaKey);
    static std::string ToLocalization(const char* metaKey);
    static std::string ToLocalization(int languageId);

    // The id's text formatted with `args`. A format failure (a position past the arguments,
    // unbalanced braces, or no argument list at all: the nullptr form) writes
    // "翻译占位符错误：id=<id>,text=<text>,count=<count>" as a console error and gives the
    // unformatted text. An empty text is "" without a failure.
    static std::string ToLocalization(int languageId, const std::vector<std::string>& args);
    static std::string ToLocalization(int languageId, const std::vector<format::FormatArg>& args);
    static std::string ToLocalization(int languageId, std::nullptr_t noArgs);

    // "" for an empty or missing key, else the key's text formatted with `args`; a format failure
    // raises engine::FormatError to the caller.
    static std::string ToLocalization(const std::string& metaKey,
                                      const std::vector<std::string>& args);
    static std::string ToLocalization(const std::string& metaKey,
                                      const std::vector<format::FormatArg>& args);
};
