/*
 * Types texts into the integer, float and vector editors through simulated input and checks which
 * ones change the edited value. Show installs the drawing, and Enter finds a text field in the
 * last frame, presses it and types. The edited values are locals of the test that the drawing
 * captures by reference, so a test resets a value and runs a frame to start a new case.
 */
#include <gtest/gtest.h>

#include <climits>
#include <optional>
#include <string>
#include <vector>

#include "debug_console/DebugData.h"
#include "tests/platform/gui/GuiTestSupport.h"

namespace DebugSystem::testing {
namespace {

using engine::Gui;
using engine::GuiControl;
using engine::GuiControlKind;
using engine::Vector2;
using engine::Vector3;

// The field editors drawn in a window every pass, the result stored back as the inspectors do.
// The user presses a field (which selects its whole text), types, and ends with the return key.
class FieldTest : public engine::guitest::GuiTest {
protected:
    void Show(std::function<void()> fields) {
        engine::Screen::SetResolution(800, 600);
        Draw([fields = std::move(fields)] {
            Gui::Window(
                1, {0, 0, 400, 300}, [&](int) { fields(); }, "W", Gui::Skin().window);
        });
        Frame();
    }

    std::vector<GuiControl> Fields() {
        std::vector<GuiControl> fields;
        for (const GuiControl& c : Context().LastFrame())
            if (c.kind == GuiControlKind::TextField) fields.push_back(c);
        return fields;
    }

    // Types into the field-th text field; no text leaves the fields alone.
    void Enter(std::size_t field, const std::optional<std::string>& text) {
        if (text) {
            const std::vector<GuiControl> fields = Fields();
            // A failed ASSERT returns from Enter alone; the calling test goes on with its own
            // checks.
            ASSERT_LT(field, fields.size());
            Click(fields[field]);
            Type(*text);
            Type("\n");
        }
        // The frames run even when nothing was typed. The value passes through the editor again
        // each time, so one that changed merely by being redrawn would be noticed.
        Frame();
        Frame();
    }
};

struct IntCase {
    std::optional<std::string> typed;  // "\b" empties the field
    int expected;
};

TEST_F(FieldTest, AnIntFieldTakesA32BitDecimalAndKeepsTheValueOtherwise) {
    // A refused text leaves 5 in place instead of being cut or clamped: "1.5" does not become 1,
    // and 2147483648, one above INT_MAX, does not become INT_MAX.
    const IntCase cases[] = {
        {std::nullopt, 5},
        {"12", 12},
        {" -7 ", -7},
        {"+3", 3},
        {"1.5", 5},
        {"1e3", 5},
        {"0x10", 5},
        {"abc", 5},
        {"\b", 5},
        {"-", 5},
        {"2147483647", INT_MAX},
        {"2147483648", 5},
        {"-2147483648", INT_MIN},
        {"-2147483649", 5},
    };
    int value = 5;
    Show([&] { value = DebugData::IntField(value); });
    EXPECT_EQ(Fields().at(0).text, "5");
    for (const IntCase& c : cases) {
        SCOPED_TRACE(c.typed.value_or("(nothing typed)"));
        value = 5;
        // Draws the reset value before typing, so the field does not still show the previous
        // case's result.
        Frame();
        Enter(0, c.typed);
        EXPECT_EQ(value, c.expected);
    }
}

struct FloatCase {
    std::optional<std::string> typed;
    float expected;
};

TEST_F(FieldTest, AFloatFieldShowsTwoDecimalsAndKeepsTheValueUntilATextParses) {
    // Unlike the integer editor, this one takes exponents and a grouping comma: "-3e2" gives -300
    // and "1,000.5" gives 1000.5. Texts for infinity and not-a-number are refused in the spellings
    // tried.
    const FloatCase cases[] = {
        {std::nullopt, 1.234f},  // shown as 1.23, kept unrounded
        {"1.23", 1.234f},        // the shown text again is no change
        {"2.5", 2.5f},          {"-3e2", -300.0f},     {"1,000.5", 1000.5f},
        {" 7 ", 7.0f},          {".5", 0.5f},          {"abc", 1.234f},
        {"1.2.3", 1.234f},      {"nan", 1.234f},       {"NaN", 1.234f},
        {"inf", 1.234f},        {"-Infinity", 1.234f}, {"1e39", 1.234f},  // beyond the float range
        {"\b", 1.234f},
    };
    float value = 1.234f;
    Show([&] { value = DebugData::FloatField(value); });
    EXPECT_EQ(Fields().at(0).text, "1.23");
    for (const FloatCase& c : cases) {
        SCOPED_TRACE(c.typed.value_or("(nothing typed)"));
        value = 1.234f;
        Frame();
        Enter(0, c.typed);
        // The comparison allows a few units in the last place, far less than the gap between 1.234
        // and 1.23, so a value rounded to its shown text fails.
        EXPECT_FLOAT_EQ(value, c.expected);
    }
}

struct VectorCase {
    std::size_t field;
    std::optional<std::string> typed;
    Vector3 expected;
};

TEST_F(FieldTest, VectorFieldsChangeTogetherOrNotAtAll) {
    // Each part has a third decimal, so a part that was rounded can be told from one left alone:
    // 0.456 would come back as 0.46.
    const Vector3 start{1.234f, 0.456f, 7.891f};
    const VectorCase cases[] = {
        {0, std::nullopt, start},
        // The parts left alone come back at their two-decimal values.
        {0, "3", {3.0f, 0.46f, 7.89f}},
        {2, "-1", {1.23f, 0.46f, -1.0f}},
        {1, "abc", start},
        {1, "inf", start},
        {2, "\b", start},
    };
    Vector3 v3 = start;
    Vector2 v2{start.x, start.y};
    Show([&] {
        v3 = DebugData::Vector3Field(v3);
        v2 = DebugData::Vector2Field(v2);
    });
    // Fields 0 to 2 belong to the three-part editor and fields 3 and 4 to the two-part one, in
    // drawing order.
    ASSERT_EQ(Fields().size(), 5u);
    EXPECT_EQ(Fields()[0].text, "1.23");
    EXPECT_EQ(Fields()[1].text, "0.46");
    EXPECT_EQ(Fields()[2].text, "7.89");
    EXPECT_LT(Fields()[0].rect.XMax(), Fields()[1].rect.x + 0.5f) << "x first, side by side";
    EXPECT_NEAR(Fields()[0].rect.y, Fields()[1].rect.y, 0.5f);
    for (const VectorCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.field) + ": " + c.typed.value_or("(nothing typed)"));
        v3 = start;
        v2 = {start.x, start.y};
        Frame();
        Enter(c.field, c.typed);
        EXPECT_FLOAT_EQ(v3.x, c.expected.x);
        EXPECT_FLOAT_EQ(v3.y, c.expected.y);
        EXPECT_FLOAT_EQ(v3.z, c.expected.z);
        EXPECT_FLOAT_EQ(v2.x, start.x) << "the other editor is untouched";
        EXPECT_FLOAT_EQ(v2.y, start.y);
        // Field 2 has no counterpart in the two-part editor. The others map to 3 + field, so case
        // field 1 types into text field 4.
        if (c.field < 2) {
            // The same typing into the 2-part editor.
            v3 = start;
            Frame();
            Enter(3 + c.field, c.typed);
            EXPECT_FLOAT_EQ(v2.x, c.expected.x);
            EXPECT_FLOAT_EQ(v2.y, c.expected.y);
        }
    }
}

}  // namespace
}  // namespace DebugSystem::testing
