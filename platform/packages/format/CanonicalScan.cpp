/*
 * Reads a manifest by matching its text against one fixed spelling, with every key, comma and
 * brace in its place. ScanCanonicalManifest walks the top level and hands each list element to
 * Bundle or Asset, and all of them move the same Scanner forward. The first mismatch ends the
 * whole scan with no value, so there is no backtracking and a half-filled manifest is never
 * returned.
 */
#include "platform/packages/format/CanonicalScan.h"

#include <cstring>

namespace packages {
namespace {

class Scanner {
public:
    explicit Scanner(std::string_view text) : p_(text.data()), end_(text.data() + text.size()) {}

    bool AtEnd() const { return p_ == end_; }

    // On a mismatch the position stays put, which lets Bool try a second word and lets the list
    // loops test for a comma.
    bool Literal(std::string_view expected) {
        if (static_cast<std::size_t>(end_ - p_) < expected.size() ||
            std::memcmp(p_, expected.data(), expected.size()) != 0)
            return false;
        p_ += expected.size();
        return true;
    }

    bool Peek(char c) const { return p_ != end_ && *p_ == c; }

    // A string with no escapes, no control characters and well-formed UTF-8.
    bool String(std::string& out) {
        if (!Literal("\"")) return false;
        const char* start = p_;
        while (p_ != end_) {
            const auto c = static_cast<unsigned char>(*p_);
            if (c == '"') {
                // With escapes refused, the bytes between the quotes are the value itself and can
                // be copied as they stand.
                out.assign(start, p_);
                ++p_;
                return true;
            }
            if (c == '\\' || c < 0x20) return false;
            if (c < 0x80) {
                ++p_;
            } else if (!Utf8Sequence()) {
                return false;
            }
        }
        return false;
    }

    // A non-negative whole number in JSON's form, at most `max`.
    bool Number(std::int64_t max, std::int64_t& out) {
        if (p_ == end_ || *p_ < '0' || *p_ > '9') return false;
        if (*p_ == '0') {
            ++p_;
            out = 0;
            // JSON allows no leading zeros, so "0" passes and "07" does not.
            return p_ == end_ || *p_ < '0' || *p_ > '9';
        }
        std::int64_t value = 0;
        while (p_ != end_ && *p_ >= '0' && *p_ <= '9') {
            value = value * 10 + (*p_ - '0');
            // Checking after each digit keeps the value small enough not to overflow for the
            // limits used here. With the limit 4294967295, the text 4294967296 stands at 429496729
            // after nine digits and is refused at the tenth.
            if (value > max) return false;
            ++p_;
        }
        out = value;
        return true;
    }

    bool Bool(bool& out) {
        if (Literal("true")) {
            out = true;
            return true;
        }
        if (Literal("false")) {
            out = false;
            return true;
        }
        return false;
    }

private:
    // One multi-byte UTF-8 character: no overlong forms, no surrogates, nothing past U+10FFFF.
    bool Utf8Sequence() {
        const auto b = [&](std::ptrdiff_t i) { return static_cast<unsigned char>(p_[i]); };
        const auto continuation = [&](std::ptrdiff_t i, unsigned char low = 0x80,
                                      unsigned char high = 0xBF) {
            return b(i) >= low && b(i) <= high;
        };
        const std::ptrdiff_t left = end_ - p_;
        const unsigned char lead = b(0);
        std::ptrdiff_t length = 0;
        // Leads 0xC0 and 0xC1 are left out because they could only spell ASCII characters in two
        // bytes.
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
            if (left < 2 || !continuation(1)) return false;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            if (left < 3) return false;
            // After 0xE0, a second byte below 0xA0 would be an overlong form; after 0xED, one
            // above 0x9F would be a surrogate, U+D800 to U+DFFF.
            const unsigned char low = lead == 0xE0 ? 0xA0 : 0x80;
            const unsigned char high = lead == 0xED ? 0x9F : 0xBF;
            if (!continuation(1, low, high) || !continuation(2)) return false;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            if (left < 4) return false;
            // The second byte sets the limits again: F0 90 80 80 is U+10000, the first character
            // that needs four bytes, and F4 8F BF BF is U+10FFFF, the last one.
            const unsigned char low = lead == 0xF0 ? 0x90 : 0x80;
            const unsigned char high = lead == 0xF4 ? 0x8F : 0xBF;
            if (!continuation(1, low, high) || !continuation(2) || !continuation(3)) return false;
        } else {
            return false;
        }
        p_ += length;
        return true;
    }

    const char* p_;
    const char* end_;
};

constexpr std::int64_t kMaxSize = std::int64_t{1} << 40;

bool Bundle(Scanner& s, BundleEntry& b) {
    std::int64_t crc = 0;
    // The && chain runs from left to right and stops at the first failure, so the order of the
    // calls is the required order of the fields.
    if (!(s.Literal("{\"name\":") && s.String(b.name) && s.Literal(",\"file\":") &&
          s.String(b.fileName) && s.Literal(",\"size\":") && s.Number(kMaxSize, b.size) &&
          s.Literal(",\"crc\":") && s.Number(0xFFFFFFFFll, crc) && s.Literal(",\"sha256\":") &&
          s.String(b.sha256) && s.Literal(",\"encrypted\":") && s.Bool(b.encrypted) &&
          s.Literal(",\"dependencies\":[")))
        return false;
    // Number has already limited the value to 32 bits, so the cast loses nothing.
    b.crc = static_cast<std::uint32_t>(crc);
    if (!s.Peek(']')) {
        do {
            // A string must follow each comma, so a trailing comma as in ["a",] is refused.
            if (!s.String(b.dependencies.emplace_back())) return false;
        } while (s.Literal(","));
    }
    return s.Literal("]}");
}

bool Asset(Scanner& s, AssetEntry& a) {
    return s.Literal("{\"location\":") && s.String(a.location) && s.Literal(",\"type\":") &&
           s.String(a.type) && s.Literal(",\"bundle\":") && s.String(a.bundle) &&
           s.Literal(",\"file\":") && s.String(a.file) && s.Literal("}");
}

}  // namespace

std::optional<Manifest> ScanCanonicalManifest(std::string_view json) {
    Scanner s(json);
    Manifest m;
    if (!(s.Literal("{\"format\":1,\"package\":") && s.String(m.package) &&
          s.Literal(",\"version\":") && s.String(m.version) && s.Literal(",\"bundles\":[")))
        return std::nullopt;
    // Room for the usual sizes of entries, so the lists grow a few times only.
    m.bundles.reserve(json.size() / 2048);
    // The loop expects at least one element, so an empty list has to be recognised first.
    if (!s.Peek(']')) {
        do {
            if (!Bundle(s, m.bundles.emplace_back())) return std::nullopt;
        } while (s.Literal(","));
    }
    if (!s.Literal("],\"assets\":[")) return std::nullopt;
    m.assets.reserve(json.size() / 1024);
    if (!s.Peek(']')) {
        do {
            if (!Asset(s, m.assets.emplace_back())) return std::nullopt;
        } while (s.Literal(","));
    }
    // Even a line break after the last brace makes the scan give up.
    if (!s.Literal("]}") || !s.AtEnd()) return std::nullopt;
    return m;
}

}  // namespace packages
