#pragma once

#include <string>
#include <string_view>

#include "foundation/format/FormatArg.h"

namespace format {

// The text of one argument under a format string, in the "en-us" culture (point as decimal
// separator, "," between thousands).
//
// An empty format string gives the argument's plain text form: "True"/"False", "" for none, decimal
// integers, and the shortest text that reads back as the same float or double.
//
// Numbers accept the standard format strings, a letter and an optional precision of up to three
// digits: C (currency), D (integers only), E, F, G, N, P, R and X (integers only), in either case.
// Anything else is a custom pattern made of "0" and "#" digit places, ".", "," (grouping, or
// thousands scaling right before the point), "%", quoted or backslash-escaped literals and up to
// three ";"-separated sections (positive, negative, zero).
//
// Decimal rounding works on the exact value of the binary number and rounds half away from zero:
// 1.125 gives "1.13" under "F2", while 2.675 (stored as 2.67499999...) gives "2.67".
//
// A minus sign is shown only when the rounded result is not zero: -0.001 gives "0.00" under "F2",
// and negative zero gives "0".
//
// Strings, bools, none and objects ignore the format string. Throws engine::FormatError for a
// standard letter the value does not support, or a precision above 999.
std::string FormatValue(const FormatArg& arg, std::string_view formatString = {});

}  // namespace format
