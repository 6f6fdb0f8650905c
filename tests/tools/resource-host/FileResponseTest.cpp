/*
 * Checks the header rules behind file responses as plain functions, without a server: which bytes
 * a Range header selects for a file of a given size, and whether a client's stored validators
 * still match the file.
 */
#include <gtest/gtest.h>

#include "tools/resource-host/FileResponse.h"

namespace resourcehost {
namespace {

using Kind = RangeDecision::Kind;

// A last position past the end is cut to the file: 8-100 of 10 bytes leaves bytes 8 and 9, so
// length 2. A suffix longer than the file, -30, gives all 10 bytes, still as a part.
TEST(FileResponse, DecidesSingleRanges) {
    const struct {
        const char* header;
        std::uint64_t size;
        Kind kind;
        std::uint64_t first;
        std::uint64_t length;
    } cases[] = {
        {"bytes=0-3", 10, Kind::Part, 0, 4},
        {"bytes=5-", 10, Kind::Part, 5, 5},
        {"bytes=-3", 10, Kind::Part, 7, 3},
        {"bytes=-30", 10, Kind::Part, 0, 10},
        {"bytes=8-100", 10, Kind::Part, 8, 2},
        {"bytes=9-9", 10, Kind::Part, 9, 1},
        {" bytes= 2 - 4 ", 10, Kind::Part, 2, 3},
        {"bytes=10-", 10, Kind::Unsatisfiable, 0, 0},
        {"bytes=10-20", 10, Kind::Unsatisfiable, 0, 0},
        {"bytes=-0", 10, Kind::Unsatisfiable, 0, 0},
        {"bytes=0-", 0, Kind::Unsatisfiable, 0, 0},
        // Not understood, or several ranges: the whole file.
        {"bytes=4-2", 10, Kind::Whole, 0, 0},
        {"bytes=0-1,4-5", 10, Kind::Whole, 0, 0},
        {"items=0-1", 10, Kind::Whole, 0, 0},
        {"bytes=a-", 10, Kind::Whole, 0, 0},
        {"bytes=", 10, Kind::Whole, 0, 0},
        {"bytes=-", 10, Kind::Whole, 0, 0},
        {"bytes=99999999999999999999999-", 10, Kind::Whole, 0, 0},
    };
    for (const auto& c : cases) {
        const RangeDecision d = DecideRange(c.header, c.size);
        EXPECT_EQ(d.kind, c.kind) << c.header;
        // The range has a meaning for a part alone; the zeros in the other rows are fillers and
        // are not compared.
        if (d.kind == Kind::Part) {
            EXPECT_EQ(d.range.first, c.first) << c.header;
            EXPECT_EQ(d.range.length, c.length) << c.header;
        }
    }
}

TEST(FileResponse, MatchesValidators) {
    const FileValidators v{10, "\"a-b-c\"", "Sun, 06 Nov 1994 08:49:37 GMT"};
    EXPECT_TRUE(NoneMatchHits("\"a-b-c\"", v.etag));
    // If-None-Match takes a list and compares weakly, so the W/ prefix does not prevent a match.
    EXPECT_TRUE(NoneMatchHits("\"x\", W/\"a-b-c\"", v.etag));
    EXPECT_TRUE(NoneMatchHits("*", v.etag));
    EXPECT_FALSE(NoneMatchHits("\"a-b\"", v.etag));
    EXPECT_TRUE(IfRangeHolds("\"a-b-c\"", v));
    // If-Range needs a strong match, because parts of two merely equivalent files must not be
    // joined.
    EXPECT_FALSE(IfRangeHolds("W/\"a-b-c\"", v));
    EXPECT_FALSE(IfRangeHolds("\"old\"", v));
    EXPECT_TRUE(IfRangeHolds("Sun, 06 Nov 1994 08:49:37 GMT", v));
    // One second off is already another file; the date is not treated as a lower bound.
    EXPECT_FALSE(IfRangeHolds("Sun, 06 Nov 1994 08:49:38 GMT", v));
}

}  // namespace
}  // namespace resourcehost
