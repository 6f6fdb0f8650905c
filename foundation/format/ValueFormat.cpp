/*
 * Turns one argument into text under a format string. A finite number first becomes a Decimal, so
 * scaling by powers of ten and rounding work on decimal digits instead of binary floating point.
 * FormatNumber then picks the route: an empty format string gives the default text, a letter with
 * optional digits goes to Standard, and the rest goes to Custom, which splits the pattern into
 * sections, analyses one, rounds for it and renders it. Rounding must come before the text and
 * sign are written, because it can carry into a new digit or reach zero.
 */
#include "foundation/format/ValueFormat.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/engine/Exceptions.h"

namespace format {
namespace {

// A finite number as decimal digits: value = 0.d1d2d3... x 10^scale. No leading or trailing zero
// digits are kept, so zero is the empty digit string.
struct Decimal {
    bool negative = false;
    std::string digits;
    // The point sits this many places from the left of digits: 123.45 is "12345" with scale 3, and
    // 0.00123 is "123" with scale -2.
    int scale = 0;

    bool IsZero() const { return digits.empty(); }
};

void TrimTrailingZeros(Decimal& d) {
    while (!d.digits.empty() && d.digits.back() == '0') d.digits.pop_back();
    if (d.digits.empty()) d.scale = 0;
}

// Reads the "d.ddde[+-]x" text that std::to_chars writes in scientific form.
Decimal FromScientific(const char* first, const char* last, bool negative) {
    Decimal d;
    d.negative = negative;
    const char* p = first;
    for (; p != last && *p != 'e'; ++p) {
        if (*p != '.') d.digits += *p;
    }
    int exponent = 0;
    // std::from_chars rejects a leading plus sign, so it is stepped over; a minus sign is left for
    // it to read.
    if (p != last) std::from_chars(p + 1 + (p[1] == '+' ? 1 : 0), last, exponent);
    // The text has one digit before the point and Decimal has none, hence the extra one: "1.5e+02"
    // gives "15" with scale 3.
    d.scale = exponent + 1;
    TrimTrailingZeros(d);
    return d;
}

// Every digit of the binary value: a double never needs more than 767 significant digits.
Decimal ExactOf(double value) {
    if (value == 0) return Decimal{std::signbit(value), {}, 0};
    char buffer[800];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value),
                                      std::chars_format::scientific, 767);
    return FromScientific(buffer, result.ptr, value < 0);
}

// Without a precision std::to_chars writes the fewest digits that read back as the same F. The
// type matters: 0.1f gives "1" as a float, but widened to double it would give
// 0.10000000149011612.
template <class F>
Decimal ShortestOf(F value) {
    if (value == 0) return Decimal{std::signbit(value), {}, 0};
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value),
                                      std::chars_format::scientific);
    return FromScientific(buffer, result.ptr, value < 0);
}

Decimal IntegerOf(std::uint64_t magnitude, bool negative) {
    Decimal d;
    d.negative = negative;
    d.digits = std::to_string(magnitude);
    if (magnitude == 0) d.digits.clear();
    d.scale = static_cast<int>(d.digits.size());
    TrimTrailingZeros(d);
    return d;
}

// Keeps the first `keep` digits and rounds half away from zero on the digits dropped. Because the
// digits are the exact value, a dropped tail of "5" alone really is a tie.
void RoundAt(Decimal& d, int keep) {
    // The count runs from the front of the digit string, so callers that want decimal places pass
    // the scale plus the places. With no digits beyond it there is nothing to round.
    if (keep >= static_cast<int>(d.digits.size())) return;
    if (keep < 0) {
        d.digits.clear();
        d.scale = 0;
        return;
    }
    // With keep at 0 the first digit alone decides: 0.6 to no decimals leaves an empty string, and
    // the carry below makes it "1" with scale 1.
    const bool up = d.digits[static_cast<std::size_t>(keep)] >= '5';
    d.digits.resize(static_cast<std::size_t>(keep));
    if (up) {
        int i = keep - 1;
        while (i >= 0 && d.digits[static_cast<std::size_t>(i)] == '9') {
            d.digits[static_cast<std::size_t>(i)] = '0';
            --i;
        }
        // The carry ran off the front: 9.96 to one decimal goes from "99" to "100" with scale 2,
        // which is 10.
        if (i < 0) {
            d.digits.insert(d.digits.begin(), '1');
            ++d.scale;
        } else {
            ++d.digits[static_cast<std::size_t>(i)];
        }
    }
    TrimTrailingZeros(d);
}

// Positions outside the stored digits read as zero, which supplies both the trimmed zeros on the
// right and the zeros after the point of a small number, where index is negative.
char DigitAt(const Decimal& d, int index) {
    return index >= 0 && index < static_cast<int>(d.digits.size())
               ? d.digits[static_cast<std::size_t>(index)]
               : '0';
}

std::string Group(const std::string& integerDigits) {
    std::string out;
    const std::size_t n = integerDigits.size();
    for (std::size_t i = 0; i < n; ++i) {
        out += integerDigits[i];
        const std::size_t left = n - 1 - i;
        if (left > 0 && left % 3 == 0) out += ',';
    }
    return out;
}

std::string IntegerPart(const Decimal& d) {
    if (d.scale <= 0) return "0";
    std::string out;
    for (int i = 0; i < d.scale; ++i) out += DigitAt(d, i);
    return out;
}

// Rounds to `decimals` places and writes the magnitude in fixed-point form.
std::string Fixed(Decimal& d, int decimals, bool grouped) {
    // RoundAt can change the scale, so the digits are read afterwards: 0.005 to two places has
    // keep 0 and turns from scale -2 into "1" with scale -1, written 0.01.
    RoundAt(d, d.scale + decimals);
    std::string out = IntegerPart(d);
    if (grouped) out = Group(out);
    if (decimals > 0) {
        out += '.';
        for (int i = 0; i < decimals; ++i) out += DigitAt(d, d.scale + i);
    }
    return out;
}

std::string Exponent(int exponent, char letter, int minDigits) {
    std::string digits = std::to_string(exponent < 0 ? -exponent : exponent);
    if (static_cast<int>(digits.size()) < minDigits) {
        digits.insert(0, static_cast<std::size_t>(minDigits) - digits.size(), '0');
    }
    return std::string(1, letter) + (exponent < 0 ? '-' : '+') + digits;
}

std::string Scientific(Decimal& d, int precision, char letter) {
    // One digit stands before the point, so precision + 1 are kept. A carry shows in the exponent:
    // 9.99 with precision 1 becomes 1.0E+001.
    RoundAt(d, precision + 1);
    std::string out(1, DigitAt(d, 0));
    if (precision > 0) {
        out += '.';
        for (int i = 1; i <= precision; ++i) out += DigitAt(d, i);
    }
    return out + Exponent(d.IsZero() ? 0 : d.scale - 1, letter, 3);
}

// The general form: fixed point unless the exponent is beyond `maxDigits` or below -5.
std::string General(const Decimal& d, int maxDigits, char letter) {
    int position = d.scale;
    // Position is where the point falls among the digits. 0.000123 has scale -3 and stays fixed;
    // 0.0000123 has scale -4 and becomes 1.23E-05.
    const bool scientific = !d.IsZero() && (position > maxDigits || position < -3);
    if (scientific) position = 1;
    std::string out;
    std::size_t next = 0;
    if (position > 0) {
        for (int i = 0; i < position; ++i) {
            out += next < d.digits.size() ? d.digits[next++] : '0';
        }
    } else {
        out += '0';
    }
    if (next < d.digits.size() || position < 0) {
        out += '.';
        for (; position < 0; ++position) out += '0';
        out.append(d.digits, next, std::string::npos);
    }
    if (scientific) out += Exponent(d.scale - 1, letter, 2);
    return out;
}

// A value rounded to zero loses its sign: -0.001 to two places is written 0.00.
std::string WithSign(const Decimal& d, std::string magnitude) {
    return d.negative && !d.IsZero() ? "-" + magnitude : magnitude;
}

struct Number {
    bool integer = false;
    bool isFloat = false;  // single precision
    int bits = 64;
    std::int64_t signedValue = 0;
    std::uint64_t unsignedValue = 0;
    bool isSigned = false;
    double value = 0;  // floats and doubles
    float floatValue = 0;

    Decimal Exact() const {
        if (!integer) return ExactOf(value);
        if (isSigned) {
            const bool negative = signedValue < 0;
            // Negated as unsigned, because the lowest 64-bit value has no positive counterpart in
            // the signed type.
            const std::uint64_t magnitude = negative ? 0 - static_cast<std::uint64_t>(signedValue)
                                                     : static_cast<std::uint64_t>(signedValue);
            return IntegerOf(magnitude, negative);
        }
        return IntegerOf(unsignedValue, false);
    }
    Decimal Shortest() const {
        if (integer) return Exact();
        return isFloat ? ShortestOf(floatValue) : ShortestOf(value);
    }
    std::string DefaultText() const {
        if (integer) return WithSign(Exact(), Exact().digits.empty() ? "0" : IntegerPart(Exact()));
        const Decimal d = Shortest();
        // The limit is at least 15 digits, or 7 for a float, and grows with the digits needed:
        // 1e14 is written out, 1e15 becomes 1E+15.
        const int maxDigits = std::max(static_cast<int>(d.digits.size()), isFloat ? 7 : 15);
        return WithSign(d, General(d, maxDigits, 'E'));
    }
};

[[noreturn]] void BadFormat(std::string_view formatString, std::string_view why) {
    throw engine::FormatError("Format specifier was invalid: \"" + std::string(formatString) +
                              "\" (" + std::string(why) + ").");
}

std::string Hexadecimal(const Number& n, int precision, bool upper) {
    std::uint64_t bitsValue =
        n.isSigned ? static_cast<std::uint64_t>(n.signedValue) : n.unsignedValue;
    // A negative value was sign-extended to 64 bits; the mask cuts it back to its own width, so an
    // 8-bit -1 gives FF. A shift by 64 would be undefined, hence the test.
    if (n.bits < 64) bitsValue &= (std::uint64_t{1} << n.bits) - 1;
    const char* digits = upper ? "0123456789ABCDEF" : "0123456789abcdef";
    std::string out;
    do {
        out.insert(out.begin(), digits[bitsValue & 0xF]);
        bitsValue >>= 4;
    } while (bitsValue != 0);
    // Compared as int because an absent precision is -1, which as an unsigned value would be
    // enormous.
    if (static_cast<int>(out.size()) < precision) {
        out.insert(0, static_cast<std::size_t>(precision) - out.size(), '0');
    }
    return out;
}

std::string Standard(const Number& n, char letter, int precision, std::string_view formatString) {
    // Clearing this bit turns an ASCII letter into upper case; letter keeps its own case for X, E
    // and G, where it shows in the output.
    const char upper = static_cast<char>(letter & ~0x20);
    const bool hasPrecision = precision >= 0;
    Decimal d = n.Exact();
    switch (upper) {
        case 'D': {
            if (!n.integer) BadFormat(formatString, "D needs an integer");
            std::string digits = d.IsZero() ? "0" : IntegerPart(d);
            if (static_cast<int>(digits.size()) < precision) {
                digits.insert(0, static_cast<std::size_t>(precision) - digits.size(), '0');
            }
            return WithSign(d, digits);
        }
        case 'X':
            if (!n.integer) BadFormat(formatString, "X needs an integer");
            return Hexadecimal(n, precision, letter == 'X');
        case 'F':
        case 'N': {
            std::string text = Fixed(d, hasPrecision ? precision : 2, upper == 'N');
            return WithSign(d, text);
        }
        case 'P': {
            // Moving the point multiplies by 100 without a rounding error, and before Fixed
            // rounds: 0.1234 gives 12.34%.
            if (!d.IsZero()) d.scale += 2;
            std::string text = Fixed(d, hasPrecision ? precision : 2, true);
            return WithSign(d, text + "%");
        }
        case 'C': {
            std::string text = Fixed(d, hasPrecision ? precision : 2, true);
            return WithSign(d, "$" + text);
        }
        case 'E': {
            std::string text = Scientific(d, hasPrecision ? precision : 6, letter);
            return WithSign(d, text);
        }
        case 'G': {
            const char e = letter == 'G' ? 'E' : 'e';
            // No precision, or 0, means the shortest digits that round-trip. Otherwise the exact
            // value is rounded to that many significant digits: 1234.5 under G3 becomes 1.23E+03.
            if (precision <= 0) {
                if (n.integer) return n.DefaultText();
                Decimal s = n.Shortest();
                const int maxDigits =
                    std::max(static_cast<int>(s.digits.size()), n.isFloat ? 7 : 15);
                return WithSign(s, General(s, maxDigits, e));
            }
            RoundAt(d, precision);
            return WithSign(d, General(d, precision, e));
        }
        case 'R':
            return n.DefaultText();
        default:
            BadFormat(formatString, "unknown standard format");
    }
}

// Custom patterns ("0.00", "#,##0", "0.#%", "'total' 0;'minus' 0;'none'").

struct Section {
    std::string pattern;
    int integerPlaces = 0;
    int minIntegerDigits = 0;
    int fractionPlaces = 0;
    int minFractionDigits = 0;
    bool grouped = false;
    int thousandsScale = 0;
    int percent = 0;
    bool hasPlaces = false;
};

// Quotes and backslashes stay in the text because Analyse and Render read them again. A ';' inside
// quotes or after a backslash does not split, and once the third section has started it is an
// ordinary character.
std::vector<std::string> SplitSections(std::string_view f) {
    std::vector<std::string> sections(1);
    char quote = 0;
    for (std::size_t i = 0; i < f.size(); ++i) {
        const char c = f[i];
        if (quote != 0) {
            if (c == quote) quote = 0;
            sections.back() += c;
        } else if (c == '\'' || c == '"') {
            quote = c;
            sections.back() += c;
        } else if (c == '\\' && i + 1 < f.size()) {
            sections.back() += c;
            sections.back() += f[++i];
        } else if (c == ';' && sections.size() < 3) {
            sections.emplace_back();
        } else {
            sections.back() += c;
        }
    }
    return sections;
}

Section Analyse(std::string pattern) {
    Section s;
    s.pattern = std::move(pattern);
    const std::string& p = s.pattern;
    bool afterPoint = false;
    bool seenZero = false;
    int pendingCommas = 0;  // commas since the last integer place
    char quote = 0;
    for (std::size_t i = 0; i < p.size(); ++i) {
        const char c = p[i];
        if (quote != 0) {
            if (c == quote) quote = 0;
            continue;
        }
        switch (c) {
            case '\'':
            case '"':
                quote = c;
                break;
            case '\\':
                ++i;
                break;
            case '0':
            case '#':
                s.hasPlaces = true;
                if (afterPoint) {
                    ++s.fractionPlaces;
                    if (c == '0') s.minFractionDigits = s.fractionPlaces;
                } else {
                    // Only a further integer place shows what a comma meant: in "#,##0" it asks
                    // for grouping, while commas with no integer place after them each divide by
                    // 1000, so "0,," writes 1234567890 as 1235.
                    if (pendingCommas > 0 && s.integerPlaces > 0) s.grouped = true;
                    pendingCommas = 0;
                    ++s.integerPlaces;
                    if (c == '0') seenZero = true;
                    if (seenZero) ++s.minIntegerDigits;
                }
                break;
            case '.':
                if (!afterPoint) {
                    afterPoint = true;
                    s.thousandsScale += pendingCommas;
                    pendingCommas = 0;
                }
                break;
            case ',':
                if (!afterPoint) ++pendingCommas;
                break;
            case '%':
                ++s.percent;
                break;
            default:
                break;
        }
    }
    if (!afterPoint) s.thousandsScale += pendingCommas;
    return s;
}

Decimal Prepare(const Section& s, Decimal d) {
    // Scaling comes before rounding, so the pattern's places apply to the number as shown. d is a
    // copy, which leaves the caller's exact value for another section.
    if (!d.IsZero()) d.scale += 2 * s.percent - 3 * s.thousandsScale;
    RoundAt(d, d.scale + s.fractionPlaces);
    return d;
}

std::string Render(const Section& s, const Decimal& d, bool withSign) {
    std::string integerDigits;
    for (int i = 0; i < d.scale; ++i) integerDigits += DigitAt(d, i);
    if (static_cast<int>(integerDigits.size()) < s.minIntegerDigits) {
        integerDigits.insert(0, static_cast<std::size_t>(s.minIntegerDigits) - integerDigits.size(),
                             '0');
    }
    std::string fraction;
    for (int i = 0; i < s.fractionPlaces; ++i) fraction += DigitAt(d, d.scale + i);
    // Zeros in optional places go; with no fraction left the point is dropped too, so "0.##"
    // writes 3 as 3.
    while (static_cast<int>(fraction.size()) > s.minFractionDigits && fraction.back() == '0') {
        fraction.pop_back();
    }

    std::string out = withSign && d.negative && !d.IsZero() ? "-" : "";
    const int length = static_cast<int>(integerDigits.size());
    int next = 0;  // next integer digit to write
    int place = 0;
    std::size_t fractionNext = 0;
    bool afterPoint = false;
    auto writeDigit = [&](int index) {
        out += integerDigits[static_cast<std::size_t>(index)];
        // Counts the digits still to come on the right, so literals inside the pattern do not
        // shift the commas.
        const int left = length - 1 - index;
        if (s.grouped && left > 0 && left % 3 == 0) out += ',';
    };
    const std::string& p = s.pattern;
    for (std::size_t i = 0; i < p.size(); ++i) {
        const char c = p[i];
        if (c == '\'' || c == '"') {
            const std::size_t end = p.find(c, i + 1);
            const std::size_t stop = end == std::string::npos ? p.size() : end;
            out.append(p, i + 1, stop - i - 1);
            i = stop;
            continue;
        }
        if (c == '\\') {
            if (i + 1 < p.size()) out += p[++i];
            continue;
        }
        // With "#-#" and 1234 the first place writes 123 and the second the last digit, giving
        // 123-4. When the number has fewer digits than places, target stays at or below next and
        // the leading places write nothing.
        if ((c == '0' || c == '#') && !afterPoint) {
            // The first place takes every digit beyond the places the pattern has.
            const int target = length - (s.integerPlaces - place - 1);
            while (next < target) writeDigit(next++);
            ++place;
            continue;
        }
        if ((c == '0' || c == '#') && afterPoint) {
            if (fractionNext < fraction.size()) out += fraction[fractionNext++];
            continue;
        }
        if (c == '.' && !afterPoint) {
            afterPoint = true;
            if (!fraction.empty()) out += '.';
            continue;
        }
        if (c == ',' && !afterPoint) continue;
        out += c;
    }
    return out;
}

std::string Custom(const Number& n, std::string_view formatString) {
    const std::vector<std::string> texts = SplitSections(formatString);
    const Decimal exact = n.Exact();
    const Section first = Analyse(texts[0]);
    const Decimal rounded = Prepare(first, exact);
    // The zero section is chosen on the value as rounded by the first section, so 0.004 under
    // "0.00;(0.00);'none'" gives none.
    if (texts.size() == 3 && rounded.IsZero() && !texts[2].empty()) {
        const Section zero = Analyse(texts[2]);
        return Render(zero, Prepare(zero, exact), false);
    }
    // The exact sign decides here, so -0.004 under "0.00;(0.00)" gives (0.00). The section
    // supplies its own mark, so no minus sign is added.
    if (exact.negative && texts.size() >= 2 && !texts[1].empty()) {
        const Section negative = Analyse(texts[1]);
        return Render(negative, Prepare(negative, exact), false);
    }
    return Render(first, rounded, true);
}

bool IsStandard(std::string_view f, char& letter, int& precision) {
    if (f.empty()) return false;
    const char c = f[0];
    if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))) return false;
    for (std::size_t i = 1; i < f.size(); ++i) {
        if (f[i] < '0' || f[i] > '9') return false;
    }
    letter = c;
    // -1 marks an absent precision, which differs from 0: F writes two decimals, F0 none.
    precision = -1;
    if (f.size() > 1) {
        if (f.size() > 4) BadFormat(f, "precision above 999");
        precision = 0;
        for (std::size_t i = 1; i < f.size(); ++i) precision = precision * 10 + (f[i] - '0');
    }
    return true;
}

std::string FormatNumber(const Number& n, std::string_view formatString) {
    // Infinity and NaN have no digits for a Decimal, so they are settled first and the format
    // string is ignored.
    if (!n.integer && !std::isfinite(n.value)) {
        if (std::isnan(n.value)) return "NaN";
        return n.value < 0 ? "-Infinity" : "Infinity";
    }
    if (formatString.empty()) return n.DefaultText();
    char letter = 0;
    int precision = -1;
    if (IsStandard(formatString, letter, precision)) {
        return Standard(n, letter, precision, formatString);
    }
    return Custom(n, formatString);
}

}  // namespace

std::string FormatValue(const FormatArg& arg, std::string_view formatString) {
    Number n;
    switch (arg.Kind()) {
        case ArgKind::None:
            return {};
        case ArgKind::Bool:
            return arg.BoolValue() ? "True" : "False";
        // The format string is ignored here, as it is for bool and absent arguments.
        case ArgKind::String:
        case ArgKind::Object:
            return arg.Text();
        case ArgKind::Signed:
            n.integer = true;
            n.isSigned = true;
            n.signedValue = arg.SignedValue();
            n.bits = arg.IntegerBits();
            break;
        case ArgKind::Unsigned:
            n.integer = true;
            n.unsignedValue = arg.UnsignedValue();
            n.bits = arg.IntegerBits();
            break;
        case ArgKind::Float:
            n.isFloat = true;
            n.floatValue = arg.FloatValue();
            // Widening is exact, so rounding works on the float's true value.
            n.value = static_cast<double>(arg.FloatValue());
            break;
        case ArgKind::Double:
            n.value = arg.DoubleValue();
            break;
    }
    return FormatNumber(n, formatString);
}

}  // namespace format
