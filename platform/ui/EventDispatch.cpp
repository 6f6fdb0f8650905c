/*
 * Logs what a handler threw; null stands for a value not derived from std::exception.
 */
#include "platform/ui/EventDispatch.h"

#include "platform/engine/Console.h"

namespace engine::detail {

void ReportHandlerFailure(const std::exception* error) {
    if (error)
        Console::Exception(*error);
    else
        Console::Exception("A UI event handler threw a value that is not an exception.");
}

}  // namespace engine::detail
