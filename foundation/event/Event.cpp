#include "foundation/event/Event.h"

#include <cstring>
#include <typeindex>
#include <unordered_map>

namespace EventDispatcher {

namespace {

// A type of an anonymous namespace (or one made from such a type) belongs to its translation unit
// alone. Clang gives it the same name in every unit, and libstdc++ compares type_info by name, so
// only the unit's own type_info object tells two of them apart.
bool IsUnitLocal(const std::type_info& type) {
    return std::strstr(type.name(), "_GLOBAL__N") != nullptr;
}

}  // namespace

const std::string& Event::FullName(const std::type_info& type) {
    // Process-wide, like the types themselves, so every bus instance and every call agree.
    static std::unordered_map<std::type_index, std::string> names;
    static std::unordered_map<const std::type_info*, std::string> unitLocalNames;
    static std::unordered_map<std::string, int> printedCount;
    const bool unitLocal = IsUnitLocal(type);
    if (unitLocal) {
        const auto found = unitLocalNames.find(&type);
        if (found != unitLocalNames.end()) return found->second;
    } else {
        const auto found = names.find(type);
        if (found != names.end()) return found->second;
    }
    std::string name = detail::TypeName(type);
    const int seen = ++printedCount[name];
    if (seen > 1) name += " #" + std::to_string(seen);
    return unitLocal ? unitLocalNames.emplace(&type, std::move(name)).first->second
                     : names.emplace(type, std::move(name)).first->second;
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
