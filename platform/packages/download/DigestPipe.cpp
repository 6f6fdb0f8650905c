/*
 * Hands copied pieces to a hashing thread, with one condition variable announcing every change:
 * piece added, piece hashed, closing, finished. digest_ is used without the mutex while hashing,
 * which holds because Finish reads it only after finished_ is set.
 */
#include "platform/packages/download/DigestPipe.h"

namespace packages::detail {

DigestPipe::DigestPipe() : thread_([this] { Run(); }) {}

DigestPipe::~DigestPipe() {
    {
        std::lock_guard lock(mutex_);
        closing_ = true;
        pieces_.clear();
        waiting_ = 0;
    }
    changed_.notify_all();
    thread_.join();
}

void DigestPipe::Update(std::span<const std::uint8_t> bytes) {
    std::unique_lock lock(mutex_);
    // Checked before adding, so one piece may overshoot: with 31 MiB waiting, a 2 MiB piece still
    // goes in and makes 33.
    changed_.wait(lock, [this] { return waiting_ < kMaxWaiting || closing_; });
    pieces_.emplace_back(bytes.begin(), bytes.end());
    waiting_ += bytes.size();
    changed_.notify_all();
}

FileDigest DigestPipe::Finish() {
    std::unique_lock lock(mutex_);
    closing_ = true;
    changed_.notify_all();
    changed_.wait(lock, [this] { return finished_; });
    return digest_.Finish();
}

void DigestPipe::Run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] { return closing_ || !pieces_.empty(); });
        if (pieces_.empty()) break;
        auto piece = std::move(pieces_.front());
        pieces_.pop_front();
        lock.unlock();
        digest_.Update(piece);
        lock.lock();
        // Subtracted only after hashing, so the piece in hand still counts towards the limit.
        waiting_ -= piece.size();
        changed_.notify_all();
    }
    finished_ = true;
    changed_.notify_all();
}

}  // namespace packages::detail
