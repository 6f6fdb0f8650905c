/*
 * Runs a set of file downloads on a worker and hands the results to the main thread frame by
 * frame. Begin compares the items with the disk, gives the missing ones to a DownloadWorker and
 * schedules the first Tick. Each Tick has Deliver drain the shared WorkerReport, run the callbacks
 * and, at the end, settle the status and complete the waiters. A Tick left over from a stopped
 * attempt is told apart by its attempt number.
 */
#include "platform/packages/download/BatchDownload.h"

#include <algorithm>
#include <system_error>

#include "platform/engine/Engine.h"
#include "platform/engine/Exceptions.h"
#include "platform/packages/download/DownloadWorker.h"
#include "platform/tasks/CompletionSource.h"
#include "platform/tasks/Scheduler.h"

namespace packages {
namespace {

// A batch that must stop when its engine ends.
class EngineBound {
public:
    virtual ~EngineBound() = default;
    virtual void OnEngineEnding() = 0;
};

// The engine's running batches: stopped with the engine, before its scheduler goes, so that no
// transfer outlives the engine that would have heard of it.
struct RunningBatches {
    // Held weakly, so the list keeps no batch alive. A batch begun again is listed twice, which
    // does no harm: its second OnEngineEnding finds it no longer Running and returns.
    std::vector<std::weak_ptr<EngineBound>> batches;

    RunningBatches() = default;
    RunningBatches(const RunningBatches&) = delete;
    RunningBatches& operator=(const RunningBatches&) = delete;
    ~RunningBatches() {
        // Moved out first, so that an Add made while batches are being stopped cannot disturb the
        // loop.
        auto list = std::move(batches);
        for (const auto& weak : list)
            if (const auto batch = weak.lock()) batch->OnEngineEnding();
    }

    void Add(std::weak_ptr<EngineBound> batch) {
        std::erase_if(batches, [](const auto& weak) { return weak.expired(); });
        batches.push_back(std::move(batch));
    }
};

// Compares only the size: a target gets its name after verification, so its content is not hashed
// again. A file whose size cannot be read counts as not in place.
bool InPlace(const DownloadItem& item) {
    std::error_code error;
    const auto size = std::filesystem::file_size(item.target, error);
    return !error && static_cast<std::int64_t>(size) == item.size;
}

}  // namespace

struct BatchDownload::State : EngineBound, std::enable_shared_from_this<State> {
    std::vector<DownloadItem> items;
    std::vector<bool> counted;  // not in place when the batch was made
    DownloadSettings settings;
    DownloadCallbacks callbacks;
    BatchStatus status = BatchStatus::NotStarted;
    int totalCount = 0;
    std::int64_t totalBytes = 0;
    int doneCount = 0;
    std::int64_t doneBytes = 0;
    std::vector<std::string> errors;
    std::shared_ptr<detail::WorkerReport> report;
    std::unique_ptr<detail::DownloadWorker> worker;
    tasks::CompletionSource<BatchStatus> end;
    // Goes up on each Begin and each Stop. When attempt 1 is aborted (2) and begun again (3), a
    // Tick still queued with id 1 no longer matches and ends, so two frame loops never deliver
    // side by side.
    std::uint64_t attempt = 0;
    bool hasDelivered = false;
    int deliveredCount = 0;
    std::int64_t deliveredBytes = 0;

    void Stop() {
        ++attempt;  // the frame loop of the stopped attempt ends at its next turn
        worker.reset();
        status = BatchStatus::Aborted;
    }

    void OnEngineEnding() override {
        if (status != BatchStatus::Running) return;
        Stop();
        // The engine's coroutines go with it: what waits on this attempt is let go, not resumed.
        end = tasks::CompletionSource<BatchStatus>();
    }

    bool StillCurrent(std::uint64_t id) const {
        return attempt == id && status == BatchStatus::Running;
    }

    static void Tick(tasks::Scheduler& scheduler, std::weak_ptr<State> weak, std::uint64_t id) {
        const auto self = weak.lock();
        if (!self || !self->StillCurrent(id)) return;
        if (!self->Deliver(id)) return;
        scheduler.NextFrame([&scheduler, weak, id] { Tick(scheduler, weak, id); });
    }

    // One frame's worth: the events in order, then one progress report, then the end. False once
    // the attempt is over (or was ended by a callback).
    bool Deliver(std::uint64_t id) {
        std::vector<detail::WorkerEvent> events;
        std::int64_t streaming = 0;
        {
            // The lock covers only the swap and one read, so the callbacks below run without
            // holding up the worker.
            std::lock_guard lock(report->mutex);
            events.swap(report->events);
            streaming = report->streamingBytes;
        }
        bool over = false;
        for (auto& event : events) {
            const DownloadItem& item = items[event.index];
            switch (event.kind) {
                case detail::WorkerEvent::Kind::StartFile:
                    // Copied before the call, as the callback may replace the callbacks and would
                    // otherwise destroy the function it is running in.
                    if (auto call = callbacks.onStartFile) call(item.fileName, item.size);
                    break;
                case detail::WorkerEvent::Kind::FileDone:
                    // A file that was in place when the batch was made but has gone since is
                    // fetched too, yet stays out of the counts, which would otherwise pass the
                    // totals.
                    if (counted[event.index]) {
                        ++doneCount;
                        doneBytes += item.size;
                    }
                    break;
                case detail::WorkerEvent::Kind::FileFailed:
                    errors.push_back(item.fileName + ": " + event.error);
                    if (auto call = callbacks.onError) call(item.fileName, event.error);
                    break;
                case detail::WorkerEvent::Kind::Over:
                    over = true;
                    break;
            }
            // The callback may have aborted or destroyed the batch; the remaining events are then
            // dropped.
            if (!StillCurrent(id)) return false;
        }
        // With 100 bytes in total, 60 done and 50 streaming this gives 100, not 110; a negative
        // streaming value counts as 0.
        const std::int64_t bytes =
            std::min(totalBytes, doneBytes + std::max<std::int64_t>(streaming, 0));
        // The first report of an attempt goes out even at zero, later ones only on a change. The
        // count is compared too, since an empty file finishes without moving the bytes.
        if (!hasDelivered || doneCount != deliveredCount || bytes != deliveredBytes) {
            hasDelivered = true;
            deliveredCount = doneCount;
            deliveredBytes = bytes;
            if (auto call = callbacks.onProgress) call(totalCount, doneCount, totalBytes, bytes);
            if (!StillCurrent(id)) return false;
        }
        if (!over) return true;
        // The status is final before onOver runs, and the waiters are completed only after it.
        worker.reset();
        status = errors.empty() ? BatchStatus::Succeeded : BatchStatus::Failed;
        const auto finished = status;
        auto source = end;
        if (auto call = callbacks.onOver) call(finished == BatchStatus::Succeeded);
        source.TrySetResult(finished);
        return false;
    }
};

BatchDownload::BatchDownload(std::vector<DownloadItem> items, DownloadSettings settings)
    : state_(std::make_shared<State>()) {
    auto& s = *state_;
    s.items = std::move(items);
    s.settings = settings;
    s.counted.resize(s.items.size());
    for (std::size_t i = 0; i < s.items.size(); ++i) {
        s.counted[i] = !InPlace(s.items[i]);
        if (!s.counted[i]) continue;
        ++s.totalCount;
        s.totalBytes += s.items[i].size;
    }
}

BatchDownload::~BatchDownload() {
    if (state_->status == BatchStatus::Running) state_->Stop();
}

int BatchDownload::TotalCount() const {
    return state_->totalCount;
}

std::int64_t BatchDownload::TotalBytes() const {
    return state_->totalBytes;
}

void BatchDownload::SetCallbacks(DownloadCallbacks callbacks) {
    state_->callbacks = std::move(callbacks);
}

void BatchDownload::Begin() {
    auto& s = *state_;
    if (s.status == BatchStatus::Running || s.status == BatchStatus::Succeeded) return;
    // Checked before anything is changed, so that the exception leaves the batch as it was.
    tasks::Scheduler* const scheduler = tasks::Scheduler::Current();
    if (!scheduler) throw engine::Exception("no main-thread scheduler to deliver the download to");

    std::vector<detail::WorkerJob> jobs;
    s.doneCount = 0;
    s.doneBytes = 0;
    // The disk is looked at anew: if one of three counted 10-byte files arrived in a failed
    // attempt, two jobs are made and progress starts at 1 of 3 files and 10 of 30 bytes.
    for (std::size_t i = 0; i < s.items.size(); ++i) {
        if (!InPlace(s.items[i])) {
            jobs.push_back(detail::WorkerJob{i, s.items[i]});
        } else if (s.counted[i]) {
            ++s.doneCount;
            s.doneBytes += s.items[i].size;
        }
    }
    ++s.attempt;
    s.status = BatchStatus::Running;
    s.errors.clear();
    s.hasDelivered = false;
    // An end not yet completed is kept, so a WaitForEnd made before Begin gets the result of this
    // attempt.
    if (s.end.IsDone()) s.end = tasks::CompletionSource<BatchStatus>();
    s.report = std::make_shared<detail::WorkerReport>();
    // With nothing left to fetch, the end is queued as an event, so that onOver runs from a later
    // Tick and not inside Begin.
    if (jobs.empty())
        s.report->events.push_back(detail::WorkerEvent{detail::WorkerEvent::Kind::Over, 0, {}});
    else
        s.worker = std::make_unique<detail::DownloadWorker>(std::move(jobs), s.settings,
                                                            scheduler->Id(), s.report);
    if (auto* running = engine::Engine::CurrentState<RunningBatches>())
        running->Add(std::static_pointer_cast<EngineBound>(state_));
    const std::weak_ptr<State> weak = state_;
    scheduler->NextFrame([scheduler, weak, id = s.attempt] { State::Tick(*scheduler, weak, id); });
}

void BatchDownload::Abort() {
    if (state_->status != BatchStatus::Running) return;
    // Stopped first, so that the waiters find the status already Aborted.
    state_->Stop();
    auto source = state_->end;
    source.TrySetResult(BatchStatus::Aborted);
}

BatchStatus BatchDownload::Status() const {
    return state_->status;
}

tasks::Task<BatchStatus> BatchDownload::WaitForEnd() {
    return state_->end.GetTask();
}

std::vector<std::string> BatchDownload::Errors() const {
    return state_->errors;
}

}  // namespace packages
