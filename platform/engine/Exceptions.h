#pragma once

#include <stdexcept>
#include <string>

namespace engine {

// Base of the errors the system raises. Records where it was made, so that an exception entry can
// show the thrower's stack and not only the catcher's.
class Exception : public std::runtime_error {
public:
    explicit Exception(const std::string& message);
    const std::string& StackText() const noexcept { return stack_; }

private:
    std::string stack_;
};

// An argument was refused (a null name, a second registration under one key, ...).
class ArgumentError : public Exception {
public:
    using Exception::Exception;
};

// A stored value is not of the requested type.
class InvalidCastError : public Exception {
public:
    using Exception::Exception;
};

// A composite format does not fit its arguments.
class FormatError : public Exception {
public:
    using Exception::Exception;
};

// The demangled type name of `error`'s dynamic type, e.g. "engine::ArgumentError".
std::string ExceptionTypeName(const std::exception& error);

// The full text of an exception: "<type>: <message>", then the thrower's stack on further lines when
// it is an engine::Exception. Nested exceptions (std::nested_exception) follow as " ---> " lines.
std::string DescribeException(const std::exception& error);

// DescribeException of the exception being handled; usable inside any catch block, also catch (...).
std::string DescribeCurrentException();

}  // namespace engine
