#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <utility>

namespace engine {

// A fixed-length buffer that outlives frames and is handed to jobs as a span. Every entry starts
// value-initialised (zero for plain data). The owner keeps it alive until the jobs that use it have
// completed; it cannot be copied, so no job ever writes into a copy by mistake.
template <class T>
class NativeBuffer {
public:
    NativeBuffer() = default;
    explicit NativeBuffer(std::size_t length)
        : data_(std::make_unique<T[]>(length)), length_(length), allocation_(NextAllocation()) {}

    NativeBuffer(NativeBuffer&& other) noexcept { *this = std::move(other); }
    NativeBuffer& operator=(NativeBuffer&& other) noexcept {
        data_ = std::move(other.data_);
        length_ = std::exchange(other.length_, 0);
        allocation_ = std::exchange(other.allocation_, 0);
        return *this;
    }

    bool IsCreated() const { return data_ != nullptr; }
    std::size_t Length() const { return length_; }
    // Different for every allocation made in the process; 0 when none is held.
    std::uint64_t AllocationId() const { return allocation_; }

    T& operator[](std::size_t i) { return data_[i]; }
    const T& operator[](std::size_t i) const { return data_[i]; }
    std::span<T> Span() { return {data_.get(), length_}; }
    std::span<const T> Span() const { return {data_.get(), length_}; }

    void Dispose() { *this = NativeBuffer(); }

private:
    static std::uint64_t NextAllocation() {
        static std::atomic<std::uint64_t> next{0};
        return ++next;
    }

    std::unique_ptr<T[]> data_;
    std::size_t length_ = 0;
    std::uint64_t allocation_ = 0;
};

}  // namespace engine
