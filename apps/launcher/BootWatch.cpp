/*
 * Remembers the last reported end and latches a hand-over for good, so a failure after it is no
 * early end.
 */
#include "apps/launcher/BootWatch.h"

#include <utility>

namespace launcher {

BootWatch::BootWatch(std::function<bool()> isRunning) : isRunning_(std::move(isRunning)) {}

void BootWatch::SequenceEnded(End end) {
    last_ = end;
    if (end == End::HandedOver) handedOver_ = true;
}

bool BootWatch::EndedEarly() const {
    if (handedOver_ || !last_) return false;
    return !(isRunning_ && isRunning_());
}

}  // namespace launcher
