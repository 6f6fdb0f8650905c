#pragma once

#include <cstddef>
#include <string_view>
#include <type_traits>
#include <typeinfo>

#include "platform/engine/SceneObject.h"
#include "platform/engine/Transform.h"
#include "platform/ui/LayoutRect.h"

namespace ui_utility::detail {

// `transform` as a C, or null. Nearly every transform met is exactly a plain transform or exactly a
// C: the identity of its type record tells those apart without the hierarchy walk of a dynamic
// cast or the name comparison of type_info's equality. Records that are not the very ones seen
// here (another shared object's copy, a derived kind) take the dynamic cast.
template <class C>
C* TransformAs(const engine::Transform& transform) {
    static_assert(std::is_base_of_v<engine::Transform, C>);
    auto* mutableTransform = const_cast<engine::Transform*>(&transform);
    const std::type_info* type = &typeid(transform);
    if (type == &typeid(C)) return static_cast<C*>(mutableTransform);
    if constexpr (!std::is_same_v<C, engine::Transform>)
        if (type == &typeid(engine::Transform)) return nullptr;
    return dynamic_cast<C*>(mutableTransform);
}

// Breadth before depth, one level at a time: every direct child of `root` is compared before the
// search goes into the first child's subtree, so a name held by a direct child wins over a deeper
// one. With `throughRects`, subtrees under a child without a layout rect are not entered. The root
// itself never matches.
template <class C, bool throughRects>
C* FindDescendant(const engine::Transform& root, std::string_view name) {
    // Walked over the objects, which hold the hierarchy: one call per child instead of two.
    const engine::SceneObject& parent = root.Owner();
    const std::size_t count = parent.ChildCount();
    for (std::size_t i = 0; i < count; ++i) {
        const engine::SceneObject* object = parent.Child(i);
        if (object == nullptr || object->Name() != name) continue;
        if constexpr (std::is_base_of_v<engine::Transform, C>) {
            if (C* found = TransformAs<C>(object->GetTransform())) return found;
        } else {
            if (C* found = object->GetComponent<C>()) return found;
        }
    }
    for (std::size_t i = 0; i < count; ++i) {
        const engine::SceneObject* object = parent.Child(i);
        if (object == nullptr || object->ChildCount() == 0) continue;
        const engine::Transform& child = object->GetTransform();
        if constexpr (throughRects) {
            if (TransformAs<engine::LayoutRect>(child) == nullptr) continue;
        }
        if (C* found = FindDescendant<C, throughRects>(child, name)) return found;
    }
    return nullptr;
}

}  // namespace ui_utility::detail
