/*
 * Drives a batch of files from one thread: each pass of the loop takes commit results, starts the
 * files that are due, lets libcurl move data, settles ended transfers and then sleeps in the poll.
 * A file goes from ready to running and on to the commit pool; a failed attempt puts it back in
 * ready or delayed until its tries are used up. These queues hold pointers into files and belong
 * to the worker thread once it runs. Other threads reach it through stop, Wake and the mutex of
 * the shared report.
 */
#include "platform/packages/download/DownloadWorker.h"

#include <curl/curl.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <deque>
#include <optional>

#include "platform/packages/download/CommitPool.h"
#include "platform/packages/download/FileTransfer.h"
#include "platform/tasks/Scheduler.h"

namespace packages::detail {
namespace {

using Clock = std::chrono::steady_clock;

// How often the worker makes sure its scheduler still exists.
constexpr auto kAliveCheck = std::chrono::milliseconds(250);
constexpr int kCommitThreads = 16;

struct FileJob {
    WorkerJob job;
    int tryNumber = 0;  // 0 is the first try; up to settings.retries further ones
    bool onFallback = false;
    bool started = false;
    Clock::time_point notBefore;
    // The greatest length reported over all tries, which is this file's share of streamingBytes.
    // Touched by the worker thread only.
    std::int64_t highWater = 0;
    std::string lastError;
};

struct Running {
    FileJob* file;
    std::unique_ptr<FileTransfer> transfer;
};

}  // namespace

struct DownloadWorker::Impl {
    DownloadSettings settings;
    std::uint64_t schedulerId;
    std::shared_ptr<WorkerReport> report;
    std::vector<FileJob> files;
    std::deque<FileJob*> ready;
    std::vector<FileJob*> delayed;
    std::vector<Running> running;
    // Jobs pushed to the commit pool whose results have not been taken yet.
    std::size_t committing = 0;
    std::size_t finished = 0;
    CURLM* multi = nullptr;
    std::atomic<bool> stop{false};

    Impl(std::vector<WorkerJob> jobs, DownloadSettings s, std::uint64_t id,
         std::shared_ptr<WorkerReport> r)
        : settings(s), schedulerId(id), report(std::move(r)) {
        // A function-local static, so that libcurl's global set-up runs once however many workers
        // are made.
        static const bool initialised = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
        (void)initialised;
        files.reserve(jobs.size());
        for (auto& job : jobs) {
            FileJob file;
            file.job = std::move(job);
            files.push_back(std::move(file));
        }
        // Pointers are taken only once the vector is full. It must not grow afterwards: a
        // reallocation would leave the pointers in ready, delayed and running dangling.
        for (auto& file : files) ready.push_back(&file);
        multi = curl_multi_init();
        curl_multi_setopt(multi, CURLMOPT_MAXCONNECTS,
                          static_cast<long>(std::max(settings.maxConcurrent, 1)));
    }

    ~Impl() { curl_multi_cleanup(multi); }

    void Wake() { curl_multi_wakeup(multi); }

    // With `done`, the file's bytes leave the sum under the same lock that adds its event, so a
    // reader holding the mutex sees both changes or neither.
    void Tell(WorkerEvent event, const FileJob* done = nullptr) {
        std::lock_guard lock(report->mutex);
        if (done) report->streamingBytes -= done->highWater;
        report->events.push_back(std::move(event));
    }

    // Adds only what exceeds the earlier maximum. A file that reached 3 MB and starts again adds
    // nothing until it passes 3 MB; at 4 MB it adds 1 MB.
    void Grew(FileJob& file, std::int64_t length) {
        if (length <= file.highWater) return;
        std::lock_guard lock(report->mutex);
        report->streamingBytes += length - file.highWater;
        file.highWater = length;
    }

    // A file waiting for its commit keeps its slot, so a slow disk holds back new transfers
    // instead of letting open part files pile up.
    std::size_t InFlight() const { return running.size() + committing; }

    // Doubles with each further try and stops at 2 seconds: a backoffSeconds of 0.5 gives 0.5, 1,
    // 2, 2. `furtherTry` starts at 1; a negative setting counts as no wait.
    Clock::duration Backoff(int furtherTry) const {
        const double seconds =
            std::min(2.0, std::max(0.0, settings.backoffSeconds) * std::pow(2.0, furtherTry - 1));
        return std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    }

    void Done(FileJob& file) {
        ++finished;
        Tell(WorkerEvent{WorkerEvent::Kind::FileDone, file.job.index, {}}, &file);
    }

    void FailFile(FileJob& file, std::string error) {
        ++finished;
        Tell(WorkerEvent{WorkerEvent::Kind::FileFailed, file.job.index, std::move(error)});
    }

    // Decides what follows an attempt. A try covers the main address and then the fallback, if
    // there is a different one, so with `retries` at 2 a file can see six attempts: main and
    // fallback, three times over.
    void Handle(FileJob& file, std::unique_ptr<FileTransfer> transfer, AttemptOutcome outcome,
                CommitPool& commits) {
        switch (outcome.end) {
            case AttemptEnd::Verified:
                ++committing;
                // The token is the file's place in files, not its index in the batch; Run uses it
                // to find the file again.
                commits.Push(static_cast<std::size_t>(&file - files.data()),
                             transfer->TakeCommit());
                return;
            case AttemptEnd::CannotWrite:
                FailFile(file, std::move(outcome.error));
                return;
            case AttemptEnd::Failed:
                break;
        }
        file.lastError = std::move(outcome.error);
        const auto& item = file.job.item;
        if (!file.onFallback && !item.fallbackUrl.empty() && item.fallbackUrl != item.mainUrl) {
            file.onFallback = true;
            // The fallback goes to the head of the queue, without a pause and without using up a
            // try.
            ready.push_front(&file);
        } else if (file.tryNumber < settings.retries) {
            ++file.tryNumber;
            file.onFallback = false;
            file.notBefore = Clock::now() + Backoff(file.tryNumber);
            delayed.push_back(&file);
        } else {
            FailFile(file, file.lastError);
        }
    }

    void StartAttempt(FileJob& file, CommitPool& commits) {
        if (!file.started) {
            file.started = true;
            Tell(WorkerEvent{WorkerEvent::Kind::StartFile, file.job.index, {}});
        }
        const auto& item = file.job.item;
        auto transfer = std::make_unique<FileTransfer>(
            item, file.onFallback ? item.fallbackUrl : item.mainUrl, settings,
            [this, &file](std::int64_t length) { Grew(file, length); });
        if (auto outcome = transfer->Prepare()) {
            Handle(file, std::move(transfer), std::move(*outcome), commits);
            return;
        }
        if (curl_multi_add_handle(multi, transfer->Easy()) != CURLM_OK) {
            Handle(file, std::move(transfer),
                   AttemptOutcome{AttemptEnd::Failed, "cannot start a transfer"}, commits);
            return;
        }
        // Whatever is in running is attached to multi; EndTransfer and the clean-up in Run rely on
        // that when they detach it.
        running.push_back(Running{&file, std::move(transfer)});
    }

    void StartDue(CommitPool& commits) {
        const auto now = Clock::now();
        for (auto it = delayed.begin(); it != delayed.end();) {
            if ((*it)->notBefore <= now) {
                ready.push_back(*it);
                it = delayed.erase(it);
            } else {
                ++it;
            }
        }
        const auto limit = static_cast<std::size_t>(std::max(settings.maxConcurrent, 1));
        // StartAttempt may itself put a fallback at the head of ready, so the queue is looked at
        // afresh each time. stop is tested here too, because preparing a file can take long when a
        // complete part file has to be hashed.
        while (!ready.empty() && InFlight() < limit && !stop) {
            FileJob* file = ready.front();
            ready.pop_front();
            StartAttempt(*file, commits);
        }
    }

    // The poll sleeps until the next delayed file is due, at most kAliveCheck: 100 ms left gives
    // 100, 900 ms gives 250, an overdue file gives 0.
    int PollMilliseconds() const {
        auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(kAliveCheck);
        const auto now = Clock::now();
        for (const FileJob* file : delayed) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(file->notBefore - now);
            wait = std::min(wait, std::max(left, std::chrono::milliseconds(0)));
        }
        return static_cast<int>(wait.count());
    }

    void EndTransfer(CURL* easy, CURLcode code, CommitPool& commits) {
        const auto found = std::find_if(running.begin(), running.end(), [easy](const Running& r) {
            return r.transfer->Easy() == easy;
        });
        if (found == running.end()) return;
        Running done = std::move(*found);
        running.erase(found);
        // libcurl wants a handle detached before it is freed, and `done.transfer` frees it when it
        // is destroyed.
        curl_multi_remove_handle(multi, easy);
        auto outcome = done.transfer->Finish(code);
        Handle(*done.file, std::move(done.transfer), std::move(outcome), commits);
    }

    void Run() {
        bool completed = false;
        {
            // The pool lives in this inner block, so its threads are joined, and no longer call
            // Wake, before Over is told and before Impl can go away.
            CommitPool commits(kCommitThreads, [this] { Wake(); });
            auto lastCheck = Clock::now();
            while (!stop) {
                if (Clock::now() - lastCheck >= kAliveCheck) {
                    lastCheck = Clock::now();
                    // Nobody is left to hear of the outcome: stop as if aborted.
                    if (!tasks::Scheduler::PostTo(schedulerId, [] {})) break;
                }
                // Taken before StartDue, so that the slots of committed files can be filled in the
                // same pass.
                for (auto& result : commits.TakeResults()) {
                    --committing;
                    FileJob& file = files[result.token];
                    if (result.error.empty())
                        Done(file);
                    else
                        FailFile(file, std::move(result.error));
                }
                StartDue(commits);
                if (finished == files.size()) {
                    completed = true;
                    break;
                }
                int active = 0;
                curl_multi_perform(multi, &active);
                int queued = 0;
                bool ended = false;
                while (CURLMsg* message = curl_multi_info_read(multi, &queued)) {
                    if (message->msg != CURLMSG_DONE) continue;
                    // The message is no longer valid once the handle is detached, so EndTransfer
                    // gets the handle and the code by value.
                    EndTransfer(message->easy_handle, message->data.result, commits);
                    ended = true;
                }
                if (stop) break;
                // An ended transfer may have freed a slot or queued the next address: no waiting.
                if (ended) continue;
                // Commit results and Stop wake the poll; a wake that came before it still counts.
                curl_multi_poll(multi, nullptr, 0, PollMilliseconds(), nullptr);
            }
            // Reached with transfers still running only after a stop or when the scheduler is
            // gone.
            for (auto& r : running) {
                curl_multi_remove_handle(multi, r.transfer->Easy());
                r.transfer->Abandon();
            }
            running.clear();
        }
        if (completed) Tell(WorkerEvent{WorkerEvent::Kind::Over, 0, {}});
    }
};

DownloadWorker::DownloadWorker(std::vector<WorkerJob> jobs, DownloadSettings settings,
                               std::uint64_t schedulerId, std::shared_ptr<WorkerReport> report)
    : impl_(std::make_unique<Impl>(std::move(jobs), settings, schedulerId, std::move(report))),
      thread_([impl = impl_.get()] { impl->Run(); }) {}

// stop is set before the wake, so the woken loop sees it. The join comes before impl_ is
// destroyed, because the thread works on it to the end.
DownloadWorker::~DownloadWorker() {
    impl_->stop = true;
    impl_->Wake();
    thread_.join();
}

}  // namespace packages::detail
