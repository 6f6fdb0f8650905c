#pragma once

#include "platform/engine/Ref.h"
#include "platform/engine/math/Color.h"
#include "platform/engine/math/Vector2.h"
#include "platform/tweening/Tween.h"
#include "platform/ui/AlphaGroup.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/LayoutRect.h"

// Tweens of UI elements: a layout rect's anchored position and size delta, a graphic's colour and
// alpha, an alpha group's alpha. Same rules as the transform tweens: the element is the tween's
// target, a missing element gives an empty handle, and one-axis kinds write their axis alone.
namespace tweening {

using LayoutRectRef = engine::Ref<engine::LayoutRect>;
using GraphicRef = engine::Ref<engine::Graphic>;
using AlphaGroupRef = engine::Ref<engine::AlphaGroup>;

Tween AnchorPos(LayoutRectRef rect, engine::Vector2 endValue, float duration,
                bool snapping = false);
Tween AnchorPosX(LayoutRectRef rect, float endValue, float duration, bool snapping = false);
Tween AnchorPosY(LayoutRectRef rect, float endValue, float duration, bool snapping = false);

Tween SizeDelta(LayoutRectRef rect, engine::Vector2 endValue, float duration,
                bool snapping = false);
Tween SizeDeltaX(LayoutRectRef rect, float endValue, float duration, bool snapping = false);
Tween SizeDeltaY(LayoutRectRef rect, float endValue, float duration, bool snapping = false);

// The whole colour, alpha included.
Tween GraphicColor(GraphicRef graphic, engine::Color endValue, float duration);
// The colour's alpha alone; red, green and blue stay as they are.
Tween Fade(GraphicRef graphic, float endAlpha, float duration);
Tween Fade(AlphaGroupRef group, float endAlpha, float duration);

}  // namespace tweening
