#pragma once

#include <exception>
#include <utility>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/engine/SceneObject.h"
#include "platform/ui/EventReceivers.h"

namespace engine {

namespace detail {
void ReportHandlerFailure(const std::exception* error);
}

// Sends UI events to the handler components of objects. A handler that throws is written to the
// console as an exception entry; the other handlers still run. Handlers may destroy, disable or
// re-parent anything: the list is taken before the first call and each handler is skipped when it
// has been destroyed or disabled by an earlier one.
class EventDispatch {
public:
    // Active and enabled components of the object that implement H, in component order.
    template <class H>
    static std::vector<std::pair<Ref<Component>, H*>> ReceiversOn(const SceneObject& object) {
        std::vector<std::pair<Ref<Component>, H*>> out;
        if (!object.IsActiveInTree()) return out;
        for (Component* c : object.Components()) {
            if (!c->IsEnabledInTree()) continue;
            if (H* h = dynamic_cast<H*>(c)) out.emplace_back(Ref<Component>(c), h);
        }
        return out;
    }

    template <class H>
    static bool CanHandle(const SceneObject& object) {
        return !ReceiversOn<H>(object).empty();
    }

    // Calls `method` on every H of `target`; false when it has none.
    template <class H, class Param, class D>
    static bool Execute(SceneObject* target, D& data, void (H::*method)(Param&)) {
        if (!target) return false;
        auto handlers = ReceiversOn<H>(*target);
        for (auto& [ref, handler] : handlers) {
            Component* c = ref.Get();
            if (!c || !c->IsEnabledInTree()) continue;
            try {
                (handler->*method)(data);
            } catch (const std::exception& e) {
                detail::ReportHandlerFailure(&e);
            } catch (...) {
                detail::ReportHandlerFailure(nullptr);
            }
        }
        return !handlers.empty();
    }

    // The object itself or its nearest ancestor that has an H; null when none has.
    template <class H>
    static SceneObject* FindReceiver(SceneObject* object) {
        for (SceneObject* o = object; o; o = o->Parent())
            if (CanHandle<H>(*o)) return o;
        return nullptr;
    }

    // Sends to FindReceiver<H>(root); returns the object that received it, or null.
    template <class H, class Param, class D>
    static SceneObject* SendUpward(SceneObject* root, D& data, void (H::*method)(Param&)) {
        SceneObject* receiver = FindReceiver<H>(root);
        if (receiver) Execute<H>(receiver, data, method);
        return receiver;
    }
};

}  // namespace engine
