/*
 * Registers the image and label types with the fields that component data can set, each under a
 * parent given by name.
 */
#include "platform/ui/UiTypeGroups.h"

#include "platform/resources/Fields.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace engine::detail {

// Images and labels.
bool RegisterUiGraphicTypes() {
    bool ok = true;
    // `sprite` is set through its setter, so loading runs the same code as a call;
    // `preserveAspect` is written straight to the member.
    ok &= RegisterComponentType<Image>("Image",
                                       {
                                           Field("sprite", &Image::GetSprite, &Image::SetSprite),
                                           Field("preserveAspect", &Image::preserveAspect),
                                       },
                                       "Graphic");
    ok &= RegisterComponentType<RawImage>(
        "RawImage", {Field("texture", &RawImage::GetTexture, &RawImage::SetTexture)}, "Graphic");
    // Adds no fields of its own to those of its parent.
    ok &= RegisterComponentType<Label>("Label", {}, "TextGraphic");
    ok &= RegisterComponentType<RichLabel>("RichLabel", {Field("richText", &RichLabel::richText)},
                                           "TextGraphic");
    return ok;
}

}  // namespace engine::detail
