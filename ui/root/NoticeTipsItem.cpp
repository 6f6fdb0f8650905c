/*
 * Plays one toast's timeline each time its object is enabled and stops it when the object is
 * disabled. The text is set beforehand through SetTips; the last step deactivates the object,
 * which makes it available for reuse.
 */
#include "ui/root/NoticeTipsItem.h"

#include "platform/engine/SceneObject.h"
#include "platform/tweening/Ease.h"
#include "platform/tweening/Sequence.h"
#include "platform/tweening/TransformTweens.h"
#include "platform/tweening/Tweens.h"
#include "platform/tweening/ui/UiTweens.h"

void NoticeTipsItem::FindParts() {
    _transform = &GetTransform();
    if (engine::SceneObject* label = Owner().FindChild("info/Tips"))
        _tipsText = label->GetComponent<engine::TextGraphic>();
    if (engine::SceneObject* info = Owner().FindChild("info"))
        _canvasGroup = info->GetComponent<engine::AlphaGroup>();
}

void NoticeTipsItem::OnCreate() {
    FindParts();
}

void NoticeTipsItem::SetTips(const std::string& msg) {
    if (!_tipsText) {
        if (engine::SceneObject* label = Owner().FindChild("info/Tips"))
            _tipsText = label->GetComponent<engine::TextGraphic>();
    }
    if (engine::TextGraphic* label = _tipsText.Get()) label->SetText(msg);
}

// Alpha and position are reset first, because a reused toast still has the values its last run
// ended with.
void NoticeTipsItem::OnEnabled() {
    if (engine::AlphaGroup* group = _canvasGroup.Get()) group->SetAlpha(1.0f);
    GetTransform().SetLocalPosition(engine::Vector3::Zero());

    const engine::Ref<engine::SceneObject> self(&Owner());
    tweening::Sequence sequence = tweening::NewSequence();
    sequence.Append(tweening::LocalMoveY(_transform, RiseHeight, StepSeconds)
                        .SetEasing(tweening::Ease::InOutQuad));
    sequence.AppendGap(StepSeconds);
    if (_canvasGroup) {
        sequence.Append(
            tweening::Fade(_canvasGroup, 0.0f, StepSeconds).SetEasing(tweening::Ease::InOutQuad));
    } else {
        // Without an alpha group a gap replaces the fade, so the toast still ends after 3 x 0.8 =
        // 2.4 s.
        sequence.AppendGap(StepSeconds);
    }
    sequence.AppendCall([self] {
        if (engine::SceneObject* object = self.Get()) object->SetActive(false);
    });
    // Killing by the transform must reach the whole sequence, fade included.
    sequence.SetTarget(engine::Ref<engine::Object>(_transform.Get()));
}

// A toast disabled halfway must lose its sequence, or the old final step would later deactivate it
// in the middle of its next showing.
void NoticeTipsItem::OnDisabled() {
    tweening::KillTarget(engine::Ref<engine::Object>(_transform.Get()), false);
}
