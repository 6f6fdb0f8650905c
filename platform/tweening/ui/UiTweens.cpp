/*
 * Builds tweens for a layout rect's position and size, a graphic's colour and an alpha group's
 * alpha. Each public function picks a getter and a setter for its property and passes them to
 * Make, or to Axis when a single component is animated. Make wraps both in closures and registers
 * a ValueTween, which takes its start value from the getter and passes each value it writes to the
 * setter.
 */
#include "platform/tweening/ui/UiTweens.h"

#include "platform/tweening/detail/Factory.h"
#include "platform/tweening/detail/ValueTween.h"

namespace tweening {

using engine::Vector2;

namespace {

// Get and Set work on a plain element reference; the null checks on the handle sit here, once for
// every kind of tween.
template <class T, class Element, class Get, class Set>
Tween Make(const engine::Ref<Element>& element, Get get, Set set, T endValue, float duration,
           bool snapping) {
    // The accessors hold their own handle: a write never reaches a destroyed element.
    auto core = detail::Register<detail::ValueTween<T>>(
        element, true,
        [element, get]() -> T {
            // With the element gone, the getter yields a value-initialised T, so the caller still
            // gets a usable value.
            const Element* e = element.Get();
            return e ? get(*e) : T{};
        },
        [element, set](T v) {
            if (Element* e = element.Get()) set(*e, v);
        },
        endValue, duration);
    // Rounding happens at each write, not in the interpolation: halfway from 0 to 5 the setter
    // receives 3, while the tween goes on from the unrounded 2.5.
    if (core) core->SetRounding(snapping);
    return Tween(core);
}

template <bool X, class Get, class Set>
Tween Axis(const LayoutRectRef& rect, Get get, Set set, float endValue, float duration,
           bool snapping) {
    // A tween of float, so the start value and a relative end concern this one component.
    return Make<float>(
        rect,
        [get](const engine::LayoutRect& r) {
            const Vector2 v = get(r);
            return X ? v.x : v.y;
        },
        [get, set](engine::LayoutRect& r, float value) {
            // The vector is read afresh for each write, so an X and a Y tween can run on the same
            // rect at once. With the rect at (10, 20), writing 50 for X sets (50, 20).
            Vector2 v = get(r);
            (X ? v.x : v.y) = value;
            set(r, v);
        },
        endValue, duration, snapping);
}

// Shared by the whole-vector and the one-axis functions, so both go through the same accessors.
constexpr auto kGetAnchored = [](const engine::LayoutRect& r) { return r.AnchoredPosition(); };
constexpr auto kSetAnchored = [](engine::LayoutRect& r, Vector2 v) { r.SetAnchoredPosition(v); };
constexpr auto kGetSize = [](const engine::LayoutRect& r) { return r.SizeDelta(); };
constexpr auto kSetSize = [](engine::LayoutRect& r, Vector2 v) { r.SetSizeDelta(v); };

}  // namespace

Tween AnchorPos(LayoutRectRef rect, Vector2 endValue, float duration, bool snapping) {
    return Make<Vector2>(rect, kGetAnchored, kSetAnchored, endValue, duration, snapping);
}
Tween AnchorPosX(LayoutRectRef rect, float endValue, float duration, bool snapping) {
    return Axis<true>(rect, kGetAnchored, kSetAnchored, endValue, duration, snapping);
}
Tween AnchorPosY(LayoutRectRef rect, float endValue, float duration, bool snapping) {
    return Axis<false>(rect, kGetAnchored, kSetAnchored, endValue, duration, snapping);
}

Tween SizeDelta(LayoutRectRef rect, Vector2 endValue, float duration, bool snapping) {
    return Make<Vector2>(rect, kGetSize, kSetSize, endValue, duration, snapping);
}
Tween SizeDeltaX(LayoutRectRef rect, float endValue, float duration, bool snapping) {
    return Axis<true>(rect, kGetSize, kSetSize, endValue, duration, snapping);
}
Tween SizeDeltaY(LayoutRectRef rect, float endValue, float duration, bool snapping) {
    return Axis<false>(rect, kGetSize, kSetSize, endValue, duration, snapping);
}

Tween GraphicColor(GraphicRef graphic, engine::Color endValue, float duration) {
    return Make<engine::Color>(
        graphic, [](const engine::Graphic& g) { return g.GetColor(); },
        [](engine::Graphic& g, engine::Color c) { g.SetColor(c); }, endValue, duration, false);
}

Tween Fade(GraphicRef graphic, float endAlpha, float duration) {
    return Make<float>(
        graphic, [](const engine::Graphic& g) { return g.GetColor().a; },
        [](engine::Graphic& g, float a) {
            // Taking the current colour at each write keeps changes made to red, green or blue
            // while the fade runs. A GraphicColor tween on the same graphic writes alpha too, so
            // the later write of a frame wins.
            engine::Color c = g.GetColor();
            c.a = a;
            g.SetColor(c);
        },
        endAlpha, duration, false);
}

// SetAlpha clamps, so an overshooting ease is cut off: 1.1 is stored as 1.
Tween Fade(AlphaGroupRef group, float endAlpha, float duration) {
    return Make<float>(
        group, [](const engine::AlphaGroup& g) { return g.Alpha(); },
        [](engine::AlphaGroup& g, float a) { g.SetAlpha(a); }, endAlpha, duration, false);
}

}  // namespace tweening
