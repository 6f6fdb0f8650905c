/*
 * Gives the debug console its styles, its sizes in scaled GUI units and its editable fields. A
 * field formats the value to text, lets Gui::TextField show it and return what was typed, and
 * sends changed text through a parser whose failure leaves the old value. No state is kept between
 * calls, so the caller has to store the returned value and pass it in on the next pass. The window
 * sizes divide the screen by WindowScale and DebugManager::OnGui multiplies by it, so the two must
 * change together.
 */
#include "debug_console/DebugData.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

#include "platform/gui/Gui.h"
#include "platform/ui/Screen.h"

namespace DebugSystem {

using engine::Gui;

namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// Returns a view into the caller's characters, not a copy; blank-only text becomes empty, which
// both parsers refuse.
std::string_view Trim(std::string_view t) {
    while (!t.empty() && IsBlank(t.front())) t.remove_prefix(1);
    while (!t.empty() && IsBlank(t.back())) t.remove_suffix(1);
    return t;
}

}  // namespace

const engine::GuiSkin& DebugData::Skin() {
    return Gui::Skin();
}
const engine::GuiStyle& DebugData::Box() {
    return Skin().box;
}
const engine::GuiStyle& DebugData::Label() {
    return Skin().label;
}
const engine::GuiStyle& DebugData::Button() {
    return Skin().button;
}
const engine::GuiStyle& DebugData::Window() {
    return Skin().window;
}
const engine::GuiStyle& DebugData::TextField() {
    return Skin().textField;
}

float DebugData::ScreenWidth() {
    return static_cast<float>(engine::Screen::Width());
}
float DebugData::ScreenHeight() {
    return static_cast<float>(engine::Screen::Height());
}
float DebugData::WindowScale() {
    return ScreenWidth() / 1920.0f + ScreenHeight() / 1080.0f;
}
// At 1920 x 1080 the scale is 2, so the window is 960 units wide and 540 high.
float DebugData::WindowWidth() {
    return ScreenWidth() / WindowScale();
}
float DebugData::WindowHeight() {
    return ScreenHeight() / WindowScale();
}

std::string DebugData::IntText(int value) {
    return std::to_string(value);
}

std::string DebugData::FloatText(float value) {
    // The longest finite float needs 39 digits, a sign, a point, two decimals and the terminator:
    // 44 characters, within the 64 here.
    char text[64];
    std::snprintf(text, sizeof text, "%.2f", static_cast<double>(value));
    return text;
}

std::optional<int> DebugData::ParseInt(std::string_view text) {
    text = Trim(text);
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.empty()) return std::nullopt;
    long long magnitude = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        magnitude = magnitude * 10 + (c - '0');
        // Checked after each digit, so a long input is refused before the long long can overflow.
        // The limit is 2147483648, one above the int maximum, because -2147483648 is valid; the
        // range test after the loop refuses the same digits without a minus.
        if (magnitude > static_cast<long long>(std::numeric_limits<int>::max()) + 1)
            return std::nullopt;
    }
    const long long value = negative ? -magnitude : magnitude;
    if (value > std::numeric_limits<int>::max() || value < std::numeric_limits<int>::min())
        return std::nullopt;
    return static_cast<int>(value);
}

std::optional<float> DebugData::ParseFloat(std::string_view text) {
    text = Trim(text);
    std::string digits;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        // std::from_chars accepts a leading minus but no plus, so just the minus is carried over.
        if (text.front() == '-') digits += '-';
        text.remove_prefix(1);
    }
    // Group separators belong to the integer part only.
    bool inInteger = true;
    bool anyDigit = false;
    for (char c : text) {
        // "1,234.5" becomes "1234.5"; a comma before the first digit, or after a point or
        // exponent, falls through to the refusal below.
        if (c == ',' && inInteger && anyDigit) continue;
        if (c == '.' || c == 'e' || c == 'E') inInteger = false;
        if (c >= '0' && c <= '9')
            anyDigit = true;
        else if (c != '.' && c != 'e' && c != 'E' && c != '+' && c != '-')
            return std::nullopt;  // also keeps out "inf" and "nan"
        digits += c;
    }
    if (!anyDigit) return std::nullopt;
    // Read as a double, then narrowed: a number too small for a float rounds to zero as a float
    // parse would; one too large for it would be infinite and is refused. Only numbers beyond the
    // double's own range are refused at both ends.
    double value = 0.0;
    const char* end = digits.data() + digits.size();
    const auto [ptr, error] = std::from_chars(digits.data(), end, value);
    // Malformed mixes such as "1.2.3" or "1e" stop the parse before the end, so the leftover
    // characters refuse them.
    if (error != std::errc() || ptr != end) return std::nullopt;
    if (!(std::fabs(value) <= std::numeric_limits<float>::max())) return std::nullopt;
    return static_cast<float>(value);
}

int DebugData::IntField(int value) {
    const std::string shown = IntText(value);
    const std::string typed = Gui::TextField(shown, TextField());
    if (typed == shown) return value;
    return ParseInt(typed).value_or(value);
}

float DebugData::FloatField(float value) {
    const std::string shown = FloatText(value);
    const std::string typed = Gui::TextField(shown, TextField());
    // Parsing the untouched text would round the stored value: 1.2345 is shown as "1.23" and would
    // come back as 1.23 without an edit.
    if (typed == shown) return value;
    return ParseFloat(typed).value_or(value);
}

namespace {

// Parts of a vector: unrounded when no text changed; the parsed texts (untouched parts at their
// two-decimal values) when every text parses; the value unchanged when any does not.
template <std::size_t N>
void VectorField(float* parts) {
    std::string shown[N];
    std::string typed[N];
    Gui::BeginHorizontal();
    for (std::size_t i = 0; i < N; ++i) {
        shown[i] = DebugData::FloatText(parts[i]);
        typed[i] = Gui::TextField(shown[i], DebugData::TextField());
    }
    Gui::EndHorizontal();
    bool same = true;
    for (std::size_t i = 0; i < N; ++i) same = same && typed[i] == shown[i];
    if (same) return;
    // The results wait here so that a failure in a later part leaves the earlier ones unwritten.
    // Editing x of (1, 5.678) to 2 gives (2, 5.68).
    float parsed[N];
    for (std::size_t i = 0; i < N; ++i) {
        const std::optional<float> p = DebugData::ParseFloat(typed[i]);
        if (!p) return;
        parsed[i] = *p;
    }
    for (std::size_t i = 0; i < N; ++i) parts[i] = parsed[i];
}

}  // namespace

engine::Vector2 DebugData::Vector2Field(engine::Vector2 value) {
    float parts[2] = {value.x, value.y};
    VectorField<2>(parts);
    return {parts[0], parts[1]};
}

engine::Vector3 DebugData::Vector3Field(engine::Vector3 value) {
    float parts[3] = {value.x, value.y, value.z};
    VectorField<3>(parts);
    return {parts[0], parts[1], parts[2]};
}

}  // namespace DebugSystem
