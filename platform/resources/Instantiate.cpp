/*
 * Builds object trees from templates, and copies live trees by turning them into a template first.
 * The Instantiate overloads differ mainly in the placement they pass to Build, which creates the
 * objects and components, writes their fields, restores flags, places the root and sets its active
 * flag last. For a live tree, SnapshotTree runs before that: AssignIds names the objects,
 * SnapshotNode records them and SnapshotWriter turns references into ids or into entries of a list
 * of externals. Both directions use the same registered fields, which is why a snapshot can be
 * read back.
 */
#include "platform/resources/Instantiate.h"

#include <functional>
#include <unordered_map>

#include "platform/engine/Console.h"
#include "platform/engine/Engine.h"
#include "platform/engine/TypeRegistry.h"
#include "platform/resources/FieldRegistry.h"
#include "platform/resources/Resources.h"
#include "platform/resources/TreeResolver.h"
#include "platform/resources/ViewNode.h"

namespace engine {

namespace {

// Thrown by the steps of Build and caught there. The text carries neither the source nor a closing
// full stop, since Build adds both. It does not derive from std::exception and so needs its own
// handler.
struct BuildFailure {
    std::string text;
};

std::string Quote(std::string_view s) {
    return std::string("'").append(s) + "'";
}

// Field lists per type for one build: a template names the same few types many times.
class FieldCache {
public:
    // Asks the registry once per type name and keeps the answer as long as the cache lives, which
    // is one Build or one SnapshotTree.
    const std::vector<FieldAccess>& Of(const std::string& type) {
        auto it = cache_.find(type);
        if (it == cache_.end())
            it = cache_.emplace(type, FieldRegistry::Instance().Fields(type)).first;
        return *it->second;
    }

private:
    std::unordered_map<std::string, FieldRegistry::FieldList> cache_;
};

// Ties a template node to what was made from it. The pointers own nothing: the node belongs to the
// template and the component list to the resolver, so both must outlast this record.
struct Built {
    const ViewNode* node;
    SceneObject* object;
    // The transform, then the node's components in order; kept by the resolver.
    const std::vector<Component*>* components;
};

// Objects and components first, all under an inactive root so that nothing wakes.
void CreateObjects(const ViewNode& node, SceneObject* parent, std::vector<Built>& out,
                   detail::TreeResolver& resolver) {
    SceneObject& object = SceneObject::Create(node.name, parent);
    // Must come before the first AddComponent. Children are created below this object, so the one
    // inactive root covers the whole tree.
    if (parent == nullptr) object.SetActive(false);
    object.SetLayer(node.layer);
    object.SetTag(node.tag);
    // Listed at once, so that a failure below still finds the root to remove.
    const std::size_t at = out.size();
    out.push_back({&node, &object, nullptr});
    std::vector<Component*> components;
    components.reserve(node.components.size() + 1);
    Transform* transform = &object.GetTransform();
    if (node.transform.type != "Transform") {
        TransformInstaller install = FieldRegistry::Instance().InstallerOf(node.transform.type);
        if (!install)
            throw BuildFailure{"transform " + Quote(node.transform.type) + " on " +
                               Quote(node.path) + " is not a known kind of transform"};
        // The installer replaces the object's transform, so the pointer taken earlier must not be
        // used any more.
        transform = &install(object);
    }
    // The transform takes slot 0, so the component of spec i sits at i + 1. ApplyFields and Build
    // count on this shift: three specs give four entries, and the last spec is at index 3.
    components.push_back(transform);
    for (const ComponentSpec& spec : node.components) {
        // Asked separately, so that the message can tell an unknown type from one the object does
        // not accept.
        if (!TypeRegistry::Instance().Contains(spec.type))
            throw BuildFailure{"component " + Quote(spec.type) + " on " + Quote(node.path) +
                               " is not a known type"};
        Component* c = object.AddComponent(spec.type);
        if (c == nullptr)
            throw BuildFailure{"component " + Quote(spec.type) + " on " + Quote(node.path) +
                               " cannot be added"};
        components.push_back(c);
    }
    // The list moves into the resolver, and Built keeps its address. References can be resolved
    // once their nodes are bound, which is why no field is written during this pass.
    out[at].components = &resolver.Bind(node, object, std::move(components));
    // Parents are listed before their children, so the first entry is the root; Build relies on
    // this when it calls front().
    for (const ViewNode& child : node.children) CreateObjects(child, &object, out, resolver);
}

// Runs after the whole tree has been created, because a field may refer to a node that comes
// later. The transform is written before the components, and fields go in the order the template
// lists them.
void ApplyFields(const Built& b, detail::TreeResolver& resolver, FieldCache& fields) {
    auto apply = [&](const ComponentSpec& spec, Component& target, bool isTransform) {
        const auto& known = fields.Of(spec.type);
        for (const auto& [name, value] : spec.fields) {
            const FieldAccess* field = nullptr;
            for (const FieldAccess& f : known)
                if (f.name == name) {
                    field = &f;
                    break;
                }
            const detail::FieldPlace where{name, spec.type, isTransform, b.node->path};
            // A field without a setter is treated like an unknown one. Snapshot leaves such fields
            // out, so copies do not run into this.
            if (field == nullptr || !field->set)
                throw BuildFailure{detail::Describe(where) + ": no such field"};
            // The codecs pass no field name when they resolve or warn, so the resolver has to be
            // told the place before set runs.
            resolver.SetCurrent(where);
            // set runs both the codec and the component's own setter, so more than FieldValueError
            // can come out. Either way the place is put in front and the first failing field ends
            // the build.
            try {
                field->set(target, value, resolver);
            } catch (const FieldValueError& e) {
                throw BuildFailure{detail::Describe(where) + ": " + e.what()};
            } catch (const std::exception& e) {
                throw BuildFailure{detail::Describe(where) + ": " + DescribeException(e)};
            }
        }
    };
    const std::vector<Component*>& components = *b.components;
    apply(b.node->transform, *components[0], true);
    for (std::size_t i = 0; i < b.node->components.size(); ++i)
        apply(b.node->components[i], *components[i + 1], false);
}

// Placement of the (still detached, inactive) root, then the parent, then activation.
using Place = std::function<void(SceneObject& root)>;

// Returns the root, or null after one error line. A failure inside the try block destroys what was
// made so far. `place` runs after success alone, on a root that still has no parent and is
// inactive.
SceneObject* Build(const ViewNode& root, const std::string& source,
                   const std::vector<Ref<Object>>& externals, const Place& place) {
    if (Engine::Current() == nullptr) {
        Console::Error(source + ": cannot instantiate without a running engine.");
        return nullptr;
    }
    detail::TreeResolver resolver(root, source, externals, false);
    std::vector<Built> built;
    Ref<SceneObject> made;
    try {
        if (!resolver.DuplicateIds().empty())
            throw BuildFailure{"the id " + Quote(resolver.DuplicateIds().front()) +
                               " is used twice"};
        built.reserve(resolver.NodeCount());
        // If CreateObjects throws halfway, the assignment after this block is skipped. The root is
        // therefore taken from the list here, so that the outer handlers can destroy the partial
        // tree; an empty list means there is no recorded object to remove.
        try {
            CreateObjects(root, nullptr, built, resolver);
        } catch (...) {
            if (!built.empty()) made = built.front().object;
            throw;
        }
        made = built.front().object;
        FieldCache fields;
        for (const Built& b : built) ApplyFields(b, resolver, fields);
        // Flags follow the fields, while the inactive root still holds everything back. The root
        // itself is skipped, as its flag is applied after placement.
        for (const Built& b : built) {
            for (std::size_t i = 0; i < b.node->components.size(); ++i)
                if (!b.node->components[i].enabled) (*b.components)[i + 1]->SetEnabled(false);
            if (b.object != built.front().object) b.object->SetActive(b.node->active);
        }
    } catch (const BuildFailure& e) {
        Console::Error(source + ": " + e.text + ".");
        if (made) Object::DestroyAtOnce(made.Get());
        return nullptr;
    } catch (const std::exception& e) {
        Console::Error(source + ": " + DescribeException(e));
        if (made) Object::DestroyAtOnce(made.Get());
        return nullptr;
    }
    SceneObject& object = *made;
    place(object);
    // The whole tree exists and its references are set: now it may wake.
    object.SetActive(root.active);
    // Read through the Ref again, because activation can run creation callbacks that act on the
    // new tree.
    return made.Get();
}

// ---- snapshots of live trees ----

class SnapshotWriter final : public WriteContext {
public:
    // Holds a reference to the map, which must outlive the writer and be complete before the first
    // field is written; otherwise a reference to a later object of the tree would be taken for an
    // external one.
    explicit SnapshotWriter(const std::unordered_map<const SceneObject*, std::string>& ids)
        : ids_(ids) {}

    // A destroyed object is written as null. One with an id becomes a local reference, which leads
    // to its counterpart in the copy; one without keeps pointing at the same object.
    nlohmann::json ObjectRef(const SceneObject* object) override {
        if (object == nullptr || !object->IsAlive()) return nullptr;
        if (auto it = ids_.find(object); it != ids_.end()) return {{"ref", it->second}};
        return External(object);
    }
    nlohmann::json ComponentRef(const Component* component) override {
        if (component == nullptr || !component->IsAlive()) return nullptr;
        // A component counts as part of the tree when its owner does.
        auto it = ids_.find(&component->Owner());
        if (it == ids_.end()) return External(component);
        const SceneObject& owner = component->Owner();
        // The name stands for the object's one transform, whatever its kind, so no index is
        // needed.
        if (component == &owner.GetTransform())
            return {{"ref", it->second}, {"component", "Transform"}};
        const std::string type = TypeRegistry::Instance().NameOf(*component);
        // Counts the earlier components with the same type name. With Image, Button, Image the
        // second Image gets index 1. The number also holds in the copy, since SnapshotNode keeps
        // the order and drops unregistered types by name, not one by one.
        std::size_t index = 0;
        for (Component* c : owner.Components()) {
            if (c == component) break;
            if (c != &owner.GetTransform() && TypeRegistry::Instance().NameOf(*c) == type) ++index;
        }
        return {{"ref", it->second}, {"component", type}, {"index", index}};
    }
    // Assets are not part of the tree, so there is no id to look up and the copy uses the same
    // asset.
    nlohmann::json AssetRef(const Object* asset) override {
        if (asset == nullptr || !asset->IsAlive()) return nullptr;
        return External(asset);
    }

    // Empties the writer, so it is called once the whole tree has been written: the "external"
    // numbers in the JSON are positions in this list.
    std::vector<Ref<Object>> TakeExternals() { return std::move(externals_); }

private:
    nlohmann::json External(const Object* object) {
        // Handles are made from non-const pointers; the copy only refers to the object.
        Object* target = const_cast<Object*>(object);
        // An object met again reuses its entry: references to A, B and A are written as 0, 1 and
        // 0.
        for (std::size_t i = 0; i < externals_.size(); ++i)
            if (externals_[i].Get() == target) return {{"external", i}};
        externals_.emplace_back(target);
        return {{"external", externals_.size() - 1}};
    }

    const std::unordered_map<const SceneObject*, std::string>& ids_;
    std::vector<Ref<Object>> externals_;
};

// Children queued for destruction are passed over with the same test as in SnapshotNode. The two
// must agree, or ids.at there would throw for an object without an id.
void AssignIds(const SceneObject& object,
               std::unordered_map<const SceneObject*, std::string>& ids) {
    // The size is read before the insertion, so the root gets "#0", its first child "#1" and that
    // child's first child "#2".
    ids.emplace(&object, std::string("#").append(std::to_string(ids.size())));
    for (std::size_t i = 0; i < object.ChildCount(); ++i)
        if (const SceneObject* child = object.Child(i); child && !child->IsDestroyQueued())
            AssignIds(*child, ids);
}

// "Menu/Panel/Icon" gives "Menu"; without a slash, find returns npos and the whole path is kept.
std::string RootName(const std::string& path) {
    return path.substr(0, path.find('/'));
}

// The type is passed in because it can differ from the component's own: SnapshotNode may ask for
// the plain "Transform" fields of another kind.
ComponentSpec Snapshot(const Component& component, const std::string& type, FieldCache& fields,
                       WriteContext& writer) {
    ComponentSpec spec{type, component.Enabled(), {}};
    // Both directions are required, as a value that cannot be set again would make ApplyFields
    // fail.
    for (const FieldAccess& f : fields.Of(type))
        if (f.get && f.set) spec.fields.emplace_back(f.name, f.get(component, writer));
    return spec;
}

ViewNode SnapshotNode(const SceneObject& object, const std::string& parentPath,
                      const std::unordered_map<const SceneObject*, std::string>& ids,
                      WriteContext& writer, FieldCache& fields) {
    ViewNode node;
    node.id = ids.at(&object);
    node.name = object.Name();
    node.path = parentPath.empty() ? node.name : parentPath + "/" + node.name;
    node.active = object.IsSelfActive();
    node.layer = object.Layer();
    node.tag = object.Tag();
    const TypeRegistry& types = TypeRegistry::Instance();
    const Transform& transform = object.GetTransform();
    std::string transformType = types.NameOf(transform);
    // CreateObjects refuses a kind without an installer, so an unregistered one is replaced here
    // with a warning and the copy can still be built.
    if (transformType != "Transform" && !FieldRegistry::Instance().IsTransformKind(transformType)) {
        Console::Warning("Copy of " + Quote(RootName(node.path)) + ": the transform of " +
                         Quote(node.path) + " is of the unregistered kind " + Quote(transformType) +
                         "; the copy gets a plain transform.");
        transformType = "Transform";
    }
    node.transform = Snapshot(transform, transformType, fields, writer);
    for (Component* c : object.Components()) {
        // The transform has its own place in the node; recorded here as well, it would be added a
        // second time.
        if (c == &transform) continue;
        const std::string type = types.NameOf(*c);
        // Build would stop at an unknown type, so the component is left out and the rest of the
        // object is kept.
        if (!types.Contains(type)) {
            Console::Warning("Copy of " + Quote(RootName(node.path)) + ": component " +
                             Quote(type) + " on " + Quote(node.path) +
                             " is not a registered type and is not copied.");
            continue;
        }
        node.components.push_back(Snapshot(*c, type, fields, writer));
    }
    for (std::size_t i = 0; i < object.ChildCount(); ++i)
        if (const SceneObject* child = object.Child(i); child && !child->IsDestroyQueued())
            node.children.push_back(SnapshotNode(*child, node.path, ids, writer, fields));
    return node;
}

// Treats a destroyed parent like none, so the placement functions need just a null test.
SceneObject* LiveParent(SceneObject* parent) {
    return parent && parent->IsAlive() ? parent : nullptr;
}

}  // namespace

std::shared_ptr<ViewTemplate> SnapshotTree(const SceneObject& original) {
    // The ids are complete before the first field is read, and the externals are taken after the
    // last one.
    std::unordered_map<const SceneObject*, std::string> ids;
    AssignIds(original, ids);
    SnapshotWriter writer(ids);
    FieldCache fields;
    ViewNode root = SnapshotNode(original, "", ids, writer, fields);
    // The root's path is its own name: messages about the copy name the original's objects.
    return std::make_shared<ViewTemplate>("Copy of " + Quote(original.Name()), std::move(root),
                                          writer.TakeExternals());
}

// Build leaves the root without a parent, where the template's local placement is also its world
// placement. SetParent then keeps the one or the other, depending on the flag.
SceneObject* Instantiate(const ViewTemplate& view, SceneObject* parent, bool worldPositionStays) {
    parent = LiveParent(parent);
    return Build(view.Root(), view.Source(), view.Externals(), [&](SceneObject& root) {
        if (parent) root.SetParent(parent, worldPositionStays);
    });
}

SceneObject* Instantiate(const ViewTemplate& view, Vector3 position, Quaternion rotation,
                         SceneObject* parent) {
    parent = LiveParent(parent);
    return Build(view.Root(), view.Source(), view.Externals(), [&](SceneObject& root) {
        // The parent is set first, so the position and rotation that follow are applied under the
        // final parent.
        if (parent) root.SetParent(parent, true);
        root.GetTransform().SetPosition(position);
        root.GetTransform().SetRotation(rotation);
    });
}

SceneObject* Instantiate(const SceneObject& original, SceneObject* parent,
                         bool worldPositionStays) {
    if (!original.IsAlive()) {
        Console::Error("Instantiate: the original object has been destroyed.");
        return nullptr;
    }
    parent = LiveParent(parent);
    const Transform& from = original.GetTransform();
    const Vector3 worldPos = from.Position();
    const Quaternion worldRot = from.Rotation();
    const Vector3 worldScale = from.WorldScale();
    // Held in a local for the whole call: Build works on references into the template and does not
    // keep it alive itself.
    auto snapshot = SnapshotTree(original);
    return Build(snapshot->Root(), snapshot->Source(), snapshot->Externals(),
                 [&](SceneObject& root) {
                     // For an unrotated, unscaled parent at x = 10 and an original at local x = 1,
                     // the snapshot holds 1 and worldPos 11. With the flag the root is moved to 11
                     // and SetParent keeps that as its world position; without it, 1 stays the
                     // local position under the new parent.
                     if (worldPositionStays) {
                         // At the scene root the local placement is the world one.
                         Transform& t = root.GetTransform();
                         t.SetLocalPosition(worldPos);
                         t.SetLocalRotation(worldRot);
                         t.SetLocalScale(worldScale);
                     }
                     if (parent) root.SetParent(parent, worldPositionStays);
                 });
}

SceneObject* Instantiate(const SceneObject& original, Vector3 position, Quaternion rotation,
                         SceneObject* parent) {
    // Checked before the snapshot, which reads names, components and fields from the original.
    if (!original.IsAlive()) {
        Console::Error("Instantiate: the original object has been destroyed.");
        return nullptr;
    }
    parent = LiveParent(parent);
    auto snapshot = SnapshotTree(original);
    return Build(snapshot->Root(), snapshot->Source(), snapshot->Externals(),
                 [&](SceneObject& root) {
                     if (parent) root.SetParent(parent, true);
                     root.GetTransform().SetPosition(position);
                     root.GetTransform().SetRotation(rotation);
                 });
}

}  // namespace engine
