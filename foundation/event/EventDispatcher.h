#pragma once

#include <cstddef>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "foundation/event/Handler.h"
#include "foundation/event/detail/Arguments.h"
#include "foundation/event/detail/EventDelegateData.h"

namespace EventDispatcher {

// One handler list per integer event key. Handlers may register, remove, dispatch and Release from
// inside a dispatch; see EventDelegateData for how changes are held back. Main thread only.
class EventDispatcher final {
public:
    EventDispatcher() = default;
    EventDispatcher(const EventDispatcher&) = delete;
    EventDispatcher& operator=(const EventDispatcher&) = delete;

    // True when added (or to be added when the running dispatch ends); false for a duplicate or a
    // null handler, each with an error line.
    bool AddEventListener(int eventType, const Handler& handler);
    void RemoveEventListener(int eventType, const Handler& handler);

    // Calls every handler of the key: directly when its parameter list is the arguments' types,
    // through the generic call otherwise. A handler's failure is reported and the dispatch goes on;
    // nothing reaches the caller. Arguments travel as detail::Normalized types, so a string literal
    // reaches a std::string handler directly.
    template <class... A>
    requires(sizeof...(A) <= 6)
        [[gnu::always_inline]] inline void Send(int eventType, A&&... args) {
        // A handler may Release the table; Release keeps a dispatching list alive until its
        // dispatch is over, so the raw pointer stays valid without a reference count per
        // dispatch.
        EventDelegateData* const list = Lookup(eventType);
        if (list == nullptr) return;
        list->CallBack(detail::Normalize(std::forward<A>(args))...);
        if (!released_.empty()) [[unlikely]]
            DropReleased();
    }

    // Drops every handler list. A running dispatch finishes over its own list.
    void Release();

    // The callback that lists made from now on copy; none switches it off.
    void FatalExceptionListener(FatalExceptionCallback fatal);

    // For inspection: the list under a key, or null.
    const EventDelegateData* Find(int eventType) const;

private:
    // Keys handed out for names count up from 1, so the lists of small keys are also indexed by
    // position: a dispatch by such a key finds its list without hashing.
    static constexpr std::size_t kIndexedKeys = 4096;

    EventDelegateData* Lookup(int eventType) const noexcept {
        const auto index = static_cast<std::size_t>(static_cast<unsigned>(eventType));
        if (index < kIndexedKeys) return index < indexed_.size() ? indexed_[index] : nullptr;
        const auto found = _eventTable.find(eventType);
        return found != _eventTable.end() ? found->second.get() : nullptr;
    }

    // Lets go of the released lists whose dispatches have all ended.
    void DropReleased() noexcept;

    std::unordered_map<int, std::shared_ptr<EventDelegateData>> _eventTable;
    std::vector<EventDelegateData*> indexed_;  // the lists of keys below kIndexedKeys, or null
    std::vector<std::shared_ptr<EventDelegateData>> released_;  // released while dispatching
    FatalExceptionCallback onFatalExceptionCall;
};

}  // namespace EventDispatcher
