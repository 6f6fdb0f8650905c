#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/engine/Object.h"
#include "platform/engine/Ref.h"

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

// A checked tree of objects to instantiate: a view template loaded from a JSON file (format in
// README.md), or a snapshot of a live tree made by Instantiate. Immutable once made.
class ViewTemplate : public Object {
public:
    // Parses and checks a template document: structure, known types and fields, value types and
    // references. Null with `problem` set ("View template <source>: ...") when it is not sound.
    static std::shared_ptr<ViewTemplate> Parse(const std::string& source, const nlohmann::json& doc,
                                               std::string& problem);
    static std::shared_ptr<ViewTemplate> ParseText(const std::string& source, std::string_view text,
                                                   std::string& problem);

    ViewTemplate(std::string source, ViewNode root, std::vector<Ref<Object>> externals = {});

    // Where it came from, for messages: "View template <resource path>" or "Copy of 'Name'".
    const std::string& Source() const { return source_; }
    const ViewNode& Root() const { return root_; }
    // Objects outside the tree that a snapshot's fields refer to ({"external": n}).
    const std::vector<Ref<Object>>& Externals() const { return externals_; }

private:
    std::string source_;
    ViewNode root_;
    std::vector<Ref<Object>> externals_;
};

}  // namespace engine
