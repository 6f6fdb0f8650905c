/*
 * Records an operation's outcome before completing its task, so resumed awaiters read final
 * values; a failure completes the task normally too, not with an exception.
 */
#include "platform/packages/Operation.h"

#include "platform/engine/Console.h"

namespace packages {

void AsyncOperation::Succeed() {
    status_ = OperationStatus::Succeeded;
    progress_ = 1.0f;
    error_.clear();
    done_.TrySetResult();
}

void AsyncOperation::Fail(std::string error) {
    status_ = OperationStatus::Failed;
    progress_ = 1.0f;
    error_ = std::move(error);
    engine::Console::Error(error_);
    done_.TrySetResult();
}

}  // namespace packages
