#include "platform/ui/EventTrigger.h"

namespace engine {

void EventTrigger::Send(EventTriggerType type, BaseEventData& data) {
    // Copies share the listener lists, so a callback that adds entries (and moves the vector)
    // cannot pull the list out from under this loop.
    const std::vector<Entry> entries = triggers;
    for (const Entry& e : entries)
        if (e.eventID == type) e.callback.Invoke(data);
}

}  // namespace engine
