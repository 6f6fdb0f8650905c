/*
 * Finds the template node that a JSON reference names and, in build mode, the live object or
 * component bound to it. Construction walks the tree once to index ids and number the nodes; when
 * building, Bind must then supply a node's objects before a reference to it is resolved. The
 * resolve methods first make the checks that need only the template, then return null when
 * validating or the live target when building. Bad references are thrown as FieldValueError, whose
 * text does not say which field held them.
 */
#include "platform/resources/TreeResolver.h"

#include "platform/engine/Console.h"
#include "platform/engine/SceneObject.h"

namespace engine::detail {

std::string Describe(const FieldPlace& place) {
    std::string text = "field '";
    text.append(place.field);
    text += place.isTransform ? "' of transform '" : "' of component '";
    text.append(place.type);
    text += "' on '";
    text.append(place.path);
    text += "'";
    return text;
}

// `root` and `externals` are kept by reference, and the indexes point into the tree. Both must
// outlive the resolver, and the nodes must not be moved or changed meanwhile.
TreeResolver::TreeResolver(const ViewNode& root, std::string source,
                           const std::vector<Ref<Object>>& externals, bool validating)
    : root_(root), source_(std::move(source)), externals_(externals), validating_(validating) {
    Index(root_);
}

void TreeResolver::Index(const ViewNode& node) {
    // The first node with an id keeps it; each later use is listed as a duplicate.
    if (!node.id.empty() && !byId_.emplace(node.id, &node).second) duplicates_.push_back(node.id);
    // The size before insertion is the node's number, giving parents before children: a root with
    // children a (holding a1) and b gets root 0, a 1, a1 2, b 3.
    places_.emplace(&node, places_.size());
    for (const ViewNode& child : node.children) Index(child);
}

const std::vector<Component*>& TreeResolver::Bind(const ViewNode& node, SceneObject& object,
                                                  std::vector<Component*> components) {
    // Sized once: the lists handed out must not move.
    if (bound_.empty()) bound_.resize(places_.size());
    // A node from outside this tree makes at() throw. Binding a node again replaces its earlier
    // object and list.
    Bound& slot = bound_.at(places_.at(&node));
    slot.object = &object;
    slot.components = std::move(components);
    return slot.components;
}

// Null covers a node of another tree, a call before the first Bind, and a node whose turn to be
// bound has not come.
const TreeResolver::Bound* TreeResolver::BoundOf(const ViewNode& node) const {
    const auto place = places_.find(&node);
    if (place == places_.end() || place->second >= bound_.size()) return nullptr;
    const Bound& slot = bound_[place->second];
    return slot.object ? &slot : nullptr;
}

const ViewNode& TreeResolver::Node(const nlohmann::json& ref) const {
    if (!ref.is_object())
        throw FieldValueError("expected a reference ({\"ref\": id} or {\"path\": p}), got " +
                              ref.dump());
    const auto idIt = ref.find("ref");
    const auto pathIt = ref.find("path");
    const bool hasId = idIt != ref.end();
    // Equal flags mean both keys or neither, so {} and {"ref": "a", "path": "b"} are both refused.
    if (hasId == (pathIt != ref.end()))
        throw FieldValueError("a reference names its object by either \"ref\" or \"path\": " +
                              ref.dump());
    if (hasId) {
        const auto& id = *idIt;
        if (!id.is_string()) throw FieldValueError("\"ref\" must be a text: " + ref.dump());
        const std::string& text = id.get_ref<const std::string&>();
        auto it = byId_.find(text);
        if (it == byId_.end()) throw FieldValueError("no object has the id \"" + text + "\"");
        return *it->second;
    }
    const auto& p = *pathIt;
    if (!p.is_string()) throw FieldValueError("\"path\" must be a text: " + ref.dump());
    std::string_view path = p.get_ref<const std::string&>();
    const ViewNode* node = &root_;
    // The path starts below the root, whose own name is not part of it. Empty and "." parts are
    // skipped: "a//./b" is child a, then its child b, and "" is the root itself. Among children of
    // the same name the first wins, and ".." has no special meaning.
    while (!path.empty()) {
        const auto slash = path.find('/');
        const std::string_view head = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        if (head.empty() || head == ".") continue;
        const ViewNode* next = nullptr;
        for (const ViewNode& child : node->children)
            if (child.name == head) {
                next = &child;
                break;
            }
        if (!next) throw FieldValueError("no object at the path \"" + p.get<std::string>() + "\"");
        node = next;
    }
    return *node;
}

SceneObject* TreeResolver::ResolveObject(const nlohmann::json& ref) {
    const ViewNode& node = Node(ref);
    // Null here means the reference is sound, not that the object is missing.
    if (validating_) return nullptr;
    const Bound* bound = BoundOf(node);
    if (!bound) throw FieldValueError("the object " + ref.dump() + " is not built");
    return bound->object;
}

Component* TreeResolver::ResolveComponent(const nlohmann::json& ref) {
    const ViewNode& node = Node(ref);
    // A const json's operator[] on a missing key is undefined; callers need not have checked.
    const auto typeIt = ref.find("component");
    if (typeIt == ref.end() || !typeIt->is_string())
        throw FieldValueError("\"component\" must be a type name: " + ref.dump());
    // The index counts only components of the wanted type. With specs Image, Text, Image,
    // {"component": "Image", "index": 1} passes over the first Image and takes the last, which is
    // spec 2 and so slot 3.
    std::size_t wanted = 0;
    if (ref.contains("index")) {
        if (!ref["index"].is_number_unsigned())
            throw FieldValueError("\"index\" must be a whole number of at least 0: " + ref.dump());
        wanted = ref["index"].get<std::size_t>();
    }
    const std::string& name = typeIt->get_ref<const std::string&>();
    // Slot 0 is the transform, whatever its kind; "Transform" names it too.
    std::size_t seen = 0;
    std::size_t slot = 0;
    bool found = false;
    auto consider = [&](const std::string& specType, std::size_t s) {
        if (found || specType != name) return;
        if (seen++ == wanted) {
            slot = s;
            found = true;
        }
    };
    // The transform is considered once, under one name or the other, so it can never count twice
    // towards the index.
    if (name == "Transform" && node.transform.type != "Transform")
        consider("Transform", 0);
    else
        consider(node.transform.type, 0);
    for (std::size_t i = 0; i < node.components.size(); ++i)
        consider(node.components[i].type, i + 1);
    if (!found)
        throw FieldValueError("'" + node.path + "' has no component " + name +
                              (wanted ? " number " + std::to_string(wanted) : std::string()));
    if (validating_) return nullptr;
    const Bound* bound = BoundOf(node);
    // The slots follow Bind's list: the transform at 0, spec i at i + 1. A short list or a null
    // entry means that component has not been made yet.
    if (!bound || slot >= bound->components.size() || bound->components[slot] == nullptr)
        throw FieldValueError("the component " + ref.dump() + " is not built");
    return bound->components[slot];
}

Object* TreeResolver::ResolveExternal(const nlohmann::json& ref) {
    // Null without an "external" key tells the caller this is another kind of reference, not that
    // it failed.
    if (!ref.is_object() || !ref.contains("external")) return nullptr;
    const auto& n = ref["external"];
    // The range is checked in validating mode too, so with an empty externals list every outside
    // reference is refused.
    if (!n.is_number_unsigned() || n.get<std::size_t>() >= externals_.size())
        throw FieldValueError("outside references belong to copies of live objects only: " +
                              ref.dump());
    if (validating_) return nullptr;
    Object* target = externals_[n.get<std::size_t>()].Get();
    if (target == nullptr) throw FieldValueError("the object referred to outside the copy is gone");
    return target;
}

void TreeResolver::Warn(const std::string& message) {
    // Names the field last given to SetCurrent, whose text is only viewed, so its strings must
    // still exist.
    Console::Warning(source_ + ": " + Current() + ": " + message);
}

}  // namespace engine::detail
