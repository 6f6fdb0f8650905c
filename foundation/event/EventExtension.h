/*
 * Forwards each operation to the dispatcher of the bus it is given and adds no checks of its own.
 */
#pragma once

#include <utility>

#include "foundation/event/Event.h"

namespace EventDispatcher {

// The bus operations over any bus instance, by integer key.
class EventExtension final {
public:
    EventExtension() = delete;

    // The parameter types are deduced from the Action. The dispatcher takes it as a plain Handler,
    // which loses nothing because Action adds no data members.
    template <class... T>
    static bool AddEventListener(Event& event, int eventType, const Action<T...>& handler) {
        return event.Dispatcher.AddEventListener(eventType, handler);
    }

    template <class... T>
    static void RemoveEventListener(Event& event, int eventType, const Action<T...>& handler) {
        event.Dispatcher.RemoveEventListener(eventType, handler);
    }

    // Arguments are forwarded untouched; Send normalises them.
    template <class... A>
    requires(sizeof...(A) <= 6)
        [[gnu::always_inline]] static inline void Dispatch(Event& event, int eventType,
                                                           A&&... args) {
        event.Dispatcher.Send(eventType, std::forward<A>(args)...);
    }
};

}  // namespace EventDispatcher
