#include "foundation/event/StringExtension.h"

#include <cstddef>
#include <functional>
#include <unordered_map>

#include "platform/engine/Exceptions.h"

namespace EventDispatcher {
namespace {

// Looks names up by view, so a dispatch by name does not build a std::string.
struct NameHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view name) const noexcept {
        return std::hash<std::string_view>{}(name);
    }
};

struct NameTable {
    std::unordered_map<std::string, int, NameHash, std::equal_to<>> EventTypeHashMap;
    std::unordered_map<int, std::string> EventHashToStringMap;
    int _currentId = 0;
};

NameTable& Table() {
    static NameTable table;
    return table;
}

}  // namespace

int StringExtension::StringToHash(std::string_view val) {
    NameTable& table = Table();
    if (const auto found = table.EventTypeHashMap.find(val);
        found != table.EventTypeHashMap.end()) {
        return found->second;
    }
    const int key = ++table._currentId;
    table.EventTypeHashMap.emplace(std::string(val), key);
    table.EventHashToStringMap.emplace(key, std::string(val));
    return key;
}

int StringExtension::StringToHash(const char* val) {
    if (val == nullptr) throw engine::ArgumentError("the event name is null");
    return StringToHash(std::string_view(val));
}

std::string StringExtension::HashToString(int hash) {
    const NameTable& table = Table();
    const auto found = table.EventHashToStringMap.find(hash);
    return found != table.EventHashToStringMap.end() ? found->second : std::string();
}

}  // namespace EventDispatcher
