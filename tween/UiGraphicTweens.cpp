/*
 * Supplies the two varying steps of each UI colour and alpha description: the tween to make and
 * the start value to write back. CreateTween passes only m_To and the duration, so m_From reaches
 * the target through ResetTween alone. The shared helpers kill the old tween first and skip a
 * missing target.
 */
#include "tween/UiGraphicTweens.h"

#include "platform/tweening/ui/UiTweens.h"
#include "tween/detail/DescriptionSteps.h"

void TweenAlpha::CreateTween() {
    tween::detail::Create(*this, m_Graphic,
                          [&](engine::Graphic& t) { return tweening::Fade(t, m_To, m_Duration); });
}

void TweenAlpha::ResetTween() {
    tween::detail::Reset(*this, m_Graphic, [&](engine::Graphic& t) {
        // Only alpha is replaced; the graphic keeps its current red, green and blue.
        const engine::Color c = t.GetColor();
        t.SetColor({c.r, c.g, c.b, m_From});
    });
}

void TweenCorlor::CreateTween() {
    tween::detail::Create(*this, m_Graphic, [&](engine::Graphic& t) {
        return tweening::GraphicColor(t, m_To, m_Duration);
    });
}

void TweenCorlor::ResetTween() {
    tween::detail::Reset(*this, m_Graphic, [&](engine::Graphic& t) { t.SetColor(m_From); });
}

void TweenCanvasGroup::CreateTween() {
    tween::detail::Create(*this, m_CanvasGroup, [&](engine::AlphaGroup& t) {
        return tweening::Fade(t, m_To, m_Duration);
    });
}

void TweenCanvasGroup::ResetTween() {
    tween::detail::Reset(*this, m_CanvasGroup, [&](engine::AlphaGroup& t) { t.SetAlpha(m_From); });
}
