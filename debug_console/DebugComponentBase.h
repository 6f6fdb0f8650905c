#pragma once

#include <string>

#include "debug_console/Interface/IDebugComponent.h"
#include "platform/engine/Component.h"
#include "platform/engine/Exceptions.h"
#include "platform/engine/Ref.h"
#include "platform/engine/TypeName.h"

namespace DebugSystem {

// Base of the inspectors of components of type T. Each inspector overrides OnDebugScene (from
// IDebugComponent) to draw its rows for `target`.
template <class T>
class DebugComponentBase : public Interface::IDebugComponent {
public:
    // Null empties the target; a component that is not a T is refused.
    void SetTarget(engine::Component* component) final {
        if (!component) {
            target = nullptr;
            return;
        }
        T* typed = dynamic_cast<T*>(component);
        if (!typed)
            throw engine::InvalidCastError("an inspector of " + engine::TypeName<T>() +
                                           " cannot inspect " + component->TypeName());
        target = typed;
    }

protected:
    DebugComponentBase() = default;

    // Reads as empty once the component is destroyed: the inspector then draws nothing.
    engine::Ref<T> target;
};

}  // namespace DebugSystem
