#pragma once

#include <any>
#include <array>
#include <cstddef>
#include <exception>
#include <functional>
#include <span>
#include <string>
#include <typeinfo>
#include <vector>

#include "foundation/event/Handler.h"

namespace EventDispatcher {

// Told of every failing handler: the exception and the handler's method name.
using FatalExceptionCallback = std::function<void(const std::exception&, const std::string&)>;

// The handler list of one event key. Used only by EventDispatcher.
//
// Changes made while the event is being dispatched are held back in m_addList / m_deleteList and
// applied when the outermost dispatch ends, so every dispatch walks an unchanging m_listExist
// without copying it.
class EventDelegateData final {
public:
    EventDelegateData(int eventType, FatalExceptionCallback fatal);
    EventDelegateData(const EventDelegateData&) = delete;
    EventDelegateData& operator=(const EventDelegateData&) = delete;

    bool AddHandler(const Handler& handler);
    // The error line for a null handler offered under `eventType`.
    static void ReportNullHandler(int eventType);
    void RemoveHandler(const Handler& handler);

    // Dispatches to every registered handler. The arguments already have their travelling form
    // (see detail::Normalize).
    template <class... A>
    [[gnu::always_inline]] inline void CallBack(const A&... args) {
        static_assert(sizeof...(A) <= 6, "an event carries at most six arguments");
        const DispatchScope scope(*this);
        // The count is read once: nothing changes m_listExist until the outermost dispatch ends, so
        // its storage stays put for the whole walk.
        const Handler* const end = m_listExist.data() + m_listExist.size();
        for (const Handler* at = m_listExist.data(); at != end; ++at) {
            const Handler& entry = *at;
            if (!entry.IsAlive()) [[unlikely]] {
                m_hasExpired = true;
                continue;
            }
            // The loop inlined at every Send holds only direct calls; the first handler that needs
            // the generic call hands the rest of the walk to the out-of-line one.
            if (!entry.Takes<A...>()) [[unlikely]] {
                CallBackMixed(at, end, args...);
                return;
            }
            try {
                entry.InvokeDirect(args...);
            } catch (...) {
                ReportFailure(entry);
            }
        }
    }

    int EventType() const noexcept { return m_eventType; }
    bool IsDispatching() const noexcept { return m_isExcute; }
    // The registered handlers in order (pending changes not included).
    const std::vector<Handler>& Handlers() const noexcept { return m_listExist; }

private:
    // Marks the dispatch and, for the outermost one, applies the held-back changes at its end on
    // every path out.
    class DispatchScope {
    public:
        explicit DispatchScope(EventDelegateData& list) : list_(list), nested_(list.m_isExcute) {
            list_.m_isExcute = true;
        }
        ~DispatchScope() {
            if (!nested_) list_.CheckModify();
        }
        DispatchScope(const DispatchScope&) = delete;
        DispatchScope& operator=(const DispatchScope&) = delete;

    private:
        EventDelegateData& list_;
        bool nested_;
    };

    // The walk from `at` on, for lists that also hold handlers of other parameter lists. Plain
    // numbers usually convert without boxing; the walk goes on boxed from the first handler that
    // needs more.
    template <class... A>
    [[gnu::noinline]] void CallBackMixed(const Handler* at, const Handler* const end,
                                         const A&... args) {
        [[maybe_unused]] const std::array<detail::ArgumentView, sizeof...(A)> views{
            detail::ArgumentView{&args, &typeid(A)}...};
        for (; at != end; ++at) {
            const Handler& entry = *at;
            if (!entry.IsAlive()) {
                m_hasExpired = true;
                continue;
            }
            if (entry.Takes<A...>()) {
                try {
                    entry.InvokeDirect(args...);
                } catch (...) {
                    ReportFailure(entry);
                }
                continue;
            }
            if constexpr (detail::AllArithmetic<A...>) {
                try {
                    if (entry.InvokeViewed(views)) continue;
                } catch (...) {
                    ReportFailure(entry);
                    continue;
                }
            }
            if constexpr (sizeof...(A) > 0) {
                CallBackBoxed(at, end, views, args...);
                return;
            }
        }
    }

    // The rest of the walk with boxed arguments, boxed once, on this frame, when first needed; a
    // nested dispatch boxes its own.
    template <class... A>
    [[gnu::noinline]] void CallBackBoxed(
        const Handler* at, const Handler* const end,
        [[maybe_unused]] const std::array<detail::ArgumentView, sizeof...(A)>& views,
        const A&... args) {
        std::array<std::any, sizeof...(A)> boxes;
        bool boxed = false;
        for (; at != end; ++at) {
            const Handler& entry = *at;
            if (!entry.IsAlive()) {
                m_hasExpired = true;
                continue;
            }
            try {
                if (entry.Takes<A...>()) {
                    entry.InvokeDirect(args...);
                    continue;
                }
                if constexpr (detail::AllArithmetic<A...>) {
                    if (entry.InvokeViewed(views)) continue;
                }
                // Boxing copies value arguments, and a copy may fail: that is this entry's
                // failure, never the sender's, and the next entry that needs the boxes tries
                // again.
                if (!boxed) {
                    std::size_t slot = 0;
                    (detail::Box(boxes[slot++], args), ...);
                    boxed = true;
                }
                entry.InvokeGeneric(boxes);
            } catch (...) {
                ReportFailure(entry);
            }
        }
    }

    // How many equal handlers will be registered once the pending changes are applied.
    int PendingCount(const Handler& handler) const;
    // The end of the outermost dispatch. Kept inline so that a dispatch that changed nothing pays
    // for two flag tests, not a call.
    void CheckModify() noexcept {
        m_isExcute = false;
        if (m_dirty || m_hasExpired) ApplyPending();
    }
    void ApplyPending() noexcept;
    // Inside a catch block: the fatal callback, then the failure message.
    void ReportFailure(const Handler& entry) const noexcept;

    int m_eventType;
    std::vector<Handler> m_listExist;
    std::vector<Handler> m_addList;
    std::vector<Handler> m_deleteList;
    bool m_isExcute = false;
    bool m_dirty = false;
    bool m_hasExpired = false;  // a dispatch passed over a handler whose target has gone
    FatalExceptionCallback onFatalExceptionCall;
};

}  // namespace EventDispatcher
