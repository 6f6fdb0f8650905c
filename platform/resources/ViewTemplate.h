#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/engine/Object.h"
#include "platform/engine/Ref.h"

namespace engine {

struct ViewNode;  // the objects of the tree (ViewNode.h)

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
    ~ViewTemplate() override;

    // Where it came from, for messages: "View template <resource path>" or "Copy of 'Name'".
    const std::string& Source() const { return source_; }
    const ViewNode& Root() const;
    // Objects outside the tree that a snapshot's fields refer to ({"external": n}).
    const std::vector<Ref<Object>>& Externals() const { return externals_; }

private:
    std::string source_;
    std::unique_ptr<const ViewNode> root_;
    std::vector<Ref<Object>> externals_;
};

}  // namespace engine
