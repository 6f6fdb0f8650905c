/*
 * Turns a JSON document into a constant tree of ViewNodes, or into one line saying what is wrong
 * with it. The steps depend on their order: the nesting limit protects the recursion after it,
 * ParseNode checks keys, shapes and component types, and only a complete tree can be searched for
 * repeated ids and have its field values checked. The helpers report a fault by throwing
 * TemplateError, which Parse catches and turns into `problem`, so the first fault ends the parse.
 * ParseText puts the reading of raw text in front of the same path.
 */
#include "platform/resources/ViewTemplate.h"

#include <set>
#include <utility>
#include <vector>

#include "platform/engine/JsonLimits.h"
#include "platform/engine/TypeRegistry.h"
#include "platform/resources/FieldRegistry.h"
#include "platform/resources/TreeResolver.h"
#include "platform/resources/ViewNode.h"

namespace engine {

namespace {

// Not derived from std::exception, so a handler for that type does not catch it. It must not leave
// Parse.
struct TemplateError {
    std::string text;
};

// `text` is a bare clause: Parse puts the template's name before it and a full stop after it, so
// callers add neither.
[[noreturn]] void Fail(std::string text) {
    throw TemplateError{std::move(text)};
}

std::string Quote(std::string_view s) {
    return std::string("'").append(s) + "'";
}

// Field values stay JSON until they are applied; here they are only put in their type's order.
ComponentSpec ParseComponent(const nlohmann::json& j, const std::string& where, bool isTransform) {
    if (!j.is_object())
        Fail((isTransform ? "the transform of " : "a component of ") + Quote(where) +
             " must be an object");
    // Unknown keys are refused rather than skipped, so a misspelling such as "enable" is reported
    // instead of silently leaving the default.
    static const std::set<std::string, std::less<>> kKeys{"type", "enabled", "fields"};
    for (const auto& [key, value] : j.items())
        if (!kKeys.contains(key))
            Fail((isTransform ? "the transform of " : "a component of ") + Quote(where) +
                 " has an unknown key " + Quote(key));
    ComponentSpec spec;
    // Only the transform may leave its type out; a component without one is an error.
    if (isTransform && !j.contains("type"))
        spec.type = "Transform";
    else if (!j.contains("type") || !j["type"].is_string() || j["type"].get<std::string>().empty())
        Fail((isTransform ? "the transform of " : "a component of ") + Quote(where) +
             " needs a 'type' text");
    else
        spec.type = j["type"].get<std::string>();

    const FieldRegistry& fields = FieldRegistry::Instance();
    if (isTransform) {
        // Being registered is not enough: the type must also be a kind of transform. The opposite
        // test below keeps transforms out of the component list, so a node has exactly one, which
        // TreeResolver counts as slot 0.
        if (!TypeRegistry::Instance().Contains(spec.type) || !fields.IsTransformKind(spec.type))
            Fail("transform " + Quote(spec.type) + " on " + Quote(where) +
                 " is not a known kind of transform");
    } else {
        if (!TypeRegistry::Instance().Contains(spec.type))
            Fail("component " + Quote(spec.type) + " on " + Quote(where) + " is not a known type");
        if (fields.IsTransformKind(spec.type))
            Fail("component " + Quote(spec.type) + " on " + Quote(where) +
                 " is a kind of transform; it belongs under 'transform'");
    }
    if (j.contains("enabled")) {
        if (!j["enabled"].is_boolean())
            Fail("'enabled' of component " + Quote(spec.type) + " on " + Quote(where) +
                 " must be true or false");
        spec.enabled = j["enabled"].get<bool>();
    }
    if (j.contains("fields")) {
        const auto& given = j["fields"];
        if (!given.is_object())
            Fail("'fields' of component " + Quote(spec.type) + " on " + Quote(where) +
                 " must be an object");
        const FieldRegistry::FieldList known = fields.Fields(spec.type);
        // Unknown names are looked for first, over the given keys, because the copying loop below
        // goes over the registered fields and would pass them by unnoticed.
        for (const auto& [key, value] : given.items()) {
            bool ok = false;
            for (const FieldAccess& f : *known) ok = ok || f.name == key;
            if (!ok)
                Fail("component " + Quote(spec.type) + " on " + Quote(where) + " has no field " +
                     Quote(key));
        }
        // Going over the registered fields sets the order. If a type registers size and then
        // color, the spec holds size first, however the document lists them. Fields not given get
        // no entry at all.
        for (const FieldAccess& f : *known)
            if (auto it = given.find(f.name); it != given.end())
                spec.fields.emplace_back(f.name, *it);
    }
    return spec;
}

// Nesting a template can use: far beyond any real view, well short of what the recursive reading
// and building of the tree (and of error texts) can take on the stack.
constexpr std::size_t kMaxJsonDepth = 512;

// Whether `doc` nests arrays and objects deeper than `limit`; walked without recursion, since the
// document is untrusted.
bool NestedDeeperThan(const nlohmann::json& doc, std::size_t limit) {
    // The document itself is level 1. In [[1]] the outer list is level 1 and the inner one level
    // 2, while the number is not counted, so a limit of 2 accepts it and a limit of 1 does not.
    std::vector<std::pair<const nlohmann::json*, std::size_t>> pending{{&doc, 1}};
    while (!pending.empty()) {
        const auto [value, depth] = pending.back();
        pending.pop_back();
        if (!value->is_structured()) continue;
        if (depth > limit) return true;
        for (const nlohmann::json& child : *value) pending.emplace_back(&child, depth + 1);
    }
    return false;
}

// Reads one object and, through recursion, everything below it. `index` serves only the fallback
// name, used until the object's own name has been read, for example 'Root/a/child 2' for the third
// child.
ViewNode ParseNode(const nlohmann::json& j, const std::string& parentPath, std::size_t index) {
    const std::string fallback = parentPath.empty()
                                     ? std::string("the root")
                                     : parentPath + "/child " + std::to_string(index);
    if (!j.is_object()) Fail(Quote(fallback) + " must be an object");
    ViewNode node;
    if (j.contains("name")) {
        if (!j["name"].is_string()) Fail("'name' of " + Quote(fallback) + " must be a text");
        node.name = j["name"].get<std::string>();
    }
    // Set before the remaining keys are read, since their error texts quote it and the children
    // build their own paths on it.
    node.path = parentPath.empty() ? node.name : parentPath + "/" + node.name;
    const std::string& where = node.path;
    static const std::set<std::string, std::less<>> kKeys{
        "id", "name", "active", "layer", "tag", "transform", "components", "children"};
    for (const auto& [key, value] : j.items())
        if (!kKeys.contains(key)) Fail(Quote(where) + " has an unknown key " + Quote(key));
    if (j.contains("id")) {
        if (!j["id"].is_string() || j["id"].get<std::string>().empty())
            Fail("'id' of " + Quote(where) + " must be a non-empty text");
        node.id = j["id"].get<std::string>();
    }
    if (j.contains("active")) {
        if (!j["active"].is_boolean())
            Fail("'active' of " + Quote(where) + " must be true or false");
        node.active = j["active"].get<bool>();
    }
    if (j.contains("layer")) {
        // The type test comes first, so 3.0 is refused as a fraction type and never converted.
        // Reading as long long before narrowing to int keeps huge values from wrapping into range:
        // an unsigned value too large for long long turns negative and fails the first bound.
        if (!j["layer"].is_number_integer() || j["layer"].get<long long>() < 0 ||
            j["layer"].get<long long>() > 31)
            Fail("'layer' of " + Quote(where) + " must be a whole number from 0 to 31");
        node.layer = j["layer"].get<int>();
    }
    if (j.contains("tag")) {
        if (!j["tag"].is_string()) Fail("'tag' of " + Quote(where) + " must be a text");
        node.tag = j["tag"].get<std::string>();
    }
    // Without this key the node keeps its default spec: type "Transform", enabled, with no fields.
    if (j.contains("transform")) node.transform = ParseComponent(j["transform"], where, true);
    if (j.contains("components")) {
        const auto& list = j["components"];
        if (!list.is_array()) Fail("'components' of " + Quote(where) + " must be a list");
        for (const auto& c : list) node.components.push_back(ParseComponent(c, where, false));
    }
    if (j.contains("children")) {
        const auto& list = j["children"];
        if (!list.is_array()) Fail("'children' of " + Quote(where) + " must be a list");
        // Each generation uses two levels of JSON, the list and the object in it. Node generation
        // n therefore sits at level 2n - 1, and the limit of 512 allows at most 256 generations of
        // this recursion.
        for (std::size_t i = 0; i < list.size(); ++i)
            node.children.push_back(ParseNode(list[i], where, i));
    }
    return node;
}

// Runs once the whole tree is parsed and indexed, because a field may refer to an object that
// comes later in the document.
void CheckValues(const ViewNode& node, detail::TreeResolver& resolver) {
    auto check = [&](const ComponentSpec& spec, bool isTransform) {
        for (const auto& [name, value] : spec.fields) {
            auto field = FieldRegistry::Instance().Find(spec.type, name);
            if (!field || !field->check) continue;  // checked when applied
            // Holds views of strings owned by the tree, so the resolver's copy of it stays usable
            // after this block ends.
            const detail::FieldPlace where{name, spec.type, isTransform, node.path};
            try {
                // Must precede the check, so that a warning raised inside it names this field and
                // not the previous one.
                resolver.SetCurrent(where);
                field->check(value, resolver);
            } catch (const FieldValueError& e) {
                // The error knows only the value, so the place is added here, giving for example:
                // field 'target' of component 'Image' on 'Root/a': no object has the id "x".
                Fail(detail::Describe(where) + ": " + e.what());
            }
        }
    };
    check(node.transform, true);
    for (const ComponentSpec& spec : node.components) check(spec, false);
    for (const ViewNode& child : node.children) CheckValues(child, resolver);
}

}  // namespace

// The base class is initialised before any member, so it reads the root's name before `root` is
// moved away.
ViewTemplate::ViewTemplate(std::string source, ViewNode root, std::vector<Ref<Object>> externals)
    : Object(root.name),
      source_(std::move(source)),
      root_(std::make_unique<const ViewNode>(std::move(root))),
      externals_(std::move(externals)) {}

// Defined here, where ViewNode is a complete type, as the unique_ptr needs in order to delete it.
ViewTemplate::~ViewTemplate() = default;

const ViewNode& ViewTemplate::Root() const {
    return *root_;
}

// `problem` is written only on failure, when the result is null; on success it keeps whatever it
// held.
std::shared_ptr<ViewTemplate> ViewTemplate::Parse(const std::string& source,
                                                  const nlohmann::json& doc, std::string& problem) {
    try {
        // Has to come first: everything after it walks the tree by recursion.
        if (NestedDeeperThan(doc, kMaxJsonDepth))
            Fail("it nests deeper than " + std::to_string(kMaxJsonDepth) + " levels");
        ViewNode root = ParseNode(doc, "", 0);
        const std::vector<Ref<Object>> none;
        // Checking mode: no objects exist and references are only tested. The empty list of
        // externals means a parsed document cannot refer to live objects outside itself.
        detail::TreeResolver resolver(root, "View template " + source, none, true);
        // Checked before the values, since a reference to a repeated id would quietly settle on
        // the first object that has it. Only the first repeat is reported.
        if (!resolver.DuplicateIds().empty())
            Fail("the id " + Quote(resolver.DuplicateIds().front()) + " is used twice");
        CheckValues(root, resolver);
        // The resolver refers to `root`, so the move must stay after its last use.
        return std::make_shared<ViewTemplate>("View template " + source, std::move(root));
    } catch (const TemplateError& e) {
        problem = "View template " + source + ": " + e.text + ".";
        return nullptr;
    }
}

std::shared_ptr<ViewTemplate> ViewTemplate::ParseText(const std::string& source,
                                                      std::string_view text, std::string& problem) {
    JsonReadProblem why;
    const std::optional<nlohmann::json> doc = ReadJsonText(text, why);
    // Unreadable text gets the same prefix and full stop that Parse gives its own errors, so
    // callers see one form of message from both stages.
    if (!doc) {
        problem = "View template " + source + ": " + why.text + ".";
        return nullptr;
    }
    return Parse(source, *doc, problem);
}

}  // namespace engine
