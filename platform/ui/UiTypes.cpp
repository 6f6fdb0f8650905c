#include "platform/ui/UiTypes.h"

#include <mutex>

#include "platform/resources/Fields.h"
#include "platform/ui/AlphaGroup.h"
#include "platform/ui/Button.h"
#include "platform/ui/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/EventTrigger.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/LayoutRect.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"

namespace engine {

namespace {

// Options as a list of texts, or of {"text": ..., "image": "<sprite path>"}.
FieldAccess DropdownOptionsField() {
    FieldAccess field;
    field.name = "options";
    field.set = [](Component& c, const nlohmann::json& v, ResolveContext& ctx) {
        auto& dropdown = detail::FieldTarget<Dropdown>(c);
        if (!v.is_array()) throw FieldValueError("expected a list of options, got " + v.dump());
        std::vector<DropdownOption> options;
        for (const nlohmann::json& item : v) {
            DropdownOption o;
            if (item.is_string()) {
                o.text = item.get<std::string>();
            } else if (item.is_object()) {
                if (item.contains("text"))
                    o.text = FieldCodec<std::string>::Read(item["text"], ctx);
                if (item.contains("image"))
                    o.image = FieldCodec<Ref<Sprite>>::Read(item["image"], ctx);
            } else {
                throw FieldValueError("expected an option text or object, got " + item.dump());
            }
            options.push_back(std::move(o));
        }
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

bool RegisterAll() {
    FieldRegistry& fields = FieldRegistry::Instance();
    fields.Add("Graphic",
               std::vector<FieldAccess>{
                   Field("color", &Graphic::GetColor, &Graphic::SetColor),
                   Field("raycastTarget", &Graphic::RaycastTarget, &Graphic::SetRaycastTarget),
               });
    fields.Add("TextGraphic", std::vector<FieldAccess>{
                                  Field("text", &TextGraphic::Text, &TextGraphic::SetText),
                                  Field("font", &TextGraphic::GetFont, &TextGraphic::SetFont),
                                  Field("fontSize", &TextGraphic::fontSize),
                              });
    fields.SetBase("TextGraphic", "Graphic");
    fields.Add("Selectable",
               std::vector<FieldAccess>{
                   Field("interactable", &Selectable::Interactable, &Selectable::SetInteractable),
                   Field("transition", &Selectable::transition),
                   Field("targetGraphic", &Selectable::targetGraphic),
               });
    fields.Add("TextInputBase", std::vector<FieldAccess>{
                                    Field("characterLimit", &TextInputBase::CharacterLimit,
                                          &TextInputBase::SetCharacterLimit),
                                    Field("text", &TextInputBase::Text, &TextInputBase::SetText),
                                    Field("placeholder", &TextInputBase::placeholder),
                                });
    fields.SetBase("TextInputBase", "Selectable");

    bool ok = true;
    ok &= RegisterComponentType<LayoutRect>(
        "LayoutRect", {
                          Field("anchorMin", &LayoutRect::AnchorMin, &LayoutRect::SetAnchorMin),
                          Field("anchorMax", &LayoutRect::AnchorMax, &LayoutRect::SetAnchorMax),
                          Field("pivot", &LayoutRect::Pivot, &LayoutRect::SetPivot),
                          Field("sizeDelta", &LayoutRect::SizeDelta, &LayoutRect::SetSizeDelta),
                          Field("anchoredPosition", &LayoutRect::AnchoredPosition,
                                &LayoutRect::SetAnchoredPosition),
                      });
    ok &= RegisterComponentType<Camera>("Camera",
                                        {
                                            Field("depth", &Camera::depth),
                                            Field("renderType", &Camera::renderType),
                                            Field("orthographic", &Camera::orthographic),
                                            Field("orthographicSize", &Camera::orthographicSize),
                                            Field("fieldOfView", &Camera::fieldOfView),
                                            Field("nearClipPlane", &Camera::nearClipPlane),
                                            Field("farClipPlane", &Camera::farClipPlane),
                                            Field("clearFlags", &Camera::clearFlags),
                                            Field("backgroundColor", &Camera::backgroundColor),
                                            Field("cullingMask", &Camera::cullingMask),
                                        });
    ok &= RegisterComponentType<Canvas>("Canvas",
                                        {
                                            Field("renderMode", &Canvas::renderMode),
                                            Field("worldCamera", &Canvas::worldCamera),
                                            Field("planeDistance", &Canvas::planeDistance),
                                            Field("sortingOrder", &Canvas::sortingOrder),
                                            Field("overrideSorting", &Canvas::overrideSorting),
                                        });
    ok &= RegisterComponentType<CanvasScaler>(
        "CanvasScaler", {
                            Field("uiScaleMode", &CanvasScaler::uiScaleMode),
                            Field("scaleFactor", &CanvasScaler::scaleFactor),
                            Field("referenceResolution", &CanvasScaler::referenceResolution),
                            Field("screenMatchMode", &CanvasScaler::screenMatchMode),
                            Field("matchWidthOrHeight", &CanvasScaler::matchWidthOrHeight),
                        });
    ok &= RegisterComponentType<Image>("Image",
                                       {
                                           Field("sprite", &Image::GetSprite, &Image::SetSprite),
                                           Field("preserveAspect", &Image::preserveAspect),
                                       },
                                       "Graphic");
    ok &= RegisterComponentType<RawImage>(
        "RawImage", {Field("texture", &RawImage::GetTexture, &RawImage::SetTexture)}, "Graphic");
    ok &= RegisterComponentType<Label>("Label", {}, "TextGraphic");
    ok &= RegisterComponentType<RichLabel>("RichLabel", {Field("richText", &RichLabel::richText)},
                                           "TextGraphic");
    ok &= RegisterComponentType<Selectable>("Selectable", {});
    ok &= RegisterComponentType<Button>("Button", {}, "Selectable");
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
        "Selectable");
    ok &= RegisterComponentType<ScrollBar>(
        "ScrollBar",
        {
            Field("direction", &ScrollBar::direction),
            Field("size", &ScrollBar::Size, &ScrollBar::SetSize),
            Field("numberOfSteps", &ScrollBar::NumberOfSteps, &ScrollBar::SetNumberOfSteps),
            Field("value", &ScrollBar::Value, &ScrollBar::SetValue),
        },
        "Selectable");
    ok &= RegisterComponentType<InputField>(
        "InputField", {Field("textComponent", &InputField::textComponent)}, "TextInputBase");
    ok &= RegisterComponentType<RichInputField>(
        "RichInputField", {Field("textComponent", &RichInputField::textComponent)},
        "TextInputBase");
    ok &= RegisterComponentType<Dropdown>("Dropdown",
                                          {
                                              Field("captionText", &Dropdown::captionText),
                                              Field("captionImage", &Dropdown::captionImage),
                                              DropdownOptionsField(),
                                              Field("value", &Dropdown::Value, &Dropdown::SetValue),
                                          },
                                          "Selectable");
    ok &= RegisterComponentType<AlphaGroup>(
        "AlphaGroup", {
                          Field("alpha", &AlphaGroup::Alpha, &AlphaGroup::SetAlpha),
                          Field("interactable", &AlphaGroup::interactable),
                          Field("blocksRaycasts", &AlphaGroup::blocksRaycasts),
                          Field("ignoreParentGroups", &AlphaGroup::ignoreParentGroups),
                      });
    ok &= RegisterComponentType<EventTrigger>("EventTrigger", {});
    ok &= RegisterComponentType<EventSystem>(
        "EventSystem", {Field("pixelDragThreshold", &EventSystem::pixelDragThreshold)});
    return ok;
}

}  // namespace

bool RegisterUiTypes() {
    static std::once_flag once;
    static bool ok = false;
    std::call_once(once, [] { ok = RegisterAll(); });
    return ok;
}

namespace {
// Registered when the program or library loads: every program links this module whole.
const bool registeredOnLoad = RegisterUiTypes();
}  // namespace

}  // namespace engine
