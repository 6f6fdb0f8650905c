#pragma once

#include <string>
#include <typeinfo>

namespace engine {

// The readable, namespace-qualified form of a compiler type name ("ns::Type"); the raw name when it
// cannot be demangled.
std::string Demangle(const char* mangled);

inline std::string TypeName(const std::type_info& type) {
    return Demangle(type.name());
}

template <class T>
std::string TypeName() {
    return Demangle(typeid(T).name());
}

}  // namespace engine
