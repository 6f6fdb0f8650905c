#include "foundation/event/EventDispatcher.h"

namespace EventDispatcher {

bool EventDispatcher::AddEventListener(int eventType, const Handler& handler) {
    // A refused handler is no registration: it must not make the key's list, which would then keep
    // the fatal callback of this moment rather than that of the first real registration.
    if (handler.IsNull()) {
        EventDelegateData::ReportNullHandler(eventType);
        return false;
    }
    auto found = _eventTable.find(eventType);
    if (found == _eventTable.end()) {
        found = _eventTable
                    .emplace(eventType,
                             std::make_shared<EventDelegateData>(eventType, onFatalExceptionCall))
                    .first;
        const auto index = static_cast<std::size_t>(static_cast<unsigned>(eventType));
        if (index < kIndexedKeys) {
            if (index >= indexed_.size()) indexed_.resize(index + 1, nullptr);
            indexed_[index] = found->second.get();
        }
    }
    return found->second->AddHandler(handler);
}

void EventDispatcher::RemoveEventListener(int eventType, const Handler& handler) {
    if (EventDelegateData* const list = Lookup(eventType)) list->RemoveHandler(handler);
}

void EventDispatcher::Release() {
    auto released = std::move(_eventTable);
    _eventTable.clear();
    indexed_.clear();
    // Lists still being dispatched live on until their outermost dispatch is over.
    for (auto& [key, list] : released) {
        if (list->IsDispatching()) released_.push_back(std::move(list));
    }
}

void EventDispatcher::DropReleased() noexcept {
    std::erase_if(released_, [](const auto& list) { return !list->IsDispatching(); });
}

void EventDispatcher::FatalExceptionListener(FatalExceptionCallback fatal) {
    onFatalExceptionCall = std::move(fatal);
}

const EventDelegateData* EventDispatcher::Find(int eventType) const {
    return Lookup(eventType);
}

}  // namespace EventDispatcher
