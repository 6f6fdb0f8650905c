#pragma once

#include <cstddef>
#include <string_view>
#include <type_traits>

#include "platform/engine/SceneObject.h"
#include "platform/engine/Transform.h"
#include "platform/ui/LayoutRect.h"

namespace uiutility_detail {

// Breadth before depth, one level at a time: every direct child of `root` is compared before the
// search goes into the first child's subtree, so a name held by a direct child wins over a deeper
// one. With `throughRects`, subtrees under a child without a layout rect are not entered. The root
// itself never matches.
template <class C, bool throughRects>
C* FindDescendant(const engine::Transform& root, std::string_view name) {
    const std::size_t count = root.ChildCount();
    for (std::size_t i = 0; i < count; ++i) {
        const engine::Transform* child = root.GetChild(i);
        if (child == nullptr) continue;
        const engine::SceneObject& object = child->Owner();
        if (object.Name() != name) continue;
        if constexpr (std::is_base_of_v<engine::Transform, C>) {
            if (auto* found = dynamic_cast<C*>(const_cast<engine::Transform*>(child))) return found;
        } else {
            if (C* found = object.GetComponent<C>()) return found;
        }
    }
    for (std::size_t i = 0; i < count; ++i) {
        const engine::Transform* child = root.GetChild(i);
        if (child == nullptr) continue;
        if constexpr (throughRects) {
            if (dynamic_cast<const engine::LayoutRect*>(child) == nullptr) continue;
        }
        if (C* found = FindDescendant<C, throughRects>(*child, name)) return found;
    }
    return nullptr;
}

}  // namespace uiutility_detail
