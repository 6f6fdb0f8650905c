#include "foundation/event/Event.h"

namespace EventDispatcher {

void Event::Enter(const std::string& name, EventEntryData entry) {
    if (!_entryDict.try_emplace(name, std::move(entry)).second) {
        throw engine::ArgumentError("an object is already registered under " + name);
    }
}

const EventEntryData* Event::Find(const std::string& name) const {
    const auto found = _entryDict.find(name);
    return found != _entryDict.end() ? &found->second : nullptr;
}

}  // namespace EventDispatcher
