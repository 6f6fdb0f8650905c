#include "platform/tasks/Scheduler.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <utility>
#include <vector>

#include "platform/tasks/FailureReporter.h"

namespace tasks {
namespace {

// Guards the current scheduler against destruction while another thread posts to it.
std::mutex g_currentMutex;
Scheduler* g_current = nullptr;

struct Timer {
    double due;
    std::uint64_t sequence;  // queuing order; also tells which timers were queued before a frame
    TimeKind kind;
    std::function<void()> work;
};

void RunGuarded(std::function<void()>& work) {
    try {
        work();
    } catch (...) {
        ReportUnhandledFailure(std::current_exception());
    }
}

}  // namespace

struct Scheduler::State {
    mutable std::mutex mutex;
    std::vector<std::function<void()>> posted;
    std::vector<std::function<void()>> nextFrame;
    std::vector<Timer> timers;  // unordered; frames sort the due ones
    std::uint64_t nextSequence = 0;
    double scaledNow = 0.0;
    double unscaledNow = 0.0;
};

namespace {
std::atomic<std::uint64_t> g_nextId{1};
}  // namespace

Scheduler::Scheduler() : state_(std::make_unique<State>()), id_(g_nextId.fetch_add(1)) {
    std::lock_guard lock(g_currentMutex);
    if (g_current == nullptr) g_current = this;
}

Scheduler::~Scheduler() {
    {
        // From here on no other thread can reach this scheduler through PostToCurrent; a post that
        // got in first is in the queues and is dropped with them below.
        std::lock_guard lock(g_currentMutex);
        if (g_current == this) g_current = nullptr;
    }
    // Pending work may hold suspended coroutines; dropping it frees them, and their destructors may
    // touch the queues again, so the work is destroyed outside the lock.
    std::vector<std::function<void()>> posted;
    std::vector<std::function<void()>> nextFrame;
    std::vector<Timer> timers;
    {
        std::lock_guard lock(state_->mutex);
        posted.swap(state_->posted);
        nextFrame.swap(state_->nextFrame);
        timers.swap(state_->timers);
    }
}

Scheduler* Scheduler::Current() {
    std::lock_guard lock(g_currentMutex);
    return g_current;
}

bool Scheduler::PostToCurrent(std::function<void()> work) {
    std::unique_lock lock(g_currentMutex);
    if (g_current == nullptr) {
        lock.unlock();
        work = nullptr;  // whatever it owns is released outside the lock
        return false;
    }
    g_current->Post(std::move(work));
    return true;
}

bool Scheduler::PostTo(std::uint64_t id, std::function<void()> work) {
    std::unique_lock lock(g_currentMutex);
    if (g_current == nullptr || g_current->id_ != id) {
        lock.unlock();
        work = nullptr;  // whatever it owns is released outside the lock
        return false;
    }
    g_current->Post(std::move(work));
    return true;
}

bool Scheduler::IsCurrent(std::uint64_t id) {
    std::lock_guard lock(g_currentMutex);
    return g_current != nullptr && g_current->id_ == id;
}

bool Scheduler::RunWhileCurrent(std::uint64_t id, const std::function<void()>& step) {
    std::lock_guard lock(g_currentMutex);
    if (g_current == nullptr || g_current->id_ != id) return false;
    if (step) step();
    return true;
}

void Scheduler::Post(std::function<void()> work) {
    if (!work) return;
    std::lock_guard lock(state_->mutex);
    state_->posted.push_back(std::move(work));
}

void Scheduler::NextFrame(std::function<void()> work) {
    if (!work) return;
    std::lock_guard lock(state_->mutex);
    state_->nextFrame.push_back(std::move(work));
}

void Scheduler::After(double seconds, TimeKind kind, std::function<void()> work) {
    if (!work) return;
    if (!(seconds > 0.0)) {  // also catches NaN
        NextFrame(std::move(work));
        return;
    }
    std::lock_guard lock(state_->mutex);
    const double now = kind == TimeKind::Scaled ? state_->scaledNow : state_->unscaledNow;
    state_->timers.push_back(Timer{now + seconds, state_->nextSequence++, kind, std::move(work)});
}

void Scheduler::RunFrame(double scaledTime, double unscaledTime) {
    std::vector<std::function<void()>> nextFrame;
    std::uint64_t timersBefore = 0;
    {
        std::lock_guard lock(state_->mutex);
        state_->scaledNow = scaledTime;
        state_->unscaledNow = unscaledTime;
        // Only work queued before this frame began belongs to it; what this frame queues waits.
        nextFrame.swap(state_->nextFrame);
        timersBefore = state_->nextSequence;
    }
    RunPosted();
    for (auto& work : nextFrame) RunGuarded(work);
    nextFrame.clear();

    std::vector<Timer> due;
    {
        std::lock_guard lock(state_->mutex);
        auto& timers = state_->timers;
        auto isDue = [&](const Timer& t) {
            const double now = t.kind == TimeKind::Scaled ? scaledTime : unscaledTime;
            return t.sequence < timersBefore && t.due <= now;
        };
        auto split = std::stable_partition(timers.begin(), timers.end(),
                                           [&](const Timer& t) { return !isDue(t); });
        due.assign(std::make_move_iterator(split), std::make_move_iterator(timers.end()));
        timers.erase(split, timers.end());
    }
    std::sort(due.begin(), due.end(), [](const Timer& a, const Timer& b) {
        return a.due != b.due ? a.due < b.due : a.sequence < b.sequence;
    });
    for (auto& timer : due) RunGuarded(timer.work);
}

void Scheduler::RunPosted() {
    std::vector<std::function<void()>> posted;
    {
        std::lock_guard lock(state_->mutex);
        posted.swap(state_->posted);
    }
    for (auto& work : posted) RunGuarded(work);
}

double Scheduler::Now(TimeKind kind) const {
    std::lock_guard lock(state_->mutex);
    return kind == TimeKind::Scaled ? state_->scaledNow : state_->unscaledNow;
}

std::size_t Scheduler::PendingCount() const {
    std::lock_guard lock(state_->mutex);
    return state_->posted.size() + state_->nextFrame.size() + state_->timers.size();
}

}  // namespace tasks
