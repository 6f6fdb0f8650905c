#pragma once

#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace net::detail {

struct RequestState;
struct Transfer;

// The one thread that runs every transfer of the process, multiplexed on one transfer-library multi
// handle. It lives while any request in flight holds it, and stops and joins when the last one lets
// go (Shared() then makes a fresh one for the next request).
class TransferWorker {
public:
    static std::shared_ptr<TransferWorker> Shared();

    TransferWorker();
    ~TransferWorker();
    TransferWorker(const TransferWorker&) = delete;
    TransferWorker& operator=(const TransferWorker&) = delete;

    // Any thread. The request's outcome arrives on its main thread through
    // RequestState::PostToMain.
    void Start(std::shared_ptr<RequestState> state);
    // Any thread. Ends the transfer without posting anything (the request is released already).
    // Held weakly: an abort that arrives after its transfer ended (and its state was freed) must
    // not match a newer request that happens to live at the same address.
    void Abort(std::weak_ptr<RequestState> state);

private:
    void Run();
    // Removes what downloads that never ended left beside the targets of `starts`, one look at
    // each folder for the lot.
    void RemoveStaleFiles(const std::vector<std::shared_ptr<RequestState>>& starts);
    // Starts the transfer, or queues it while its limit is reached.
    void Begin(std::shared_ptr<RequestState> state);
    void Launch(std::shared_ptr<RequestState> state);
    // Starts the queued requests whose limits have room again; whether any started.
    bool StartWaiting();
    void Wake();

    void* multi_ = nullptr;
    std::mutex mutex_;
    bool stopping_ = false;
    std::vector<std::shared_ptr<RequestState>> starts_;
    std::vector<std::weak_ptr<RequestState>> aborts_;
    // Worker thread only.
    std::vector<std::unique_ptr<Transfer>> running_;
    std::vector<std::shared_ptr<RequestState>> waiting_;  // in sending order
    int largeBuffers_ = 0;                                // transfers holding a large buffer
    std::thread thread_;
};

}  // namespace net::detail
