#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <span>
#include <thread>
#include <vector>

#include "platform/packages/format/Digest.h"

namespace packages::detail {

// Digests a stream on a thread of its own, so that a large file's hashing runs beside its transfer
// instead of holding up every transfer of the network thread. Bytes are copied in; at most a few
// megabytes wait, beyond that Update waits for the hashing.
class DigestPipe {
public:
    DigestPipe();
    ~DigestPipe();
    DigestPipe(const DigestPipe&) = delete;
    DigestPipe& operator=(const DigestPipe&) = delete;

    void Update(std::span<const std::uint8_t> bytes);
    // Waits for every byte handed in. Once only.
    FileDigest Finish();

private:
    void Run();

    static constexpr std::size_t kMaxWaiting = 32 << 20;
    DigestBuilder digest_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<std::vector<std::uint8_t>> pieces_;
    std::size_t waiting_ = 0;
    bool closing_ = false;
    bool finished_ = false;
    std::thread thread_;
};

}  // namespace packages::detail
