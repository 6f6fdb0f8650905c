/*
 * Finds a text in the current language table and fills in its placeholders. Lists of strings are
 * first turned into FormatArg lists, so both kinds of argument take the same path through
 * FormatText. The forms that take an id go through FormatById, which logs a format failure and
 * falls back to the raw text, while the forms that take a Chinese key let the error out.
 */
#include "boot/language/LanguageExtention.h"

#include <optional>
#include <span>

#include "boot/language/LanguageConfig.h"
#include "foundation/format/CompositeFormat.h"
#include "platform/engine/Console.h"
#include "platform/engine/Exceptions.h"

namespace {

std::vector<format::FormatArg> AsArgs(const std::vector<std::string>& args) {
    return {args.begin(), args.end()};
}

// Formats `text`; an absent list fails like a position past the arguments.
std::string FormatText(const std::string& text, const std::vector<format::FormatArg>* args) {
    // Tested before the argument list, so an unknown id gives "" without an error even in the
    // nullptr form.
    if (text.empty()) return text;
    if (args == nullptr) throw engine::FormatError("no argument list to format \"" + text + "\"");
    return format::FormatComposite(text, std::span<const format::FormatArg>(*args));
}

std::string FormatById(int languageId, const std::vector<format::FormatArg>* args) {
    const std::string text = CurrentLanguageText(languageId);
    try {
        return FormatText(text, args);
    } catch (const engine::FormatError&) {
        // Left blank for a missing list, so that the log line tells it from an empty list, which
        // shows 0.
        const std::string count = args == nullptr ? std::string() : std::to_string(args->size());
        engine::Console::Error(
            format::Format("翻译占位符错误：id={0},text={1},count={2}", languageId, text, count));
        return text;
    }
}

}  // namespace

std::string LanguageExtention::ToLocalization(const std::string& metaKey) {
    return metaKey.empty() ? std::string() : CurrentLanguageText(metaKey);
}

std::string LanguageExtention::ToLocalization(const char* metaKey) {
    // The test must come first, since building a std::string from a null pointer is undefined
    // behaviour.
    return metaKey == nullptr ? std::string() : ToLocalization(std::string(metaKey));
}

std::string LanguageExtention::ToLocalization(int languageId) {
    return CurrentLanguageText(languageId);
}

std::string LanguageExtention::ToLocalization(int languageId,
                                              const std::vector<std::string>& args) {
    const auto values = AsArgs(args);
    return FormatById(languageId, &values);
}

std::string LanguageExtention::ToLocalization(int languageId,
                                              const std::vector<format::FormatArg>& args) {
    return FormatById(languageId, &args);
}

std::string LanguageExtention::ToLocalization(int languageId, std::nullptr_t) {
    return FormatById(languageId, nullptr);
}

std::string LanguageExtention::ToLocalization(const std::string& metaKey,
                                              const std::vector<std::string>& args) {
    const auto values = AsArgs(args);
    // values holds FormatArg items, so this calls the overload below and not itself.
    return ToLocalization(metaKey, values);
}

std::string LanguageExtention::ToLocalization(const std::string& metaKey,
                                              const std::vector<format::FormatArg>& args) {
    if (metaKey.empty()) return {};
    // A key without a row also ends as "", because FormatText returns an empty text before it
    // looks at the arguments.
    return FormatText(CurrentLanguageText(metaKey), &args);
}
