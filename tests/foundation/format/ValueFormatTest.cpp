/*
 * Runs tables of argument, format string and expected text through FormatValue, covering plain
 * text, one-letter numeric formats, rounding ties, digit patterns and refused strings. Accepted
 * rows go through one shared loop that carries on after a mismatch and prints the format string;
 * refused rows must throw FormatError. The C++ type of an argument is part of its case, so
 * dropping a cast or an f suffix can change the expected text.
 */
#include "foundation/format/ValueFormat.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "platform/engine/Exceptions.h"

namespace format {
namespace {

struct Case {
    FormatArg arg;
    std::string format;
    std::string expected;
};

void ExpectAll(const std::vector<Case>& cases) {
    for (const auto& c : cases) {
        EXPECT_EQ(FormatValue(c.arg, c.format), c.expected) << "format \"" << c.format << "\"";
    }
}

// With an empty format a number gets few digits in its own precision, so 0.1f reads 0.1. The
// switch to an exponent also depends on the type: 1e14 is written out as a double, while 1e7f
// already becomes 1E+07. Empty arguments and null pointers give empty text.
TEST(ValueFormat, PlainTextForms) {
    ExpectAll({
        {true, "", "True"},
        {false, "", "False"},
        {FormatArg(), "", ""},
        {nullptr, "", ""},
        {static_cast<const char*>(nullptr), "", ""},
        {0, "", "0"},
        {-42, "", "-42"},
        {std::numeric_limits<std::int64_t>::min(), "", "-9223372036854775808"},
        {std::numeric_limits<std::uint64_t>::max(), "", "18446744073709551615"},
        {1.5, "", "1.5"},
        {0.1, "", "0.1"},
        {0.1f, "", "0.1"},  // float precision, not 0.100000001490116
        {1.0 / 3.0, "", "0.3333333333333333"},
        {100.0, "", "100"},
        {1e14, "", "100000000000000"},
        {1e15, "", "1E+15"},
        {0.0001, "", "0.0001"},
        {0.00001, "", "1E-05"},
        {1e7f, "", "1E+07"},
        {1234567.0f, "", "1234567"},
        {-0.0, "", "0"},
        {std::numeric_limits<double>::quiet_NaN(), "", "NaN"},
        {std::numeric_limits<double>::infinity(), "F2", "Infinity"},
        {-std::numeric_limits<double>::infinity(), "", "-Infinity"},
        {'a', "", "a"},
        {std::string("测试"), "", "测试"},
        {u8"文字", "", "文字"},
        {"text", "F2", "text"},  // strings ignore the format string
        {true, "D3", "True"},
    });
}

// The number after the letter means decimals for F, N, E and P, minimum digits for D and X, and
// significant digits for G: 12345.6789 gives 1.2E+04 with G2. Without it, F and N use two decimals
// and E six. P multiplies by 100 first, so 0.12345 with P1 becomes 12.345 and then 12.3%.
TEST(ValueFormat, StandardNumericFormats) {
    ExpectAll({
        {3.14159, "F2", "3.14"},
        {3.14159, "f0", "3"},
        {5, "F2", "5.00"},
        {-5, "F", "-5.00"},
        {1234567.891, "N2", "1,234,567.89"},
        {1234567.891, "n0", "1,234,568"},
        {999, "N", "999.00"},
        {-1234, "N1", "-1,234.0"},
        {42, "D5", "00042"},
        {-42, "d5", "-00042"},
        {42, "D", "42"},
        {255, "X", "FF"},
        {255, "x4", "00ff"},
        {-1, "X", "FFFFFFFF"},  // two's complement within the argument's own width
        {std::int8_t{-1}, "X", "FF"},
        {std::int64_t{-1}, "X", "FFFFFFFFFFFFFFFF"},
        {12345.6789, "E", "1.234568E+004"},
        {12345.6789, "e2", "1.23e+004"},
        {0.000123, "E1", "1.2E-004"},
        {0.0, "E2", "0.00E+000"},
        {12345.6789, "G", "12345.6789"},
        {12345.6789, "G2", "1.2E+04"},
        {12345.6789, "g7", "12345.68"},
        {0.5, "P", "50.00%"},
        {0.12345, "P1", "12.3%"},
        {-0.5, "P0", "-50%"},
        {1234.5, "C", "$1,234.50"},
        {1.5, "R", "1.5"},
        {12345, "G", "12345"},
    });
}

// Fixed-point rounding works on the exact binary value, half away from zero.
TEST(ValueFormat, RoundingTiesOfTheExactValue) {
    // The tie rule also holds for significant digits: 125 is 1.25 times 100, so G2 gives 1.3E+02.
    ExpectAll({
        {1.125, "f2", "1.13"},    // exactly representable: a true tie, rounded up
        {-1.125, "f2", "-1.13"},  // away from zero, not up
        {2.675, "f2", "2.67"},    // really 2.67499999...
        {0.125, "F2", "0.13"},
        {0.5, "F0", "1"},
        {1.5, "F0", "2"},
        {2.5, "F0", "3"},         // not to even
        {1.005, "F2", "1.00"},    // really 1.00499999...
        {9.995, "F2", "9.99"},    // really 9.99499999...
        {9.9951, "F2", "10.00"},  // carry into a new digit
        {999.5, "N0", "1,000"},
        {1.375f, "f2", "1.38"},
        {0.1f, "F10", "0.1000000015"},  // the float's own exact value
        {-0.001, "F2", "0.00"},         // no sign on a result that rounds to zero
        {1.25, "E1", "1.3E+000"},
        {125, "G2", "1.3E+02"},
    });
}

// A 0 forces a digit and a # drops an insignificant one, so 0.5 with "#.##" loses its leading
// zero. A trailing comma divides by 1000: 1234567 becomes 1234.567, rounded to 1,235. Sections
// split by semicolons serve positive, negative and zero values, and the negative section replaces
// the minus sign, giving (5) for -5.
TEST(ValueFormat, CustomPatterns) {
    ExpectAll({
        {3.14159, "0.00", "3.14"},
        {1.5, "0.##", "1.5"},
        {1.0, "#.##", "1"},
        {0.5, "#.##", ".5"},
        {1234567, "#,##0", "1,234,567"},
        {1234567, "#,##0,", "1,235"},
        {7, "000", "007"},
        {0.256, "0.0%", "25.6%"},
        {5551234, "###-####", "555-1234"},
        {-5, "0;(0)", "(5)"},
        {0, "0;(0);'none'", "none"},
        {-5, "0", "-5"},
        {5, "'n='0", "n=5"},
        {5, "\\#0", "#5"},
    });
}

// Refusal depends on the argument as well as the letter: integers are accepted with D and X in the
// tables above, while 1.5 is not.
TEST(ValueFormat, RefusedFormatStrings) {
    const std::vector<std::pair<FormatArg, std::string>> cases = {
        {1.5, "D2"},   // D is for integers
        {1.5, "X"},    // so is X
        {1, "Z"},      // no such standard letter
        {1, "F1000"},  // precision above 999
    };
    for (const auto& [arg, format] : cases) {
        EXPECT_THROW(FormatValue(arg, format), engine::FormatError) << format;
    }
}

}  // namespace
}  // namespace format
