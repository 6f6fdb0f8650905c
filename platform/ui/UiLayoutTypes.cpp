/*
 * Registers the types that place and view the UI, tying each field name to a member or to a getter
 * and setter pair. The field names are what component data is matched against, so renaming a C++
 * member is harmless to that data while changing a string is not. All four registrations are
 * attempted, and their results are combined into one.
 */
#include "platform/ui/UiTypeGroups.h"

#include "platform/resources/Fields.h"
#include "platform/ui/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasSizer.h"
#include "platform/ui/LayoutRect.h"

namespace engine::detail {

// The layout rect, camera, canvas and canvas scaler.
bool RegisterUiLayoutTypes() {
    bool ok = true;
    // All five fields go through accessors, so data sets the rect by the same route as code does,
    // including whatever the setters do besides storing. Binding a member directly would bypass
    // that.
    ok &= RegisterComponentType<LayoutRect>(
        "LayoutRect", {
                          Field("anchorMin", &LayoutRect::AnchorMin, &LayoutRect::SetAnchorMin),
                          Field("anchorMax", &LayoutRect::AnchorMax, &LayoutRect::SetAnchorMax),
                          Field("pivot", &LayoutRect::Pivot, &LayoutRect::SetPivot),
                          Field("sizeDelta", &LayoutRect::SizeDelta, &LayoutRect::SetSizeDelta),
                          Field("anchoredPosition", &LayoutRect::AnchoredPosition,
                                &LayoutRect::SetAnchoredPosition),
                      });
    // These fields are bound to public members, so a value is stored without passing through a
    // setter. A range check or a reaction to a change would need an accessor pair here, as the
    // layout rect has. No parent is named for this type or the others in this function.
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
    // `worldCamera` is bound in the same way as the plain settings around it; its field handling
    // follows from the member's type.
    ok &= RegisterComponentType<Canvas>("Canvas",
                                        {
                                            Field("renderMode", &Canvas::renderMode),
                                            Field("worldCamera", &Canvas::worldCamera),
                                            Field("planeDistance", &Canvas::planeDistance),
                                            Field("sortingOrder", &Canvas::sortingOrder),
                                            Field("overrideSorting", &Canvas::overrideSorting),
                                        });
    // The settings of every scale mode are listed side by side and can be set whichever mode
    // `uiScaleMode` holds; nothing here ties one to another.
    ok &= RegisterComponentType<CanvasSizer>(
        "CanvasSizer", {
                           Field("uiScaleMode", &CanvasSizer::uiScaleMode),
                           Field("scaleFactor", &CanvasSizer::scaleFactor),
                           Field("referenceResolution", &CanvasSizer::referenceResolution),
                           Field("screenMatchMode", &CanvasSizer::screenMatchMode),
                           Field("matchWidthOrHeight", &CanvasSizer::matchWidthOrHeight),
                       });
    return ok;
}

}  // namespace engine::detail
