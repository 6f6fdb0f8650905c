#pragma once

#include <cstdint>
#include <string>

class StringUtility {
public:
    StringUtility() = delete;

    // 1 / 1048576, in single precision.
    static constexpr float Bytes2Mb = 9.5367431640625e-07f;

    // "1.50MB" from 1048576 bytes up (single-precision megabytes), "1023.00KB" from 1024 (whole
    // kilobytes, remainder dropped), "512.00B" below, zero and negative sizes included. Two
    // decimals, rounded half away from zero on the exact value.
    static std::string ToSizeStr(std::int64_t byteSize);
};
