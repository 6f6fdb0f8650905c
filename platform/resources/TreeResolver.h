#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/resources/FieldRegistry.h"
#include "platform/resources/ViewNode.h"
#include "platform/resources/ViewTemplate.h"

namespace engine::detail {

// The field being applied or checked, as parts: the text naming it is only made when a message
// needs it. The parts outlive the call they are set for.
struct FieldPlace {
    std::string_view field;
    std::string_view type;
    bool isTransform = false;
    std::string_view path;
};

// "field 'f' of component 'C' on 'Root/a'".
std::string Describe(const FieldPlace& place);

// Resolves references inside one template tree: while checking a template (nothing exists, the
// references are only checked) and while building it (the nodes have their objects).
class TreeResolver final : public ResolveContext {
public:
    TreeResolver(const ViewNode& root, std::string source,
                 const std::vector<Ref<Object>>& externals, bool validating);

    // Where the field being applied is, for messages.
    void SetCurrent(const FieldPlace& where) { current_ = where; }
    std::string Current() const { return Describe(current_); }
    const std::string& Source() const { return source_; }

    // Build mode: the object and components (the transform first, then the specs in order) of a
    // node of the tree. The list kept is returned; it stays where it is for the resolver's life.
    const std::vector<Component*>& Bind(const ViewNode& node, SceneObject& object,
                                        std::vector<Component*> components);

    std::size_t NodeCount() const { return places_.size(); }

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
    FieldPlace current_;
    struct Bound {
        SceneObject* object = nullptr;
        std::vector<Component*> components;
    };
    const Bound* BoundOf(const ViewNode& node) const;

    // The ids are those of the tree's nodes, which outlive the resolver.
    std::unordered_map<std::string_view, const ViewNode*> byId_;
    std::vector<std::string> duplicates_;
    // Each node's place in the tree's order; its objects, once built, at that place.
    std::unordered_map<const ViewNode*, std::size_t> places_;
    std::vector<Bound> bound_;
};

}  // namespace engine::detail
