#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/engine/math/Vector2.h"
#include "platform/engine/math/Vector3.h"
#include "platform/gui/GuiOption.h"
#include "platform/gui/GuiStyle.h"

namespace DebugSystem {

// Styles, sizes and field editors of the console, read afresh on every use: the screen can change
// size between two GUI passes. Sizes are GUI units.
class DebugData {
public:
    static const engine::GuiSkin& Skin();
    static const engine::GuiStyle& Box();
    static const engine::GuiStyle& Label();
    static const engine::GuiStyle& Button();
    static const engine::GuiStyle& Window();
    static const engine::GuiStyle& TextField();

    static float ScreenWidth();
    static float ScreenHeight();
    // width / 1920 + height / 1080: the sum of the two ratios, 2 at 1920 x 1080.
    static float WindowScale();
    static float WindowWidth();
    static float WindowHeight();

    static engine::GuiOption Component() { return engine::GuiOption::Width(60); }
    static engine::GuiOption Width() { return engine::GuiOption::Width(80); }
    static engine::GuiOption Height() { return engine::GuiOption::Height(30); }
    static engine::GuiOption HeightLow() { return engine::GuiOption::Height(25); }
    static engine::GuiOption HeightLog() {
        return engine::GuiOption::Height(WindowHeight() * 0.4f);
    }
    static engine::GuiOption WindowBox() { return engine::GuiOption::Height(WindowHeight() - 130); }
    static engine::GuiOption SceneBox() {
        return engine::GuiOption::Width((WindowWidth() - 25) * 0.5f);
    }

    // Text fields for a value; each returns the value to store. The text is made from the value on
    // every call, so an edit lives for the pass in which it is typed. Text that does not parse (NaN
    // and infinities included) gives the value back unchanged.
    static int IntField(int value);
    static float FloatField(float value);
    static engine::Vector2 Vector2Field(engine::Vector2 value);
    static engine::Vector3 Vector3Field(engine::Vector3 value);

    // The texts the fields show, and their parsing: a 32-bit integer with optional blanks around
    // and a sign; a finite float with optional blanks, sign, group separators, fraction and
    // exponent.
    static std::string IntText(int value);
    static std::string FloatText(float value);
    static std::optional<int> ParseInt(std::string_view text);
    static std::optional<float> ParseFloat(std::string_view text);
};

}  // namespace DebugSystem
