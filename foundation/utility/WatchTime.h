#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string_view>

// A stopwatch over the monotonic clock.
class Stopwatch {
public:
    void Reset() noexcept;
    void Start() noexcept;
    void Stop() noexcept;
    bool IsRunning() const noexcept { return running_; }
    // Whole milliseconds run so far, including the current run.
    std::int64_t ElapsedMilliseconds() const noexcept;

private:
    using Clock = std::chrono::steady_clock;
    Clock::duration elapsed_{};
    Clock::time_point startedAt_{};
    bool running_ = false;
};

// One process-wide stopwatch for quick timing lines.
class WatchTime {
public:
    WatchTime() = delete;

    // Makes the stopwatch on first use, resets it to zero and starts it.
    static void Start();
    // Stops the stopwatch and writes the error entry "<sign> 测试时间为 <ms> ms"; nothing before
    // the first Start. The stopwatch is kept: another ShowTime without Start writes the same time
    // again.
    static void ShowTime(std::string_view sign);

protected:
    static inline std::optional<Stopwatch> _startTime;
};
