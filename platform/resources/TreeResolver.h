#pragma once

#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/resources/FieldRegistry.h"
#include "platform/resources/ViewTemplate.h"

namespace engine::detail {

// Resolves references inside one template tree: while checking a template (nothing exists, the
// references are only checked) and while building it (the nodes have their objects).
class TreeResolver final : public ResolveContext {
public:
    TreeResolver(const ViewNode& root, std::string source,
                 const std::vector<Ref<Object>>& externals, bool validating);

    // Where the field being applied is, for messages: "field 'f' of component 'C' on 'Root/a'".
    void SetCurrent(std::string where) { current_ = std::move(where); }
    const std::string& Current() const { return current_; }
    const std::string& Source() const { return source_; }

    // Build mode: the object and components (the transform first, then the specs in order) of a
    // node.
    void Bind(const ViewNode& node, SceneObject& object, std::vector<Component*> components);

    // Local ids that occur twice, for the template check.
    const std::vector<std::string>& DuplicateIds() const { return duplicates_; }

    bool Validating() const override { return validating_; }
    SceneObject* ResolveObject(const nlohmann::json& ref) override;
    Component* ResolveComponent(const nlohmann::json& ref) override;
    Object* ResolveExternal(const nlohmann::json& ref) override;
    void Warn(const std::string& message) override;

private:
    const ViewNode& Node(const nlohmann::json& ref) const;
    void Index(const ViewNode& node);

    const ViewNode& root_;
    std::string source_;
    const std::vector<Ref<Object>>& externals_;
    bool validating_;
    std::string current_;
    std::map<std::string, const ViewNode*, std::less<>> byId_;
    std::vector<std::string> duplicates_;
    std::unordered_map<const ViewNode*, SceneObject*> objects_;
    std::unordered_map<const ViewNode*, std::vector<Component*>> components_;
};

}  // namespace engine::detail
