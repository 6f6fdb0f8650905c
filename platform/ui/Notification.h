#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "platform/engine/Console.h"

namespace engine {

// A list of listeners called in the order they were added. Each Invoke runs the list as it was when
// the invocation began: a listener added or removed meanwhile (also by a listener of this list)
// takes effect from the next invocation on. A listener that throws is written to the console as an
// exception entry and the others still run, so one faulty subscriber cannot silence a widget.
// Main thread only.
template <class... Args>
class Notification {
public:
    using Listener = std::function<void(Args...)>;
    using ListenerId = std::uint64_t;

    Notification() = default;

    // Returns the id to remove it by; 0 (nothing added) for an empty function.
    ListenerId Add(Listener listener) {
        if (!listener) return 0;
        auto next = std::make_shared<List>(*list_);
        const ListenerId id = ++lastId_;
        next->push_back({id, std::make_shared<Listener>(std::move(listener))});
        list_ = std::move(next);
        return id;
    }

    // False when no listener has that id.
    bool Remove(ListenerId id) {
        for (std::size_t i = 0; i < list_->size(); ++i) {
            if ((*list_)[i].id != id) continue;
            auto next = std::make_shared<List>(*list_);
            next->erase(next->begin() + static_cast<std::ptrdiff_t>(i));
            list_ = std::move(next);
            return true;
        }
        return false;
    }

    void RemoveAll() { list_ = std::make_shared<List>(); }
    std::size_t Count() const { return list_->size(); }
    bool Empty() const { return list_->empty(); }

    void Invoke(Args... args) const {
        const std::shared_ptr<const List> snapshot = list_;
        for (const Entry& entry : *snapshot) {
            try {
                (*entry.listener)(args...);
            } catch (const std::exception& e) {
                Console::Exception(e);
            } catch (...) {
                Console::Exception("A listener threw a value that is not an exception.");
            }
        }
    }

private:
    struct Entry {
        ListenerId id;
        std::shared_ptr<const Listener> listener;
    };
    using List = std::vector<Entry>;

    std::shared_ptr<const List> list_ = std::make_shared<List>();
    ListenerId lastId_ = 0;
};

}  // namespace engine
