#include "foundation/event/Event.h"

#include <typeindex>
#include <unordered_map>

namespace EventDispatcher {

const std::string& Event::FullName(const std::type_info& type) {
    // Process-wide, like the types themselves, so every bus instance and every call agree.
    static std::unordered_map<std::type_index, std::string> names;
    static std::unordered_map<std::string, int> printedCount;
    const auto found = names.find(type);
    if (found != names.end()) return found->second;
    std::string name = detail::TypeName(type);
    const int seen = ++printedCount[name];
    if (seen > 1) name += " #" + std::to_string(seen);
    return names.emplace(type, std::move(name)).first->second;
}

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
