#pragma once

// Shared between a WebRequest, the network worker and the work it posts to the main thread.

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "platform/net/HeaderList.h"
#include "platform/net/TransferLimit.h"
#include "platform/net/TransferProgress.h"
#include "platform/net/WebRequest.h"
#include "platform/net/WebRequestResult.h"
#include "platform/tasks/TaskCore.h"

namespace tasks {
class Scheduler;
}

namespace net::detail {

class TransferWorker;

// What the worker hands to the main thread when a transfer ends.
struct Response {
    WebRequestResult result = WebRequestResult::InProgress;
    std::string error;
    long status = 0;
    std::string reason;
    HeaderList headers;
    std::string body;
};

struct RequestState {
    // Set before sending; read-only once the worker has it.
    std::string method;
    std::string url;
    HeaderList headers;
    std::string uploadBody;
    bool hasUploadBody = false;
    int timeoutSeconds = 0;
    std::filesystem::path downloadFile;
    std::size_t maxBodyBytes = kDefaultMaxBodyBytes;  // for an answer kept in memory
    std::uint64_t schedulerId = 0;                    // the scheduler that delivers the results
    std::shared_ptr<TransferLimit> limit;             // none: starts at once

    // Written by the worker, read anywhere.
    std::atomic<std::uint64_t> downloaded{0};
    std::atomic<std::uint64_t> downloadTotal{0};
    std::atomic<std::uint64_t> uploaded{0};
    std::atomic<std::uint64_t> uploadTotal{0};
    std::atomic<bool> progressPosted{false};
    std::atomic<bool> succeeded{false};

    // Once released nothing more is posted for this request: the flag is set and tested under the
    // lock, so after Release() returns no late progress or completion can reach the main thread.
    std::mutex postMutex;
    bool released = false;

    // Main thread only.
    bool sent = false;
    bool done = false;
    Response response;
    std::function<void(const TransferProgress&)> onProgress;
    std::function<void()> onComplete;
    // The coroutine awaiting Send(), if any. The scheduler owns the right to resume it (see
    // SendOperation::Suspend): the coroutine owns this state, so a strong hold here would keep both
    // alive for ever once the scheduler can no longer deliver the result.
    std::weak_ptr<tasks::detail::Resumer> waiter;
    // Held only from the main thread, so that the worker thread never drops the last reference to
    // itself (which would make it join itself).
    std::shared_ptr<TransferWorker> worker;

    TransferProgress Snapshot() const;
    // Posts `work` to the main thread unless the request was released. Any thread.
    void PostToMain(std::function<void()> work);
};

}  // namespace net::detail
