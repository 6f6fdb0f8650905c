/*
 * Makes and resets tweens of a layout rectangle's anchored position and size delta, with the
 * target reached through tween::detail::Create and Reset. The one-axis position kinds use a
 * per-axis tween function, whereas the one-axis size kinds build a full Vector2 whose other half
 * is the size at creation.
 */
#include "tween/RectTweens.h"

#include "platform/tweening/ui/UiTweens.h"
#include "tween/detail/DescriptionSteps.h"

void TweenAnchoredPos::CreateTween() {
    tween::detail::Create(*this, m_RectTransform, [&](engine::LayoutRect& t) {
        return tweening::AnchorPos(t, m_To, m_Duration, false);
    });
}

void TweenAnchoredPos::ResetTween() {
    tween::detail::Reset(*this, m_RectTransform,
                         [&](engine::LayoutRect& t) { t.SetAnchoredPosition(m_From); });
}

void TweenAnchoredPosX::CreateTween() {
    tween::detail::Create(*this, m_RectTransform, [&](engine::LayoutRect& t) {
        return tweening::AnchorPosX(t, m_To, m_Duration, false);
    });
}

void TweenAnchoredPosX::ResetTween() {
    tween::detail::Reset(*this, m_RectTransform, [&](engine::LayoutRect& t) {
        // The setter takes both axes, so the current y is passed back unchanged.
        t.SetAnchoredPosition({m_From, t.AnchoredPosition().y});
    });
}

void TweenAnchoredPosY::CreateTween() {
    tween::detail::Create(*this, m_RectTransform, [&](engine::LayoutRect& t) {
        return tweening::AnchorPosY(t, m_To, m_Duration, false);
    });
}

void TweenAnchoredPosY::ResetTween() {
    tween::detail::Reset(*this, m_RectTransform, [&](engine::LayoutRect& t) {
        t.SetAnchoredPosition({t.AnchoredPosition().x, m_From});
    });
}

void TweenSizeDelta::CreateTween() {
    tween::detail::Create(*this, m_RectTransform, [&](engine::LayoutRect& t) {
        return tweening::SizeDelta(t, m_To, m_Duration, false);
    });
}

void TweenSizeDelta::ResetTween() {
    tween::detail::Reset(*this, m_RectTransform,
                         [&](engine::LayoutRect& t) { t.SetSizeDelta(m_From); });
}

void TweenSizeDeltaX::CreateTween() {
    tween::detail::Create(*this, m_RectTransform, [&](engine::LayoutRect& t) {
        // The y in the end value is fixed here: from (200, 50) with m_To 300 the end is (300, 50),
        // even if y is changed afterwards.
        return tweening::SizeDelta(t, {m_To, t.SizeDelta().y}, m_Duration, false);
    });
}

void TweenSizeDeltaX::ResetTween() {
    tween::detail::Reset(*this, m_RectTransform, [&](engine::LayoutRect& t) {
        t.SetSizeDelta({m_From, t.SizeDelta().y});
    });
}

void TweenSizeDeltaY::CreateTween() {
    tween::detail::Create(*this, m_RectTransform, [&](engine::LayoutRect& t) {
        // The x half is frozen in the same way, so an x set after this point does not reach the
        // tween's end value.
        return tweening::SizeDelta(t, {t.SizeDelta().x, m_To}, m_Duration, false);
    });
}

void TweenSizeDeltaY::ResetTween() {
    tween::detail::Reset(*this, m_RectTransform, [&](engine::LayoutRect& t) {
        t.SetSizeDelta({t.SizeDelta().x, m_From});
    });
}
