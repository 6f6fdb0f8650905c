/*
 * Accumulates run time over start and stop pairs, and prints it through one shared stopwatch.
 */
#include "foundation/utility/WatchTime.h"

#include "foundation/format/CompositeFormat.h"
#include "platform/engine/Console.h"

void Stopwatch::Reset() noexcept {
    elapsed_ = {};
    running_ = false;
}

void Stopwatch::Start() noexcept {
    // A second Start during a run keeps the original starting point.
    if (running_) return;
    startedAt_ = Clock::now();
    running_ = true;
}

void Stopwatch::Stop() noexcept {
    if (!running_) return;
    elapsed_ += Clock::now() - startedAt_;
    running_ = false;
}

std::int64_t Stopwatch::ElapsedMilliseconds() const noexcept {
    const auto total = running_ ? elapsed_ + (Clock::now() - startedAt_) : elapsed_;
    return std::chrono::duration_cast<std::chrono::milliseconds>(total).count();
}

void WatchTime::Start() {
    if (!_startTime) _startTime.emplace();
    // Reset also clears running_; otherwise Start would return early on a running stopwatch and
    // keep the old start.
    _startTime->Reset();
    _startTime->Start();
}

void WatchTime::ShowTime(std::string_view sign) {
    if (!_startTime) return;
    _startTime->Stop();
    engine::Console::Error(
        format::Format("{0} 测试时间为 {1} ms", sign, _startTime->ElapsedMilliseconds()));
}
