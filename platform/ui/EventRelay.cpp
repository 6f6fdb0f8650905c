#include "platform/ui/EventRelay.h"

namespace engine {

void EventRelay::Send(UiEventKind type, UiEvent& data) {
    // Copies share the listener lists, so a callback that adds entries (and moves the vector)
    // cannot pull the list out from under this loop.
    const std::vector<Entry> entries = triggers;
    for (const Entry& e : entries)
        if (e.eventID == type) e.callback.Invoke(data);
}

}  // namespace engine
