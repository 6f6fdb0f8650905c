/*
 * Sorts a finished task's exception into silence or a console entry, rethrowing it to recover its
 * type.
 */
#include "foundation/utility/TaskExtensions.h"

#include "platform/engine/Console.h"
#include "platform/engine/Exceptions.h"
#include "platform/tasks/Cancellation.h"

void TaskExtensions::ReportFailure(std::exception_ptr failure) noexcept {
    // Success passes null, which std::rethrow_exception must not be given.
    if (!failure) return;
    try {
        std::rethrow_exception(failure);
    } catch (const tasks::CancelledError&) {
        // Cancellation is an ordinary way for a task to end.
    } catch (const std::exception& error) {
        engine::Console::Exception(error);
    } catch (...) {
        engine::Console::Exception(engine::DescribeCurrentException());
    }
}
