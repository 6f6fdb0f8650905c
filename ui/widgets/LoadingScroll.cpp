#include "ui/widgets/LoadingScroll.h"

#include "platform/tweening/TransformTweens.h"
#include "platform/tweening/Tweens.h"

void LoadingScroll::Awake() {
    _content = engine::Ref<engine::Transform>(GetTransform());
}

void LoadingScroll::OnEnable() {
    tweening::Rotate(_content, {0.0f, 0.0f, -360.0f}, 1.0f, tweening::RotateMode::FastBeyond360)
        .SetLoops(-1, tweening::LoopType::Restart)
        .SetEase(tweening::Ease::Linear);
}

void LoadingScroll::OnDisable() {
    tweening::KillTarget(engine::Ref<engine::Object>(_content), false);
}
