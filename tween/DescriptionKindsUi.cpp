/*
 * Registers the kinds whose target is a UI object rather than a plain transform. Each entry ties a
 * text name to a class and to the member that holds its target: a graphic, a canvas group or a
 * layout rectangle. BuildRegistry runs AddUiKinds before the other Add functions.
 */
#include "tween/RectTweens.h"
#include "tween/UiGraphicTweens.h"
#include "tween/detail/DescriptionKinds.h"

namespace tween::detail {

void AddUiKinds(Table& table) {
    AddKind<TweenAlpha>(table, "TweenAlpha", "m_Graphic", &TweenAlpha::m_Graphic);
    AddKind<TweenCorlor>(table, "TweenCorlor", "m_Graphic", &TweenCorlor::m_Graphic);
    AddKind<TweenCanvasGroup>(table, "TweenCanvasGroup", "m_CanvasGroup",
                              &TweenCanvasGroup::m_CanvasGroup);
    // The six layout rectangle kinds share the member name m_RectTransform, but each class
    // declares its own, so each entry needs its own member pointer.
    AddKind<TweenAnchoredPos>(table, "TweenAnchoredPos", "m_RectTransform",
                              &TweenAnchoredPos::m_RectTransform);
    AddKind<TweenAnchoredPosX>(table, "TweenAnchoredPosX", "m_RectTransform",
                               &TweenAnchoredPosX::m_RectTransform);
    AddKind<TweenAnchoredPosY>(table, "TweenAnchoredPosY", "m_RectTransform",
                               &TweenAnchoredPosY::m_RectTransform);
    AddKind<TweenSizeDelta>(table, "TweenSizeDelta", "m_RectTransform",
                            &TweenSizeDelta::m_RectTransform);
    AddKind<TweenSizeDeltaX>(table, "TweenSizeDeltaX", "m_RectTransform",
                             &TweenSizeDeltaX::m_RectTransform);
    AddKind<TweenSizeDeltaY>(table, "TweenSizeDeltaY", "m_RectTransform",
                             &TweenSizeDeltaY::m_RectTransform);
}

}  // namespace tween::detail
