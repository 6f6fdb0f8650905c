#pragma once

#include <cstdint>

namespace net {

// Bytes moved so far in each direction. A total of 0 means "not known (yet)"; the fraction is then
// 0 until the request succeeds, when both fractions read 1.
struct TransferProgress {
    std::uint64_t downloadedBytes = 0;
    std::uint64_t downloadTotalBytes = 0;
    std::uint64_t uploadedBytes = 0;
    std::uint64_t uploadTotalBytes = 0;
    double downloadFraction = 0;
    double uploadFraction = 0;
};

}  // namespace net
