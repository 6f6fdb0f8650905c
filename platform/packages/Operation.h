#pragma once

#include <concepts>
#include <memory>
#include <string>

#include "platform/tasks/CompletionSource.h"
#include "platform/tasks/Task.h"

namespace packages {

enum class OperationStatus { None, Processing, Succeeded, Failed };

// A package operation that ends later (initialise, version request, manifest update). Awaiting it
// (`co_await op` on the shared pointer, or `co_await op->Wait()`) resumes on the main thread once
// it is done and never raises: read Status() and Error() afterwards. Main thread only.
class AsyncOperation {
public:
    AsyncOperation() = default;
    virtual ~AsyncOperation() = default;
    AsyncOperation(const AsyncOperation&) = delete;
    AsyncOperation& operator=(const AsyncOperation&) = delete;

    OperationStatus Status() const noexcept { return status_; }
    bool IsDone() const noexcept {
        return status_ == OperationStatus::Succeeded || status_ == OperationStatus::Failed;
    }
    const std::string& Error() const noexcept { return error_; }  // "" unless Failed
    float Progress() const noexcept { return progress_; }         // 0 to 1

    tasks::Task<void> Wait() const { return done_.GetTask(); }
    auto operator co_await() const { return Wait().operator co_await(); }

    // For the manager: the operation's course.
    void Start() { status_ = OperationStatus::Processing; }
    void SetProgress(float progress) noexcept { progress_ = progress; }
    void Succeed();
    void Fail(std::string error);  // also writes the error line to the console

private:
    OperationStatus status_ = OperationStatus::None;
    std::string error_;
    float progress_ = 0.0f;
    tasks::CompletionSource<void> done_;
};

class InitializeOperation final : public AsyncOperation {};

class RequestPackageVersionOperation final : public AsyncOperation {
public:
    // The latest version text, once succeeded.
    const std::string& PackageVersion() const noexcept { return version_; }
    void SetPackageVersion(std::string version) { version_ = std::move(version); }

private:
    std::string version_;
};

class UpdatePackageManifestOperation final : public AsyncOperation {};

// `co_await op` on the shared pointer an operation is handed out as.
template <std::derived_from<AsyncOperation> T>
auto operator co_await(const std::shared_ptr<T>& op) {
    return op->Wait().operator co_await();
}

}  // namespace packages
