/*
 * Carries a cancellation from a source to its tokens and their callbacks through one shared state.
 * Register stores a callback under an id, or runs it at once when cancellation has already
 * happened. Cancel sets the flag and takes the whole list in one locked step, then runs the
 * callbacks unlocked.
 */
#include "platform/tasks/Cancellation.h"

#include <atomic>
#include <mutex>
#include <utility>
#include <vector>

#include "platform/tasks/FailureReporter.h"

namespace tasks {

namespace detail {
struct CancellationState {
    std::mutex mutex;
    // Atomic so that tokens can read it without the mutex; it is set under the mutex, so Register
    // cannot add a callback that Cancel misses.
    std::atomic<bool> cancelled{false};
    std::uint64_t nextId = 1;
    std::vector<std::pair<std::uint64_t, std::function<void()>>> callbacks;
};
}  // namespace detail

bool IsCancellation(const std::exception_ptr& failure) noexcept {
    if (!failure) return false;
    try {
        // An exception_ptr does not show its type, so it is thrown again and caught.
        std::rethrow_exception(failure);
    } catch (const CancelledError&) {
        return true;
    } catch (...) {
        return false;
    }
}

CancellationRegistration& CancellationRegistration::operator=(
    CancellationRegistration&& other) noexcept {
    if (this != &other) {
        // The callback held so far is removed first, or it would stay registered with no owner.
        Unregister();
        state_ = std::move(other.state_);
        id_ = std::exchange(other.id_, 0);
    }
    return *this;
}

CancellationRegistration::~CancellationRegistration() {
    Unregister();
}

// Calling it again does nothing. A callback that Cancel has already taken is no longer in the list
// and may still run.
void CancellationRegistration::Unregister() {
    const auto state = state_.lock();
    state_.reset();
    if (!state) return;
    std::function<void()> removed;  // destroyed outside the lock: it may own anything
    {
        std::lock_guard lock(state->mutex);
        auto& callbacks = state->callbacks;
        for (auto it = callbacks.begin(); it != callbacks.end(); ++it) {
            if (it->first == id_) {
                removed = std::move(it->second);
                callbacks.erase(it);
                break;
            }
        }
    }
}

bool CancellationToken::IsCancellationRequested() const noexcept {
    return state_ && state_->cancelled.load();
}

void CancellationToken::ThrowIfCancellationRequested() const {
    if (IsCancellationRequested()) throw CancelledError();
}

CancellationRegistration CancellationToken::Register(std::function<void()> callback) const {
    if (!state_ || !callback) return {};
    {
        std::lock_guard lock(state_->mutex);
        if (!state_->cancelled.load()) {
            // Ids stay valid when others go: after 1 is removed, 2 is still found, where an index
            // would shift.
            const std::uint64_t id = state_->nextId++;
            state_->callbacks.emplace_back(id, std::move(callback));
            return CancellationRegistration(state_, id);
        }
    }
    // Runs on the caller's thread with the lock released, and its exception reaches the caller.
    callback();
    return {};
}

CancellationSource::CancellationSource() : state_(std::make_shared<detail::CancellationState>()) {}

bool CancellationSource::IsCancellationRequested() const noexcept {
    return state_->cancelled.load();
}

void CancellationSource::Cancel() {
    std::vector<std::pair<std::uint64_t, std::function<void()>>> callbacks;
    {
        std::lock_guard lock(state_->mutex);
        // The exchange returns the old value, so only the first call runs the callbacks.
        if (state_->cancelled.exchange(true)) return;
        callbacks.swap(state_->callbacks);
    }
    // Registration order, without the lock, so a callback may register or unregister here. One
    // that throws is reported and the loop goes on.
    for (auto& entry : callbacks) {
        try {
            entry.second();
        } catch (...) {
            ReportUnhandledFailure(std::current_exception());
        }
    }
}

}  // namespace tasks
