/*
 * Gives the whole process one event bus through static calls. The overloads that take a name turn
 * it into an integer key and call the integer overload, which passes the shared bus to
 * EventExtension. Registration, removal and dispatch therefore meet in one handler table,
 * whichever form each of them used. Register and Get use the service registry of the same bus.
 */
#pragma once

#include <memory>
#include <string_view>
#include <utility>

#include "foundation/event/Event.h"
#include "foundation/event/EventExtension.h"
#include "foundation/event/StringExtension.h"

// The process's shared bus. An event is named by its integer key or by its name; a name is turned
// into its key first (a null name throws engine::ArgumentError before anything happens). Main
// thread only.
class EventMgr final {
public:
    EventMgr() = delete;

    // Integer keys and name keys share one number space. Names are given keys counting up from 1,
    // so a small key chosen by hand can address the same handler list as some name.
    template <class... T>
    static bool AddEventListener(int eventType, const EventDispatcher::Action<T...>& handler) {
        return EventDispatcher::EventExtension::AddEventListener(Shared(), eventType, handler);
    }
    // A string literal lands here, because array to pointer ranks above the conversion to
    // string_view; a std::string takes the string_view overload.
    template <class... T>
    static bool AddEventListener(const char* eventType,
                                 const EventDispatcher::Action<T...>& handler) {
        return AddEventListener(EventDispatcher::StringExtension::StringToHash(eventType), handler);
    }
    template <class... T>
    static bool AddEventListener(std::string_view eventType,
                                 const EventDispatcher::Action<T...>& handler) {
        return AddEventListener(EventDispatcher::StringExtension::StringToHash(eventType), handler);
    }

    // Removing from a key that has no handler list does nothing.
    template <class... T>
    static void RemoveEventListener(int eventType, const EventDispatcher::Action<T...>& handler) {
        EventDispatcher::EventExtension::RemoveEventListener(Shared(), eventType, handler);
    }
    template <class... T>
    static void RemoveEventListener(const char* eventType,
                                    const EventDispatcher::Action<T...>& handler) {
        RemoveEventListener(EventDispatcher::StringExtension::StringToHash(eventType), handler);
    }
    template <class... T>
    static void RemoveEventListener(std::string_view eventType,
                                    const EventDispatcher::Action<T...>& handler) {
        RemoveEventListener(EventDispatcher::StringExtension::StringToHash(eventType), handler);
    }

    template <class... A>
    requires(sizeof...(A) <= 6)
        [[gnu::always_inline]] static inline void Dispatch(int eventType, A&&... args) {
        EventDispatcher::EventExtension::Dispatch(Shared(), eventType, std::forward<A>(args)...);
    }
    // The name is turned into its key on every call; a frequent sender can keep the key and use
    // the integer overload.
    template <class... A>
    requires(sizeof...(A) <= 6)
        [[gnu::always_inline]] static inline void Dispatch(const char* eventType, A&&... args) {
        Dispatch(EventDispatcher::StringExtension::StringToHash(eventType),
                 std::forward<A>(args)...);
    }
    template <class... A>
    requires(sizeof...(A) <= 6)
        [[gnu::always_inline]] static inline void Dispatch(std::string_view eventType,
                                                           A&&... args) {
        Dispatch(EventDispatcher::StringExtension::StringToHash(eventType),
                 std::forward<A>(args)...);
    }

    // The shared bus's registry (Event::RegWrapInterface / GetInterface).
    template <class T>
    static void Register(std::shared_ptr<T> instance) {
        Shared().RegWrapInterface<T>(std::move(instance));
    }
    // Null when nothing, or a null pointer, was registered under T. The caller shares ownership of
    // the object with the bus.
    template <class T>
    static std::shared_ptr<T> Get() {
        return Shared().GetInterface<T>();
    }

private:
    // `_event`: made on first use, kept for the rest of the run, one for the whole process.
    static EventDispatcher::Event& Shared();
};
