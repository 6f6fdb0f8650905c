#pragma once

#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine {

// One component of a template object: its registered type, enabled flag and field values, the
// fields in the order their type registered them (the order they are applied in).
struct ComponentSpec {
    std::string type;
    bool enabled = true;
    std::vector<std::pair<std::string, nlohmann::json>> fields;
};

// One object of a template tree. `path` is the object's name path from the template's root,
// root name included ("Root/a/b"), for messages.
struct ViewNode {
    std::string id;
    std::string name = "New Object";
    bool active = true;
    int layer = 0;
    std::string tag = "Untagged";
    ComponentSpec transform{"Transform", true, {}};
    std::vector<ComponentSpec> components;
    std::vector<ViewNode> children;
    std::string path;
};

}  // namespace engine
