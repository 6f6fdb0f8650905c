#pragma once

#include "platform/engine/Ref.h"
#include "platform/ui/InteractiveWidget.h"
#include "platform/ui/LayoutRect.h"
#include "platform/ui/Notification.h"

namespace engine {

enum class SliderDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

// A value between a minimum and a maximum, set by code or by pressing and dragging along the
// slider's rectangle. Every value is clamped into the range (and rounded with `wholeNumbers`);
// `onValueChanged` is notified with the new value whenever the stored value changes. The fill rect
// (if any) is stretched from the start to the value and the handle rect (if any) placed at it.
class Slider : public InteractiveWidget, public DragPrepareReceiver, public DragMoveReceiver {
public:
    Slider() = default;

    Notification<float> onValueChanged;
    Ref<LayoutRect> fillRect;
    Ref<LayoutRect> handleRect;
    SliderDirection direction = SliderDirection::LeftToRight;

    float MinValue() const { return minValue_; }
    void SetMinValue(float v);
    float MaxValue() const { return maxValue_; }
    void SetMaxValue(float v);
    bool WholeNumbers() const { return wholeNumbers_; }
    void SetWholeNumbers(bool on);

    float Value() const { return value_; }
    void SetValue(float v);
    void SetValueWithoutNotify(float v);
    // 0 at the minimum, 1 at the maximum (0 when they coincide).
    float NormalizedValue() const;
    void SetNormalizedValue(float t);

    void OnPressDown(PointerEvent& eventData) override;
    void OnDragPrepare(PointerEvent& eventData) override;
    void OnDragMove(PointerEvent& eventData) override;

private:
    float ClampValue(float v) const;
    void Set(float v, bool notify);
    void UpdateVisuals();
    void UpdateDrag(const PointerEvent& eventData);

    float minValue_ = 0.0f;
    float maxValue_ = 1.0f;
    bool wholeNumbers_ = false;
    float value_ = 0.0f;
};

enum class ScrollBarDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

// A scroll position in 0 .. 1 with the size of its handle (the visible part) in 0 .. 1, and an
// optional number of steps the position snaps to. Dragging along the bar moves the position;
// `onValueChanged` is notified whenever it changes.
class ScrollBar : public InteractiveWidget, public DragPrepareReceiver, public DragMoveReceiver {
public:
    ScrollBar() = default;

    Notification<float> onValueChanged;
    ScrollBarDirection direction = ScrollBarDirection::LeftToRight;

    float Value() const { return value_; }
    void SetValue(float v);
    void SetValueWithoutNotify(float v);
    float Size() const { return size_; }
    void SetSize(float s);
    // 0 or 1: continuous; n > 1: the value snaps to n evenly spaced positions.
    int NumberOfSteps() const { return steps_; }
    void SetNumberOfSteps(int n);

    void OnDragPrepare(PointerEvent& eventData) override;
    void OnDragMove(PointerEvent& eventData) override;

private:
    float ClampValue(float v) const;
    void Set(float v, bool notify);

    float value_ = 0.0f;
    float size_ = 0.2f;
    int steps_ = 0;
};

}  // namespace engine
