#pragma once

#include <any>
#include <map>
#include <memory>
#include <string>
#include <typeinfo>
#include <utility>

#include "foundation/event/EventDispatcher.h"
#include "foundation/event/detail/TypeName.h"
#include "platform/engine/Exceptions.h"

namespace EventDispatcher {

// One registry entry: the deposited object, empty for a null one.
class EventEntryData {
public:
    std::any InterfaceWrap;
};

// One bus instance: its own handler lists and its own service registry (one object per type); the
// event-name table is shared by all instances.
class Event final {
public:
    Event() = default;
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    // Deposits `callerWrap` under T. A second deposit under T throws engine::ArgumentError and the
    // first stays.
    template <class T>
    void RegWrapInterface(std::shared_ptr<T> callerWrap) {
        const std::string& name = FullName(typeid(T));
        if (name.empty()) return;
        EventEntryData entry;
        if (callerWrap) entry.InterfaceWrap = std::move(callerWrap);
        Enter(name, std::move(entry));
    }

    // The object deposited under T, or null. Throws engine::InvalidCastError when the object under
    // T's name is not a std::shared_ptr<T>.
    template <class T>
    std::shared_ptr<T> GetInterface() const {
        const std::string& name = FullName(typeid(T));
        if (name.empty()) return nullptr;
        const EventEntryData* entry = Find(name);
        if (entry == nullptr || !entry->InterfaceWrap.has_value()) return nullptr;
        if (const auto* object = std::any_cast<std::shared_ptr<T>>(&entry->InterfaceWrap)) {
            return *object;
        }
        throw engine::InvalidCastError("the object registered under " + name + " is a " +
                                       detail::TypeName(entry->InterfaceWrap.type()) +
                                       ", not a std::shared_ptr<" + name + ">");
    }

    void FatalExceptionListener(FatalExceptionCallback fatal) {
        Dispatcher.FatalExceptionListener(std::move(fatal));
    }

    // The registry's name of a type: its namespace-qualified name, unique per type. Types that
    // print alike (those of anonymous namespaces in different units) are told apart by a suffix
    // " #2", " #3", ... in the order the run first asks for them.
    static const std::string& FullName(const std::type_info& type);

private:
    void Enter(const std::string& name, EventEntryData entry);
    const EventEntryData* Find(const std::string& name) const;

    std::map<std::string, EventEntryData> _entryDict;

public:
    EventDispatcher Dispatcher;
};

}  // namespace EventDispatcher
