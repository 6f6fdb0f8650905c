#pragma once

namespace net {

namespace detail {
class TransferWorker;
struct Transfer;
}

// A cap shared by a group of requests (WebRequest::SetTransferLimit): at most MaxRunning() of them
// transfer at once. The others wait in the network worker, in the order they were sent, and each
// starts there the moment one of the group ends, so a caller that sends a whole list at once keeps
// its transfers topped up without a main-thread frame between one file and the next.
class TransferLimit {
public:
    explicit TransferLimit(int maxRunning) : max_(maxRunning < 1 ? 1 : maxRunning) {}
    TransferLimit(const TransferLimit&) = delete;
    TransferLimit& operator=(const TransferLimit&) = delete;

    int MaxRunning() const { return max_; }

private:
    friend class detail::TransferWorker;
    friend struct detail::Transfer;
    const int max_;
    int running_ = 0;  // network worker thread only
};

}  // namespace net
