#include "foundation/utility/StringUtility.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

TEST(StringUtility, SizeTexts) {
    const std::vector<std::pair<std::int64_t, std::string>> cases = {
        {0, "0.00B"},
        {512, "512.00B"},
        {1023, "1023.00B"},
        {-5, "-5.00B"},
        {-2048, "-2048.00B"},  // negatives stay in bytes
        {1024, "1.00KB"},
        {1536, "1.00KB"},  // whole kilobytes, remainder dropped
        {1048575, "1023.00KB"},
        {1048576, "1.00MB"},
        {1572864, "1.50MB"},  // one and a half megabytes
        {1179648, "1.13MB"},  // 1.125 exactly: half away from zero
        {1441792, "1.38MB"},  // 1.375 exactly
        {1074790400, "1025.00MB"},
        {5368709120, "5120.00MB"},
    };
    for (const auto& [bytes, text] : cases) {
        EXPECT_EQ(StringUtility::ToSizeStr(bytes), text) << bytes;
    }
}

TEST(StringUtility, MegabytesUseTheSinglePrecisionProduct) {
    // 1048576 + 5243 bytes is 1.0050001 MB in single precision, 1.00500011... exactly: rounds up.
    EXPECT_EQ(StringUtility::ToSizeStr(1048576 + 5243), "1.01MB");
    // 5242 bytes more is just under the tie.
    EXPECT_EQ(StringUtility::ToSizeStr(1048576 + 5242), "1.00MB");
    EXPECT_FLOAT_EQ(StringUtility::Bytes2Mb, 1.0f / 1048576.0f);
}

}  // namespace
