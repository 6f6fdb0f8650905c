#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

namespace tasks {

// Ends a task as cancelled rather than faulted: callers that fire and forget do not report it.
class CancelledError : public std::exception {
public:
    CancelledError() = default;
    explicit CancelledError(std::string message) : message_(std::move(message)) {}
    const char* what() const noexcept override {
        return message_.empty() ? "The operation was cancelled." : message_.c_str();
    }

private:
    std::string message_;
};

// Whether `failure` holds a CancelledError (or a type derived from it).
bool IsCancellation(const std::exception_ptr& failure) noexcept;

namespace detail {
struct CancellationState;
}

// Unregisters its callback when destroyed. A callback that already runs is not waited for; it only
// holds what it captured.
class CancellationRegistration {
public:
    CancellationRegistration() = default;
    CancellationRegistration(CancellationRegistration&&) noexcept = default;
    CancellationRegistration& operator=(CancellationRegistration&& other) noexcept;
    CancellationRegistration(const CancellationRegistration&) = delete;
    CancellationRegistration& operator=(const CancellationRegistration&) = delete;
    ~CancellationRegistration();

    void Unregister();

private:
    friend class CancellationToken;
    CancellationRegistration(std::weak_ptr<detail::CancellationState> state, std::uint64_t id)
        : state_(std::move(state)), id_(id) {}
    std::weak_ptr<detail::CancellationState> state_;
    std::uint64_t id_ = 0;
};

// A view of a CancellationSource. The default token is never cancelled. Copyable, any thread.
class CancellationToken {
public:
    CancellationToken() = default;

    bool CanBeCancelled() const noexcept { return state_ != nullptr; }
    bool IsCancellationRequested() const noexcept;
    void ThrowIfCancellationRequested() const;

    // Runs `callback` once when cancellation is requested, on the thread that requests it; at once
    // (on this thread) when it already was. Nothing happens for a token that cannot be cancelled.
    [[nodiscard]] CancellationRegistration Register(std::function<void()> callback) const;

private:
    friend class CancellationSource;
    explicit CancellationToken(std::shared_ptr<detail::CancellationState> state)
        : state_(std::move(state)) {}
    std::shared_ptr<detail::CancellationState> state_;
};

// Owns the cancellation that its tokens observe. Copies share it; any thread.
class CancellationSource {
public:
    CancellationSource();

    CancellationToken Token() const { return CancellationToken(state_); }
    bool IsCancellationRequested() const noexcept;

    // Idempotent: the callbacks run once, on this thread, in registration order; a callback that
    // throws is reported and the others still run.
    void Cancel();

private:
    std::shared_ptr<detail::CancellationState> state_;
};

}  // namespace tasks
