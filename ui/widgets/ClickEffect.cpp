/*
 * Polls mouse button 0 each frame and plays one hidden effect object at the pressed point.
 * OnCreate finds the child and its FxState. ShowClick ends the show under way, moves the effect,
 * reads its length and starts a sequence whose last step calls OnStop, which hides the effect
 * again. While the references from OnCreate are empty, ShowClick and OnStop return early.
 */
#include "ui/widgets/ClickEffect.h"

#include "platform/engine/Engine.h"
#include "platform/tweening/Tweens.h"
#include "platform/ui/Input.h"
#include "platform/ui/RectUtility.h"
#include "ui/root/UIRoot.h"
#include "ui/utility/UIUtility.h"
#include "ui/utility/UIUtilityEx.h"

namespace {
// Anything this short would be gone before it could be seen.
constexpr float kShortestShown = 0.5f;
}  // namespace

void ClickEffect::OnCreate() {
    instance_ = engine::Ref<ClickEffect>(this);
    engine::SceneObject* effect = UIUtility::Control(kEffectChildName, &Owner());
    // Returning here also skips KeepAcrossLoads, although `instance_` is already set.
    if (!effect) return;
    click = engine::Ref<engine::SceneObject>(effect);
    clickTrans = engine::Ref<engine::Transform>(effect->GetTransform());
    state = engine::Ref<FxState>(effect->GetTransform().GetComponent<FxState>());
    UIUtilityEx::SetActiveEX(effect, false);
    engine::Engine::KeepAcrossLoads(Owner());
}

void ClickEffect::Update() {
    if (engine::Input::ButtonPressed(0)) ShowClick(engine::Input::MousePosition());
}

void ClickEffect::ShowClick(engine::Vector3 position) {
    UIRoot* root = UIRoot::Instance();
    if (!root || Inert()) return;
    // Kills the earlier sequence first; its callback would otherwise hide the new show partway
    // through.
    OnStop();

    if (engine::LayoutRect* canvasRoot = root->CanvasRoot()) {
        const auto world = engine::RectUtility::ScreenPointToWorldPointInRectangle(
            *canvasRoot, {position.x, position.y}, root->UICamera());
        // A point that lies on no plane in view has no place; the effect stays where it was
        // rather than jumping to the world origin.
        if (world) clickTrans->SetPosition(*world);
    }

    if (!state) return;
    const float duration = state->MaxDuration();
    // The negated comparison also refuses a NaN length. A length of 0.5 is refused, 0.6 passes.
    if (!(duration > kShortestShown)) return;

    _tween = tweening::NewSequence();
    // The callback tests its own reference because the component may be destroyed before the gap
    // ends.
    _tween.AppendGap(duration).AppendCall([self = engine::Ref<ClickEffect>(this)] {
        if (self) self->OnStop();
    });
    if (click && !click->IsSelfActive()) UIUtilityEx::SetActiveEX(click.Get(), true);
}

void ClickEffect::OnStop() {
    if (Inert()) return;
    Clear();
    UIUtilityEx::SetActiveEX(click.Get(), false);
}

void ClickEffect::Clear() {
    if (_tween) _tween.Kill(false);
    _tween = tweening::Sequence();
}
