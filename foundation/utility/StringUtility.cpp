/*
 * Formats byte counts, testing the largest unit first.
 */
#include "foundation/utility/StringUtility.h"

#include "foundation/format/CompositeFormat.h"

std::string StringUtility::ToSizeStr(std::int64_t byteSize) {
    if (byteSize >= 1048576) {
        const float megabytes = static_cast<float>(byteSize) * Bytes2Mb;
        return format::Format("{0:f2}MB", megabytes);
    }
    // Integer division: 1536 / 1024 is 1, giving 1.00KB.
    if (byteSize >= 1024) return format::Format("{0:f2}KB", byteSize / 1024);
    return format::Format("{0:f2}B", byteSize);
}
