#pragma once

#include <typeindex>

namespace DebugSystem {

// Marks an inspector with the component type it serves: each inspector class answers
// `static DebugAttribute Attribute()`, which the manager's registry reads.
struct DebugAttribute {
    explicit DebugAttribute(std::type_index componentType) : type(componentType) {}

    std::type_index type;
};

}  // namespace DebugSystem
