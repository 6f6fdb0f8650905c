/*
 * Runs an endless rotation tween on the object's own transform, started on enable and killed by
 * target on disable, since no tween handle is kept.
 */
#include "ui/widgets/LoadingScroll.h"

#include "platform/tweening/TransformTweens.h"
#include "platform/tweening/Tweens.h"

void LoadingScroll::OnCreate() {
    _content = engine::Ref<engine::Transform>(GetTransform());
}

void LoadingScroll::OnEnabled() {
    tweening::Rotate(_content, {0.0f, 0.0f, -360.0f}, 1.0f, tweening::RotateMode::FastBeyond360)
        .SetCycles(-1, tweening::LoopType::Restart)
        .SetEasing(tweening::Ease::Linear);
}

void LoadingScroll::OnDisabled() {
    // Otherwise the endless tween would run on and the next enable would add a second.
    tweening::KillTarget(engine::Ref<engine::Object>(_content), false);
}
