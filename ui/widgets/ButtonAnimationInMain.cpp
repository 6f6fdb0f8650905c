/*
 * Turns pointer events into scale tweens. Each handler passes a target and a duration to ScaleTo,
 * which kills the running tween before it starts the next. Start has to record the resting scale
 * before a press changes it, because release and hover exit both return to that value.
 */
#include "ui/widgets/ButtonAnimationInMain.h"

#include "platform/tweening/TransformTweens.h"
#include "platform/ui/LayoutRect.h"

namespace {
constexpr float kPressSeconds = 0.2f;
constexpr float kReleaseSeconds = 0.1f;
}  // namespace

void ButtonAnimationInMain::Start() {
    _rawScale = GetTransform().LocalScale().x;
    // Scaling about the middle keeps the button in place while it bounces.
    if (auto* rect = GetComponent<engine::LayoutRect>()) rect->SetPivot({0.5f, 0.5f});
}

void ButtonAnimationInMain::OnPressDown(engine::PointerEvent&) {
    // The target is an absolute scale, not a factor: by default a button resting at 1 goes to 1.1
    // in 0.2 seconds.
    ScaleTo(_pressScale, kPressSeconds);
}

void ButtonAnimationInMain::OnPressUp(engine::PointerEvent&) {
    ScaleTo(_rawScale, kReleaseSeconds);
}

void ButtonAnimationInMain::OnHoverExit(engine::PointerEvent&) {
    ScaleTo(_rawScale, kReleaseSeconds);
}

void ButtonAnimationInMain::OnDestroyed() {
    TweenKill();
}

void ButtonAnimationInMain::ScaleTo(float scale, float duration) {
    TweenKill();
    tweener = tweening::Scale(engine::Ref<engine::Transform>(GetTransform()),
                              engine::Vector3{scale, scale, scale}, duration)
                  .SetUpdateMode(true);
}

void ButtonAnimationInMain::TweenKill() {
    if (tweener) tweener.Kill(false);
    // Leaves an empty handle, so a later call does not kill the same tween again.
    tweener = tweening::Tween();
}
