#include "platform/net/TransferWorker.h"

#include <curl/curl.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <map>
#include <set>
#include <system_error>

#include "platform/net/DownloadFiles.h"
#include "platform/net/RequestState.h"
#include "platform/net/TransferFailure.h"
#include "platform/tasks/Scheduler.h"

namespace net::detail {
namespace {

std::string Trim(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(" \t\r\n");
    return std::string(text.substr(first, last - first + 1));
}

// The transfer library's default receive buffer is 16 KiB: a large download then costs a write
// and a progress call per 16 KiB. Downloads to a file take a larger one while few hold it, so
// that many transfers at once do not add up to much memory.
constexpr long kLargeBufferBytes = 1L << 20;
constexpr int kMaxLargeBuffers = 4;

}  // namespace

// One transfer in flight; owned and touched by the worker thread only.
struct Transfer {
    std::shared_ptr<RequestState> state;
    int* largeBuffers = nullptr;  // the worker's count, when this transfer holds a large buffer
    bool counted = false;         // in its limit's running count
    CURL* easy = nullptr;
    curl_slist* headerList = nullptr;
    Response response;
    std::string statusLine;
    std::filesystem::path tempPath;
    std::FILE* file = nullptr;
    bool destinationChosen = false;
    bool toFile = false;
    bool tooLarge = false;  // an answer kept in memory passed the request's size limit
    char errorBuffer[CURL_ERROR_SIZE] = {};

    ~Transfer() {
        CloseFile();
        DiscardTemporary();
        if (easy) curl_easy_cleanup(easy);
        if (headerList) curl_slist_free_all(headerList);
        if (largeBuffers) --*largeBuffers;
        if (counted) --state->limit->running_;
    }

    void CloseFile() {
        if (file) std::fclose(file);
        file = nullptr;
    }

    void DiscardTemporary() {
        if (tempPath.empty()) return;
        std::error_code ignored;
        std::filesystem::remove(tempPath, ignored);
        tempPath.clear();
    }

    long CurrentStatus() const {
        long status = 0;
        curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
        return status;
    }

    // An error answer's body goes to memory, so that the caller can read it and no file is touched.
    bool ChooseDestination() {
        destinationChosen = true;
        toFile = !state->downloadFile.empty() && CurrentStatus() < 400;
        if (!toFile) return true;
        const DownloadFile made = CreateDownloadFile(state->downloadFile);
        tempPath = made.path;
        file = made.file;
        return file != nullptr;
    }

    static size_t OnBody(char* data, size_t size, size_t count, void* self) {
        auto& transfer = *static_cast<Transfer*>(self);
        const size_t bytes = size * count;
        if (!transfer.destinationChosen && !transfer.ChooseDestination()) return 0;
        if (!transfer.toFile) {
            // Counted as decoded: a small compressed answer may unpack to any size.
            if (bytes > transfer.state->maxBodyBytes -
                            std::min(transfer.state->maxBodyBytes, transfer.response.body.size())) {
                transfer.tooLarge = true;
                return 0;  // ends the transfer
            }
            transfer.response.body.append(data, bytes);
            return bytes;
        }
        return std::fwrite(data, 1, bytes, transfer.file);
    }

    static size_t OnHeader(char* data, size_t size, size_t count, void* self) {
        auto& transfer = *static_cast<Transfer*>(self);
        const size_t bytes = size * count;
        const std::string_view line(data, bytes);
        if (line.starts_with("HTTP/")) {
            // A new answer (after a redirect or an interim 1xx): forget the previous one's headers.
            transfer.statusLine = Trim(line);
            transfer.response.headers.clear();
            transfer.response.reason.clear();
            const auto firstBlank = transfer.statusLine.find(' ');
            const auto secondBlank = firstBlank == std::string::npos
                                         ? std::string::npos
                                         : transfer.statusLine.find(' ', firstBlank + 1);
            if (secondBlank != std::string::npos)
                transfer.response.reason = Trim(transfer.statusLine.substr(secondBlank + 1));
        } else if (const auto colon = line.find(':'); colon != std::string_view::npos) {
            transfer.response.headers.emplace_back(Trim(line.substr(0, colon)),
                                                   Trim(line.substr(colon + 1)));
        }
        return bytes;
    }

    static int OnProgress(void* self, curl_off_t downTotal, curl_off_t downNow, curl_off_t upTotal,
                          curl_off_t upNow) {
        auto& state = *static_cast<Transfer*>(self)->state;
        const auto changed = [](std::atomic<std::uint64_t>& slot, curl_off_t value) {
            const auto v = static_cast<std::uint64_t>(std::max<curl_off_t>(value, 0));
            return slot.exchange(v) != v;
        };
        bool any = changed(state.downloadTotal, downTotal);
        any = changed(state.downloaded, downNow) || any;
        any = changed(state.uploadTotal, upTotal) || any;
        any = changed(state.uploaded, upNow) || any;
        // At most one progress notice waits on the main thread; it reads the newest numbers when it
        // runs.
        if (any && !state.progressPosted.exchange(true)) {
            state.PostToMain(
                [weak = std::weak_ptr<RequestState>(static_cast<Transfer*>(self)->state)] {
                    auto request = weak.lock();
                    if (!request) return;
                    request->progressPosted = false;
                    if (request->onProgress && !request->done)
                        request->onProgress(request->Snapshot());
                });
        }
        return 0;
    }

    bool Configure() {
        easy = curl_easy_init();
        if (!easy) return false;
        auto& s = *state;
        curl_easy_setopt(easy, CURLOPT_URL, s.url.c_str());
        curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, errorBuffer);
        curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https,file");
        curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 10L);
        // A redirect may never lead to a local file.
        curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
        // Only the encodings our servers use; each is decoded before the size limit counts it.
        curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "gzip, deflate");
        if (s.timeoutSeconds > 0)
            curl_easy_setopt(easy, CURLOPT_TIMEOUT, static_cast<long>(s.timeoutSeconds));
        if (s.method == "GET") {
            curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
        } else if (s.method == "HEAD") {
            curl_easy_setopt(easy, CURLOPT_NOBODY, 1L);
        } else if (s.method != "POST") {
            curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, s.method.c_str());
        }
        if (s.hasUploadBody || s.method == "POST") {
            curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE,
                             static_cast<curl_off_t>(s.uploadBody.size()));
            curl_easy_setopt(easy, CURLOPT_POSTFIELDS, s.uploadBody.data());
        }
        for (const auto& [name, value] : s.headers) {
            // "Name;" is how the transfer library sends a header with an empty value.
            const auto line = value.empty() ? name + ";" : name + ": " + value;
            headerList = curl_slist_append(headerList, line.c_str());
        }
        if (headerList) curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headerList);
        curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Transfer::OnBody);
        curl_easy_setopt(easy, CURLOPT_WRITEDATA, this);
        curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &Transfer::OnHeader);
        curl_easy_setopt(easy, CURLOPT_HEADERDATA, this);
        curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, &Transfer::OnProgress);
        curl_easy_setopt(easy, CURLOPT_XFERINFODATA, this);
        return true;
    }

    void Finish(CURLcode code) {
        response.status = easy ? CurrentStatus() : 0;
        if (tooLarge) {
            response.result = WebRequestResult::DataProcessingError;
            response.error = "Received data exceeds the size limit";
            response.body.clear();
        } else if (code != CURLE_OK) {
            auto failure = DescribeTransferFailure(code);
            response.result = failure.result;
            response.error = std::move(failure.text);
        } else if (response.status >= 400) {
            response.result = WebRequestResult::ProtocolError;
            response.error = ProtocolErrorText(statusLine, response.status);
            if (response.reason.empty()) response.reason = StandardReasonPhrase(response.status);
        } else {
            response.result = WebRequestResult::Success;
            if (!state->downloadFile.empty()) SaveDownload();
        }
        CloseFile();
        DiscardTemporary();
        if (response.result == WebRequestResult::Success) state->succeeded = true;
        state->PostToMain([request = state, answer = std::move(response)]() mutable {
            if (request->done) return;
            request->response = std::move(answer);
            request->done = true;
            // Hold the worker until the end of this call: dropping it may stop and join the thread.
            auto worker = std::move(request->worker);
            auto complete = std::move(request->onComplete);
            request->onProgress = nullptr;
            const auto waiter = request->waiter.lock();
            request->waiter.reset();
            if (complete) complete();
            if (waiter) waiter->Resume();
        });
    }

    void SaveDownload() {
        // An empty body never opened the file; the download is still an (empty) file.
        if (!destinationChosen && !ChooseDestination()) {
            response.result = WebRequestResult::DataProcessingError;
            response.error = "Cannot write downloaded data to file";
            return;
        }
        // On disk before the rename makes it the target, so that a power loss cannot leave an
        // empty or partial file under the target's name.
        const bool flushed = FlushAndClose(file);
        file = nullptr;
        if (!flushed) {
            response.result = WebRequestResult::DataProcessingError;
            response.error = "Cannot write downloaded data to file";
            return;
        }
        // Nothing lands in the data folder of an engine that has ended meanwhile.
        bool moved = false;
        const bool engineRuns = tasks::Scheduler::RunWhileCurrent(
            state->schedulerId, [&] { moved = MoveIntoPlace(tempPath, state->downloadFile); });
        if (!engineRuns) {
            response.result = WebRequestResult::ConnectionError;
            response.error = "Request aborted";
            return;
        }
        if (!moved) {
            response.result = WebRequestResult::DataProcessingError;
            response.error = "Cannot save downloaded file";
            return;
        }
        tempPath.clear();
    }
};

TransferProgress RequestState::Snapshot() const {
    TransferProgress progress;
    progress.downloadedBytes = downloaded;
    progress.downloadTotalBytes = downloadTotal;
    progress.uploadedBytes = uploaded;
    progress.uploadTotalBytes = uploadTotal;
    const bool complete = succeeded;
    const auto fraction = [complete](std::uint64_t now, std::uint64_t total) {
        if (complete) return 1.0;
        return total == 0 ? 0.0
                          : std::min(1.0, static_cast<double>(now) / static_cast<double>(total));
    };
    progress.downloadFraction = fraction(progress.downloadedBytes, progress.downloadTotalBytes);
    progress.uploadFraction = fraction(progress.uploadedBytes, progress.uploadTotalBytes);
    return progress;
}

std::shared_ptr<TransferWorker> TransferWorker::Shared() {
    static std::mutex mutex;
    static std::weak_ptr<TransferWorker> current;
    std::lock_guard lock(mutex);
    auto worker = current.lock();
    if (!worker) {
        worker = std::make_shared<TransferWorker>();
        current = worker;
    }
    return worker;
}

TransferWorker::TransferWorker() {
    static const bool initialised = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    (void)initialised;
    multi_ = curl_multi_init();
    thread_ = std::thread([this] { Run(); });
}

TransferWorker::~TransferWorker() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    Wake();
    if (thread_.joinable()) thread_.join();
    for (auto& transfer : running_)
        curl_multi_remove_handle(static_cast<CURLM*>(multi_), transfer->easy);
    running_.clear();
    curl_multi_cleanup(static_cast<CURLM*>(multi_));
}

void TransferWorker::Wake() {
    curl_multi_wakeup(static_cast<CURLM*>(multi_));
}

void TransferWorker::Start(std::shared_ptr<RequestState> state) {
    {
        std::lock_guard lock(mutex_);
        starts_.push_back(std::move(state));
    }
    Wake();
}

void TransferWorker::Abort(std::weak_ptr<RequestState> state) {
    {
        std::lock_guard lock(mutex_);
        aborts_.push_back(std::move(state));
    }
    Wake();
}

void TransferWorker::RemoveStaleFiles(const std::vector<std::shared_ptr<RequestState>>& starts) {
    std::map<std::filesystem::path, std::set<std::filesystem::path>> targetsByFolder;
    for (const auto& state : starts)
        if (!state->downloadFile.empty() && !state->downloadFile.filename().empty())
            targetsByFolder[state->downloadFile.parent_path()].insert(
                state->downloadFile.filename());
    if (targetsByFolder.empty()) return;
    // Left by downloads of these targets that never ended; those running now are kept.
    std::set<std::filesystem::path> inUse;
    for (const auto& running : running_)
        if (!running->tempPath.empty()) inUse.insert(running->tempPath.filename());
    for (const auto& [folder, targets] : targetsByFolder)
        RemoveStaleDownloadFilesIn(folder, targets, inUse);
}

void TransferWorker::Begin(std::shared_ptr<RequestState> state) {
    TransferLimit* limit = state->limit.get();
    if (limit && (limit->running_ >= limit->max_ || !waiting_.empty())) {
        // Behind the others already waiting, whatever their group: requests start in order.
        waiting_.push_back(std::move(state));
        return;
    }
    Launch(std::move(state));
}

void TransferWorker::Launch(std::shared_ptr<RequestState> state) {
    auto transfer = std::make_unique<Transfer>();
    transfer->state = std::move(state);
    if (!transfer->Configure()) {
        transfer->Finish(CURLE_FAILED_INIT);
        return;
    }
    if (!transfer->state->downloadFile.empty() && largeBuffers_ < kMaxLargeBuffers) {
        curl_easy_setopt(transfer->easy, CURLOPT_BUFFERSIZE, kLargeBufferBytes);
        transfer->largeBuffers = &largeBuffers_;
        ++largeBuffers_;
    }
    if (TransferLimit* limit = transfer->state->limit.get()) {
        ++limit->running_;
        transfer->counted = true;
    }
    if (curl_multi_add_handle(static_cast<CURLM*>(multi_), transfer->easy) != CURLM_OK) {
        transfer->Finish(CURLE_FAILED_INIT);
        return;
    }
    running_.push_back(std::move(transfer));
}

bool TransferWorker::StartWaiting() {
    bool started = false;
    // In order; one whose group is full holds back only the later ones of its own group.
    std::set<const TransferLimit*> full;
    std::vector<std::shared_ptr<RequestState>> still;
    std::vector<std::shared_ptr<RequestState>> queue;
    queue.swap(waiting_);
    for (auto& state : queue) {
        // An engine's end drops its queued requests as it aborts its running ones.
        if (!tasks::Scheduler::IsCurrent(state->schedulerId)) continue;
        TransferLimit& limit = *state->limit;
        if (full.contains(&limit) || limit.running_ >= limit.max_) {
            full.insert(&limit);
            still.push_back(std::move(state));
            continue;
        }
        Launch(std::move(state));
        started = true;
    }
    waiting_ = std::move(still);
    return started;
}

void TransferWorker::Run() {
    auto* multi = static_cast<CURLM*>(multi_);
    while (true) {
        std::vector<std::shared_ptr<RequestState>> starts;
        std::vector<std::weak_ptr<RequestState>> aborts;
        {
            std::lock_guard lock(mutex_);
            if (stopping_) break;
            starts.swap(starts_);
            aborts.swap(aborts_);
        }
        RemoveStaleFiles(starts);
        for (auto& state : starts) Begin(std::move(state));
        for (const auto& weak : aborts) {
            const auto aborted = weak.lock();
            if (!aborted) continue;  // its transfer is over and nobody holds it any more
            std::erase(waiting_, aborted);
            auto found = std::find_if(
                running_.begin(), running_.end(),
                [&aborted](const auto& transfer) { return transfer->state == aborted; });
            if (found == running_.end()) continue;
            curl_multi_remove_handle(multi, (*found)->easy);
            running_.erase(
                found);  // removes any temporary file; the request posts nothing any more
        }

        // An engine's end aborts its transfers (removing their temporary files): their results
        // could go nowhere, and a finished download must not land in its data folder afterwards.
        std::erase_if(running_, [multi](const std::unique_ptr<Transfer>& transfer) {
            if (tasks::Scheduler::IsCurrent(transfer->state->schedulerId)) return false;
            curl_multi_remove_handle(multi, transfer->easy);
            return true;
        });

        int stillRunning = 0;
        curl_multi_perform(multi, &stillRunning);
        int queued = 0;
        while (CURLMsg* message = curl_multi_info_read(multi, &queued)) {
            if (message->msg != CURLMSG_DONE) continue;
            auto found = std::find_if(
                running_.begin(), running_.end(),
                [easy = message->easy_handle](const auto& t) { return t->easy == easy; });
            if (found == running_.end()) continue;
            const CURLcode code = message->data.result;
            curl_multi_remove_handle(multi, (*found)->easy);
            (*found)->Finish(code);
            running_.erase(found);
        }
        // What now has room starts at once, before the worker waits for anything.
        if (StartWaiting()) continue;
        curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
    }
}

}  // namespace net::detail
