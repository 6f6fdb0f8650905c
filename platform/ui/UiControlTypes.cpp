/*
 * Registers the interactive controls under the names and fields by which component data refers to
 * them. Most fields bind straight to a member or to a getter and setter pair; the dropdown's
 * options need a hand-written field because one JSON list can hold two forms of entry. That field
 * checks and converts the whole list before touching the component.
 */
#include "platform/ui/UiTypeGroups.h"

#include "platform/resources/Fields.h"
#include "platform/ui/Button.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Slider.h"

namespace engine::detail {

namespace {

// Options as a list of texts, or of {"text": ..., "image": "<sprite path>"}.
FieldAccess DropdownOptionsField() {
    // Reading and writing are not mirror images: a list such as ["Low", "High"] is accepted, but
    // `get` writes each option as an object with both "text" and "image".
    FieldAccess field;
    field.name = "options";
    field.set = [](Component& c, const nlohmann::json& v, ResolveContext& ctx) {
        auto& dropdown = detail::FieldTarget<Dropdown>(c);
        if (!v.is_array()) throw FieldValueError("expected a list of options, got " + v.dump());
        // Filled apart from the dropdown, so an error in a later entry throws with the existing
        // options untouched.
        std::vector<DropdownOption> options;
        for (const nlohmann::json& item : v) {
            DropdownOption o;
            if (item.is_string()) {
                o.text = item.get<std::string>();
            } else if (item.is_object()) {
                // Both keys are optional; a missing one leaves that part of the option at its
                // default, and other keys are ignored.
                if (item.contains("text"))
                    o.text = FieldCodec<std::string>::Read(item["text"], ctx);
                if (item.contains("image"))
                    o.image = FieldCodec<Ref<Sprite>>::Read(item["image"], ctx);
            } else {
                throw FieldValueError("expected an option text or object, got " + item.dump());
            }
            options.push_back(std::move(o));
        }
        // A validating pass runs every check above, including the reading of images, but must not
        // change the component.
        if (!ctx.Validating()) dropdown.SetOptions(std::move(options));
    };
    field.get = [](const Component& c, WriteContext& ctx) {
        nlohmann::json out = nlohmann::json::array();
        for (const DropdownOption& o : detail::FieldTarget<Dropdown>(c).Options())
            out.push_back(
                {{"text", o.text}, {"image", FieldCodec<Ref<Sprite>>::Write(o.image, ctx)}});
        return out;
    };
    return field;
}

}  // namespace

// The selectable controls: button, slider, scroll bar, input fields, dropdown.
bool RegisterUiControlTypes() {
    // `&=` does not short-circuit, so a failed registration does not keep the later ones from
    // running; the result is true only if all succeed.
    bool ok = true;
    ok &= RegisterComponentType<InteractiveWidget>("InteractiveWidget", {});
    // The parent is given by name, so a change to the "InteractiveWidget" string above has to be
    // repeated in each type that names it.
    ok &= RegisterComponentType<Button>("Button", {}, "InteractiveWidget");
    // `value` is listed after the limits because its setter clamps to the range of the moment: set
    // to 50 while the default 0 .. 1 still holds, it would become 1. The limits and the value go
    // through setters, so the range rules hold for loaded data too; `direction` and the two rects
    // are written directly and redraw nothing themselves.
    ok &= RegisterComponentType<Slider>(
        "Slider",
        {
            Field("direction", &Slider::direction),
            Field("fillRect", &Slider::fillRect),
            Field("handleRect", &Slider::handleRect),
            Field("minValue", &Slider::MinValue, &Slider::SetMinValue),
            Field("maxValue", &Slider::MaxValue, &Slider::SetMaxValue),
            Field("wholeNumbers", &Slider::WholeNumbers, &Slider::SetWholeNumbers),
            Field("value", &Slider::Value, &Slider::SetValue),
        },
        "InteractiveWidget");
    // As with the slider, `value` comes last: its setter snaps to the number of steps known at
    // that moment.
    ok &= RegisterComponentType<ScrollBar>(
        "ScrollBar",
        {
            Field("direction", &ScrollBar::direction),
            Field("size", &ScrollBar::Size, &ScrollBar::SetSize),
            Field("numberOfSteps", &ScrollBar::NumberOfSteps, &ScrollBar::SetNumberOfSteps),
            Field("value", &ScrollBar::Value, &ScrollBar::SetValue),
        },
        "InteractiveWidget");
    ok &= RegisterComponentType<InputField>(
        "InputField", {Field("textComponent", &InputField::textComponent)}, "TextInputBase");
    ok &= RegisterComponentType<RichInputField>(
        "RichInputField", {Field("textComponent", &RichInputField::textComponent)},
        "TextInputBase");
    // `options` uses the custom field from above, while `value` goes through its setter like a
    // call from code.
    ok &= RegisterComponentType<Dropdown>("Dropdown",
                                          {
                                              Field("captionText", &Dropdown::captionText),
                                              Field("captionImage", &Dropdown::captionImage),
                                              DropdownOptionsField(),
                                              Field("value", &Dropdown::Value, &Dropdown::SetValue),
                                          },
                                          "InteractiveWidget");
    // False tells the caller that at least one type failed, not which one.
    return ok;
}

}  // namespace engine::detail
