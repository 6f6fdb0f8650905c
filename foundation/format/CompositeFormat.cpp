/*
 * Expands the items of a text in a single left-to-right pass: literal runs are copied, doubled
 * braces collapse to one, and each item is parsed, rendered through FormatValue and padded. The
 * parsing helpers move the cursor i by reference and leave it on the first character they did not
 * consume. A bad text or index throws engine::FormatError, so the caller gets no half-built
 * string.
 */
#include "foundation/format/CompositeFormat.h"

#include <string>

#include "platform/engine/Exceptions.h"

namespace format {
namespace {

constexpr int kMaxIndexOrWidth = 1000000;

[[noreturn]] void Malformed(std::string_view format, std::size_t at, std::string_view why) {
    throw engine::FormatError("Input string was not in a correct format (" + std::string(why) +
                              " at position " + std::to_string(at) + " of \"" +
                              std::string(format) + "\").");
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

void SkipBlanks(std::string_view f, std::size_t& i) {
    while (i < f.size() && f[i] == ' ') ++i;
}

// Needs at least one digit and takes no sign. The limit is tested after each digit, so a long run
// of digits throws before value can overflow, and the final cast to int loses nothing.
int ReadNumber(std::string_view f, std::size_t& i, std::string_view what) {
    if (i >= f.size() || !IsDigit(f[i]))
        Malformed(f, i, std::string("expected ") + std::string(what));
    long long value = 0;
    while (i < f.size() && IsDigit(f[i])) {
        value = value * 10 + (f[i] - '0');
        if (value > kMaxIndexOrWidth) Malformed(f, i, std::string(what) + " too large");
        ++i;
    }
    return static_cast<int>(value);
}

}  // namespace

std::size_t CodePointCount(std::string_view text) noexcept {
    std::size_t count = 0;
    for (const char c : text) {
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++count;
    }
    return count;
}

std::string FormatComposite(std::string_view f, std::span<const FormatArg> args) {
    std::string out;
    out.reserve(f.size() + args.size() * 8);
    std::size_t i = 0;
    while (i < f.size()) {
        const char c = f[i];
        if (c == '}') {
            if (i + 1 < f.size() && f[i + 1] == '}') {
                out += '}';
                i += 2;
                continue;
            }
            // Pairs are consumed from the left, so in "}}}" the third brace is the unmatched one.
            Malformed(f, i, "unmatched '}'");
        }
        if (c != '{') {
            // Copy the literal run in one go; multi-byte UTF-8 sequences never contain braces.
            const std::size_t next = f.find_first_of("{}", i);
            const std::size_t end = next == std::string_view::npos ? f.size() : next;
            out.append(f.substr(i, end - i));
            i = end;
            continue;
        }
        if (i + 1 < f.size() && f[i + 1] == '{') {
            out += '{';
            i += 2;
            continue;
        }
        // Remembered so that an item cut off by the end of the text is reported at its opening
        // brace.
        const std::size_t itemStart = i;
        ++i;
        const int index = ReadNumber(f, i, "argument index");
        SkipBlanks(f, i);
        int width = 0;
        bool leftAlign = false;
        if (i < f.size() && f[i] == ',') {
            ++i;
            SkipBlanks(f, i);
            if (i < f.size() && f[i] == '-') {
                leftAlign = true;
                ++i;
            }
            width = ReadNumber(f, i, "alignment");
            SkipBlanks(f, i);
        }
        std::string_view formatString;
        if (i < f.size() && f[i] == ':') {
            ++i;
            const std::size_t start = i;
            // The format string ends at the first '}', so it cannot contain a brace: "{0:0}}" is
            // an item followed by an unmatched brace.
            while (i < f.size() && f[i] != '}') {
                if (f[i] == '{') Malformed(f, i, "'{' inside a format string");
                ++i;
            }
            formatString = f.substr(start, i - start);
        }
        if (i >= f.size()) Malformed(f, itemStart, "unterminated format item");
        if (f[i] != '}') Malformed(f, i, "unexpected character in format item");
        ++i;
        // Checked once the whole item has parsed, so a malformed item is reported as such even
        // when its index is also out of range.
        if (static_cast<std::size_t>(index) >= args.size()) {
            throw engine::FormatError(
                "Index (zero based) must be greater than or equal to zero and "
                "less than the size of the argument list (index " +
                std::to_string(index) + ", " + std::to_string(args.size()) +
                " arguments, format \"" + std::string(f) + "\").");
        }
        const std::string text = FormatValue(args[static_cast<std::size_t>(index)], formatString);
        const std::size_t length = CodePointCount(text);
        // Text longer than the width is kept whole; testing first keeps the unsigned subtraction
        // from wrapping. Width 5 with "abc" gives two blanks, with "abcdefg" none.
        const std::size_t pad =
            static_cast<std::size_t>(width) > length ? static_cast<std::size_t>(width) - length : 0;
        if (!leftAlign) out.append(pad, ' ');
        out += text;
        if (leftAlign) out.append(pad, ' ');
    }
    return out;
}

}  // namespace format
