#pragma once

#include <cstddef>
#include <list>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

namespace utility::detail {

// Compiled patterns by their text, the most recently used kept: once `capacity` patterns are held,
// adding another drops the one unused the longest, so that callers building patterns from
// changing texts cannot grow it without end.
template <class Compiled>
class PatternCache {
public:
    explicit PatternCache(std::size_t capacity) : capacity_(capacity == 0 ? 1 : capacity) {}

    // The pattern, moved to the front; null when it is not held.
    const Compiled* Find(std::string_view pattern) {
        const auto found = index_.find(std::string(pattern));
        if (found == index_.end()) return nullptr;
        order_.splice(order_.begin(), order_, found->second);
        return found->second->second.get();
    }

    // Holds `compiled` for `pattern` (which it does not hold yet) and returns it. It stays valid
    // until `capacity` other patterns have been added.
    const Compiled& Add(std::string pattern, std::unique_ptr<Compiled> compiled) {
        if (order_.size() >= capacity_) {
            index_.erase(order_.back().first);
            order_.pop_back();
        }
        order_.emplace_front(std::move(pattern), std::move(compiled));
        index_[order_.front().first] = order_.begin();
        return *order_.front().second;
    }

    std::size_t Size() const { return order_.size(); }

private:
    using Entry = std::pair<std::string, std::unique_ptr<Compiled>>;
    std::size_t capacity_;
    std::list<Entry> order_;
    std::unordered_map<std::string, typename std::list<Entry>::iterator> index_;
};

}  // namespace utility::detail
