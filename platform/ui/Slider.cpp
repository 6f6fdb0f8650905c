/*
 * Maps a pointer position to a fraction along the widget's rectangle and turns that into a slider
 * value or a scroll position. Every change, from code or from a drag, passes through `Set`, which
 * clamps, drops changes that make no difference, stores the value and then optionally notifies.
 * The slider also moves the anchors of its fill and handle to match, while the scroll bar keeps
 * only numbers. Both share `AlongRect`, which returns none when no fraction can be worked out, and
 * the value then stays put.
 */
#include "platform/ui/Slider.h"

#include <cmath>

#include "platform/engine/math/MathUtil.h"
#include "platform/ui/RectUtility.h"

namespace engine {

namespace {
// Where along the rectangle the pointer is, 0 at the start of the direction and 1 at its end; none
// when the pointer does not reach the rectangle's plane.
std::optional<float> AlongRect(const LayoutRect& rect, const PointerEvent& data, bool vertical,
                               bool reversed) {
    const std::optional<Vector2> local = RectUtility::ScreenPointToLocalPointInRectangle(
        rect, data.position, data.PressEventCamera());
    if (!local) return std::nullopt;
    const Rect r = rect.GetRect();
    const float size = vertical ? r.height : r.width;
    // A rectangle with no length along the axis has no fraction to give, and the division below
    // would be by zero.
    if (size == 0.0f) return std::nullopt;
    // Measured from the rectangle's low edge, since local coordinates start at the pivot. With r.x
    // = -100, width 200 and local x = 50, the result is 150 / 200 = 0.75, or 0.25 when reversed.
    // Positions beyond an end give 0 or 1.
    float t = math::Clamp01(((vertical ? local->y : local->x) - (vertical ? r.y : r.x)) / size);
    return reversed ? 1.0f - t : t;
}
}  // namespace

float Slider::ClampValue(float v) const {
    // NaN never equals the stored value, so without this it could pass the change test in `Set`
    // and be stored and notified.
    if (std::isnan(v)) v = minValue_;
    // The limits may be given in either order: minimum 10 and maximum 0 clamp to 0 .. 10, and the
    // slider then runs downwards.
    const float lo = std::fmin(minValue_, maxValue_), hi = std::fmax(minValue_, maxValue_);
    v = math::Clamp(v, lo, hi);
    if (wholeNumbers_) v = std::round(v);
    return v;
}

void Slider::Set(float v, bool notify) {
    v = ClampValue(v);
    // Compared after clamping, so dragging on past an end or within one whole-number step neither
    // redraws nor notifies. It also ends the recursion when a listener sets the same value again.
    if (v == value_) return;
    value_ = v;
    // The value is stored and the rects are moved before listeners run, so they see the slider in
    // its new state.
    UpdateVisuals();
    if (notify) onValueChanged.Invoke(value_);
}

void Slider::SetValue(float v) {
    Set(v, true);
}
void Slider::SetValueWithoutNotify(float v) {
    Set(v, false);
}

void Slider::SetMinValue(float v) {
    if (v == minValue_) return;
    minValue_ = v;
    // Pulls the value into the new range and notifies if that moved it: 0.2 becomes 0.5 when the
    // minimum rises to 0.5.
    Set(value_, true);
    UpdateVisuals();
}

void Slider::SetMaxValue(float v) {
    if (v == maxValue_) return;
    maxValue_ = v;
    Set(value_, true);
    // Needed even if `Set` returned early, because the same value now sits elsewhere in the range:
    // 5 in 0 .. 10 is at 0.5, but in 0 .. 20 at 0.25.
    UpdateVisuals();
}

void Slider::SetWholeNumbers(bool on) {
    if (on == wholeNumbers_) return;
    wholeNumbers_ = on;
    // Switching on rounds the current value, 2.6 to 3 for instance, and notifies; switching off
    // leaves the rounded value.
    Set(value_, true);
}

float Slider::NormalizedValue() const {
    if (minValue_ == maxValue_) return 0.0f;
    // Also right for reversed limits: with minimum 10, maximum 0 and value 2 this is -8 / -10 =
    // 0.8.
    return math::Clamp01((value_ - minValue_) / (maxValue_ - minValue_));
}

void Slider::SetNormalizedValue(float t) {
    // Going through `SetValue` applies rounding as well: 0.5 on a whole-number slider over 0 .. 3
    // gives 1.5, stored as 2.
    SetValue(math::LerpUnclamped(minValue_, maxValue_, math::Clamp01(t)));
}

void Slider::UpdateVisuals() {
    const bool vertical =
        direction == SliderDirection::BottomToTop || direction == SliderDirection::TopToBottom;
    const bool reversed =
        direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom;
    const float t = NormalizedValue();
    // Replaces only the coordinate along the slider, so the anchors across it keep their layout.
    auto axisSet = [vertical](Vector2 v, float value) {
        if (vertical)
            v.y = value;
        else
            v.x = value;
        return v;
    };
    if (LayoutRect* fill = fillRect.Get()) {
        // A reversed fill grows from the far end: at t = 0.3 it spans 0.7 .. 1 instead of 0 ..
        // 0.3.
        fill->SetAnchorMin(axisSet(fill->AnchorMin(), reversed ? 1.0f - t : 0.0f));
        fill->SetAnchorMax(axisSet(fill->AnchorMax(), reversed ? 1.0f : t));
    }
    if (LayoutRect* handle = handleRect.Get()) {
        const float at = reversed ? 1.0f - t : t;
        // Both anchors meet at one point, so the handle moves along the axis without being
        // stretched.
        handle->SetAnchorMin(axisSet(handle->AnchorMin(), at));
        handle->SetAnchorMax(axisSet(handle->AnchorMax(), at));
    }
}

void Slider::UpdateDrag(const PointerEvent& eventData) {
    const bool vertical =
        direction == SliderDirection::BottomToTop || direction == SliderDirection::TopToBottom;
    const bool reversed =
        direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom;
    if (auto t = AlongRect(Owner().ReplaceTransform<LayoutRect>(), eventData, vertical, reversed))
        SetNormalizedValue(*t);
}

void Slider::OnPressDown(PointerEvent& eventData) {
    // The base handles the press first, whatever the button; the value then jumps to the pointer
    // only for a left press on an enabled, interactable slider.
    InteractiveWidget::OnPressDown(eventData);
    if (eventData.button != PointerButton::Left || !IsEnabledInTree() || !IsInteractable()) return;
    UpdateDrag(eventData);
}

void Slider::OnDragPrepare(PointerEvent& eventData) {
    eventData.dragThresholdOn = false;  // the value follows the pointer from the first pixel
}

void Slider::OnDragMove(PointerEvent& eventData) {
    if (eventData.button != PointerButton::Left || !IsEnabledInTree() || !IsInteractable()) return;
    UpdateDrag(eventData);
}

float ScrollBar::ClampValue(float v) const {
    if (std::isnan(v)) v = 0.0f;
    v = math::Clamp01(v);
    // n positions have n - 1 gaps: with 5 steps, 0.6 becomes round(2.4) / 4 = 0.5. A single step
    // would divide by zero, so it counts as continuous.
    if (steps_ > 1)
        v = std::round(v * static_cast<float>(steps_ - 1)) / static_cast<float>(steps_ - 1);
    return v;
}

void ScrollBar::Set(float v, bool notify) {
    v = ClampValue(v);
    if (v == value_) return;
    value_ = v;
    if (notify) onValueChanged.Invoke(value_);
}

void ScrollBar::SetValue(float v) {
    Set(v, true);
}
void ScrollBar::SetValueWithoutNotify(float v) {
    Set(v, false);
}

void ScrollBar::SetSize(float s) {
    size_ = std::isnan(s) ? 0.0f : math::Clamp01(s);
}

void ScrollBar::SetNumberOfSteps(int n) {
    steps_ = n < 0 ? 0 : n;
    // Snaps the current position to the new steps: 0.3 with 3 steps becomes round(0.6) / 2 = 0.5,
    // and listeners are told.
    Set(value_, true);
}

void ScrollBar::OnDragPrepare(PointerEvent& eventData) {
    eventData.dragThresholdOn = false;
}

void ScrollBar::OnDragMove(PointerEvent& eventData) {
    if (eventData.button != PointerButton::Left || !IsEnabledInTree() || !IsInteractable()) return;
    const bool vertical = direction == ScrollBarDirection::BottomToTop ||
                          direction == ScrollBarDirection::TopToBottom;
    const bool reversed = direction == ScrollBarDirection::RightToLeft ||
                          direction == ScrollBarDirection::TopToBottom;
    if (auto t = AlongRect(Owner().ReplaceTransform<LayoutRect>(), eventData, vertical, reversed))
        SetValue(*t);
}

}  // namespace engine
