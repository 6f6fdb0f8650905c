#include "foundation/event/EventDispatcher.h"

namespace EventDispatcher {

bool EventDispatcher::AddEventListener(int eventType, const Handler& handler) {
    auto found = _eventTable.find(eventType);
    if (found == _eventTable.end()) {
        found = _eventTable
                    .emplace(eventType,
                             std::make_shared<EventDelegateData>(eventType, onFatalExceptionCall))
                    .first;
    }
    return found->second->AddHandler(handler);
}

void EventDispatcher::RemoveEventListener(int eventType, const Handler& handler) {
    const auto found = _eventTable.find(eventType);
    if (found == _eventTable.end()) return;
    found->second->RemoveHandler(handler);
}

void EventDispatcher::Release() {
    auto released = std::move(_eventTable);
    _eventTable.clear();
    if (sendDepth_ == 0) return;
    // Lists still being dispatched live on until the outermost Send is over.
    for (auto& [key, list] : released) {
        if (list->IsDispatching()) released_.push_back(std::move(list));
    }
}

void EventDispatcher::FatalExceptionListener(FatalExceptionCallback fatal) {
    onFatalExceptionCall = std::move(fatal);
}

const EventDelegateData* EventDispatcher::Find(int eventType) const {
    const auto found = _eventTable.find(eventType);
    return found != _eventTable.end() ? found->second.get() : nullptr;
}

}  // namespace EventDispatcher
