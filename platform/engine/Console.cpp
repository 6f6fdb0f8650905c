/*
 * Takes log entries from any thread and passes them to sinks and listeners. Write builds the
 * entry, gives it to the sinks at once under sinkMutex, then queues it for the listeners under
 * listenerMutex. Announce drains that queue on the main thread: straight from Write when the
 * writer is there, or from DeliverPending for entries left by other threads. The two locks are
 * taken one after the other, never nested, and neither is held while a listener runs.
 */
#include "platform/engine/Console.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <deque>

#include "platform/engine/Exceptions.h"
#include "platform/engine/StackTrace.h"
#include "platform/tasks/MainThread.h"

namespace engine {
namespace {

struct ListenerSlot {
    Console::ListenerId id;
    Console::Listener listener;
};

struct ConsoleState {
    std::mutex sinkMutex;  // guards sinks and serialises sink writes
    std::vector<std::shared_ptr<ConsoleSink>> sinks{std::make_shared<StderrSink>()};

    std::mutex listenerMutex;  // guards listeners, pending and nextId
    std::vector<ListenerSlot> listeners;
    std::deque<LogEntry> pending;
    Console::ListenerId nextId = 1;
    bool delivering = false;  // main thread only

    std::atomic<bool> enabled{true};
};

ConsoleState& State() {
    static ConsoleState* state = new ConsoleState();  // never destroyed: written to during exit
    return *state;
}

void Announce(ConsoleState& state) {
    // Re-entrant writes from a listener are queued and drained by the outer loop, so listeners see
    // entries one at a time and in order.
    if (state.delivering) return;
    state.delivering = true;
    for (;;) {
        LogEntry entry;
        std::vector<ListenerSlot> listeners;
        {
            // Held just to take one entry and copy the list, so a listener may log, subscribe or
            // unsubscribe without deadlock. The copy also means a listener removed during delivery
            // still gets the current entry.
            std::lock_guard lock(state.listenerMutex);
            if (state.pending.empty()) break;
            entry = std::move(state.pending.front());
            state.pending.pop_front();
            listeners = state.listeners;
        }
        for (const auto& slot : listeners) {
            try {
                slot.listener(entry);
            } catch (...) {
                // A failing listener must not stop the others or loop back into the console.
            }
        }
    }
    state.delivering = false;
}

}  // namespace

std::string_view LogKindName(LogKind kind) {
    switch (kind) {
        case LogKind::Plain: return "Log";
        case LogKind::Warning: return "Warning";
        case LogKind::Error: return "Error";
        case LogKind::Assert: return "Assert";
        case LogKind::Exception: return "Exception";
    }
    return "Log";
}

void StderrSink::Write(const LogEntry& entry) {
    // Built in full and written with one call, so that other stdio output does not land between a
    // message and its stack.
    std::string text;
    if (entry.kind != LogKind::Plain) {
        text += LogKindName(entry.kind);
        text += ": ";
    }
    text += entry.message;
    text += '\n';
    if (entry.kind != LogKind::Plain && !entry.stack.empty()) {
        text += entry.stack;
        if (text.back() != '\n') text += '\n';
    }
    std::fwrite(text.data(), 1, text.size(), stderr);
}

void RecordingSink::Write(const LogEntry& entry) {
    // The console's lock orders the writers, but readers such as Entries come from outside it,
    // hence a lock of its own.
    std::lock_guard lock(mutex_);
    entries_.push_back(entry);
}

std::vector<LogEntry> RecordingSink::Entries() const {
    std::lock_guard lock(mutex_);
    // A copy, so the caller can walk it while other threads keep logging.
    return entries_;
}

std::vector<std::string> RecordingSink::Messages(LogKind kind) const {
    std::lock_guard lock(mutex_);
    std::vector<std::string> out;
    for (const auto& e : entries_) {
        if (e.kind == kind) out.push_back(e.message);
    }
    return out;
}

std::vector<std::string> RecordingSink::AllMessages() const {
    std::lock_guard lock(mutex_);
    std::vector<std::string> out;
    out.reserve(entries_.size());
    for (const auto& e : entries_) out.push_back(e.message);
    return out;
}

std::size_t RecordingSink::Count(LogKind kind) const {
    std::lock_guard lock(mutex_);
    return static_cast<std::size_t>(std::count_if(entries_.begin(), entries_.end(),
                                                  [kind](const LogEntry& e) { return e.kind == kind; }));
}

std::size_t RecordingSink::Count() const {
    std::lock_guard lock(mutex_);
    return entries_.size();
}

void RecordingSink::Clear() {
    std::lock_guard lock(mutex_);
    entries_.clear();
}

void Console::Log(std::string_view message) { Write(LogKind::Plain, message, {}); }

void Console::Warning(std::string_view message) {
    Write(LogKind::Warning, message, CurrentStackText(1));
}

void Console::Error(std::string_view message) { Write(LogKind::Error, message, CurrentStackText(1)); }

void Console::Assert(std::string_view message) {
    Write(LogKind::Assert, message, CurrentStackText(1));
}

void Console::Exception(std::string_view message) {
    Write(LogKind::Exception, message, CurrentStackText(1));
}

void Console::Exception(std::string_view message, std::string stack) {
    Write(LogKind::Exception, message, std::move(stack));
}

void Console::Exception(const std::exception& error) {
    // An engine exception brings its own stack; for others, the stack at this call is used.
    const auto* own = dynamic_cast<const engine::Exception*>(&error);
    Write(LogKind::Exception, ExceptionTypeName(error) + ": " + error.what(),
          own ? own->StackText() : CurrentStackText(1));
}

void Console::Write(LogKind kind, std::string_view message, std::string stack) {
    ConsoleState& state = State();
    // Relaxed is enough because the flag guards no other data; a write racing with SetEnabled may
    // go either way.
    if (!state.enabled.load(std::memory_order_relaxed)) return;
    LogEntry entry{kind, std::string(message), std::move(stack), std::this_thread::get_id()};
    {
        // The mutex is not recursive, so a sink that logs, or that adds or removes sinks, would
        // block on itself.
        std::lock_guard lock(state.sinkMutex);
        for (const auto& sink : state.sinks) sink->Write(entry);
    }
    {
        std::lock_guard lock(state.listenerMutex);
        // With nobody subscribed the entry is not queued, so the queue cannot grow unread and a
        // later subscriber sees new entries only.
        if (state.listeners.empty()) return;
        // Moved only now, after the sinks have read it.
        state.pending.push_back(std::move(entry));
    }
    if (tasks::IsMainThread()) Announce(state);
}

void Console::SetEnabled(bool enabled) { State().enabled.store(enabled); }

bool Console::Enabled() { return State().enabled.load(); }

void Console::AddSink(std::shared_ptr<ConsoleSink> sink) {
    if (!sink) return;
    ConsoleState& state = State();
    std::lock_guard lock(state.sinkMutex);
    state.sinks.push_back(std::move(sink));
}

void Console::RemoveSink(const std::shared_ptr<ConsoleSink>& sink) {
    ConsoleState& state = State();
    std::lock_guard lock(state.sinkMutex);
    // Takes out every copy of this pointer; a sink added twice was also written to twice.
    std::erase(state.sinks, sink);
}

void Console::ClearSinks() {
    ConsoleState& state = State();
    std::lock_guard lock(state.sinkMutex);
    state.sinks.clear();
}

void Console::ResetSinks() {
    ConsoleState& state = State();
    std::lock_guard lock(state.sinkMutex);
    state.sinks.assign(1, std::make_shared<StderrSink>());
}

Console::ListenerId Console::Subscribe(Listener listener) {
    ConsoleState& state = State();
    std::lock_guard lock(state.listenerMutex);
    // Ids count up from 1 and are not reused, so a stale id cannot remove a newer listener.
    const ListenerId id = state.nextId++;
    state.listeners.push_back({id, std::move(listener)});
    return id;
}

void Console::Unsubscribe(ListenerId id) {
    ConsoleState& state = State();
    std::lock_guard lock(state.listenerMutex);
    std::erase_if(state.listeners, [id](const ListenerSlot& s) { return s.id == id; });
    // Drops entries still waiting, or the next subscriber would receive messages from before it
    // joined.
    if (state.listeners.empty()) state.pending.clear();
}

void Console::DeliverPending() {
    if (!tasks::IsMainThread()) return;
    Announce(State());
}

ScopedConsoleCapture::ScopedConsoleCapture(bool keepStderr)
    : sink_(std::make_shared<RecordingSink>()) {
    ConsoleState& state = State();
    std::lock_guard lock(state.sinkMutex);
    // The whole list is saved and later put back as it was: sinks added meanwhile vanish and
    // removed ones return. Nested captures must therefore end in reverse order.
    saved_ = state.sinks;
    // Clears every sink, not just the stderr one.
    if (!keepStderr) state.sinks.clear();
    state.sinks.push_back(sink_);
}

ScopedConsoleCapture::~ScopedConsoleCapture() {
    ConsoleState& state = State();
    std::lock_guard lock(state.sinkMutex);
    state.sinks = saved_;
}

}  // namespace engine
