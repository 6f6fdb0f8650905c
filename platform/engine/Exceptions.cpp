/*
 * Turns an exception into text by walking its nested chain, one recursive call for each nested
 * std::exception; a nested object of any other type ends the walk with a fixed phrase.
 */
#include "platform/engine/Exceptions.h"

#include <exception>

#include "platform/engine/StackTrace.h"
#include "platform/engine/TypeName.h"

namespace engine {
namespace {

void Describe(const std::exception& error, std::string& text) {
    text += ExceptionTypeName(error);
    text += ": ";
    text += error.what();
    if (const auto* own = dynamic_cast<const Exception*>(&error);
        own && !own->StackText().empty()) {
        text += '\n';
        text += own->StackText();
        // The " ---> " entry brings its own newline, so one ending the stack text is dropped to
        // avoid a blank line between them.
        if (text.back() == '\n') text.pop_back();
    }
    try {
        std::rethrow_if_nested(error);
    } catch (const std::exception& inner) {
        text += "\n ---> ";
        Describe(inner, text);
    } catch (...) {
        text += "\n ---> unknown exception";
    }
}

}  // namespace

Exception::Exception(const std::string& message)
    : std::runtime_error(message), stack_(CurrentStackText(1)) {}

std::string ExceptionTypeName(const std::exception& error) {
    return TypeName(typeid(error));
}

std::string DescribeException(const std::exception& error) {
    std::string text;
    Describe(error, text);
    return text;
}

std::string DescribeCurrentException() {
    const std::exception_ptr current = std::current_exception();
    // Rethrowing a null exception_ptr is undefined behaviour, so a call made outside a catch block
    // is answered here.
    if (!current) return "no exception";
    try {
        std::rethrow_exception(current);
    } catch (const std::exception& error) {
        return DescribeException(error);
    } catch (...) {
        return "unknown exception";
    }
}

}  // namespace engine
