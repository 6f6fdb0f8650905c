/*
 * Thin entry points that find the tween manager and pass work to it. The makers wrap their
 * arguments in a core object and let Register hand it to the manager; the returned handle is empty
 * when nothing was made. The remaining functions hold no state of their own and, when there is no
 * manager, do nothing or return 0.
 */
#include "platform/tweening/Tweens.h"

#include "platform/engine/Console.h"
#include "platform/tweening/TweenManager.h"
#include "platform/tweening/detail/Factory.h"
#include "platform/tweening/detail/SequenceCore.h"
#include "platform/tweening/detail/ValueTween.h"

namespace tweening {

namespace detail {
void ReportNoEngine() {
    engine::Console::Error("Tweens need a running engine; no tween was made.");
}
}  // namespace detail

namespace {
template <class T>
Tween MakeValue(std::function<T()> getter, std::function<void(T)> setter, T endValue,
                float duration) {
    // Checked before Register, so a missing function gives an empty handle without an error line
    // and nothing reaches the manager.
    if (!getter || !setter) return Tween();
    // The empty target with false leaves hasTarget unset: Register ties the tween to no object.
    return Tween(detail::Register<detail::ValueTween<T>>({}, false, std::move(getter),
                                                         std::move(setter), endValue, duration));
}
}  // namespace

Tween To(std::function<float()> getter, std::function<void(float)> setter, float endValue,
         float duration) {
    return MakeValue<float>(std::move(getter), std::move(setter), endValue, duration);
}
Tween To(std::function<engine::Vector2()> getter, std::function<void(engine::Vector2)> setter,
         engine::Vector2 endValue, float duration) {
    return MakeValue<engine::Vector2>(std::move(getter), std::move(setter), endValue, duration);
}
Tween To(std::function<engine::Vector3()> getter, std::function<void(engine::Vector3)> setter,
         engine::Vector3 endValue, float duration) {
    return MakeValue<engine::Vector3>(std::move(getter), std::move(setter), endValue, duration);
}
Tween To(std::function<engine::Vector4()> getter, std::function<void(engine::Vector4)> setter,
         engine::Vector4 endValue, float duration) {
    return MakeValue<engine::Vector4>(std::move(getter), std::move(setter), endValue, duration);
}
Tween To(std::function<engine::Color()> getter, std::function<void(engine::Color)> setter,
         engine::Color endValue, float duration) {
    return MakeValue<engine::Color>(std::move(getter), std::move(setter), endValue, duration);
}

Sequence NewSequence() {
    return Sequence(detail::Register<detail::SequenceCore>({}, false));
}

void ManualUpdate(float delta, float unscaledDelta) {
    // ManualUpdate(0.02) passes 0.02 as both deltas, while an explicit 0 is kept as an unscaled
    // delta of zero.
    if (TweenManager* m = TweenManager::Existing())
        m->Update(UpdateType::Manual, delta, unscaledDelta < 0.0f ? delta : unscaledDelta);
}

int KillTarget(const engine::Ref<engine::Object>& target, bool complete) {
    TweenManager* m = TweenManager::Existing();
    // The target is matched by its id, and TweenCore::HasTarget matches nothing for id 0.
    return m ? m->KillTarget(target.TargetId(), complete) : 0;
}

int KillAll(bool complete) {
    TweenManager* m = TweenManager::Existing();
    return m ? m->KillAll(complete) : 0;
}

std::size_t AliveTweenCount() {
    TweenManager* m = TweenManager::Existing();
    return m ? m->AliveCount() : 0;
}

void SeedRandom(std::uint32_t seed) {
    // Current is also what Register uses, so the seed goes to the manager that new tweens are
    // handed to.
    if (TweenManager* m = TweenManager::Current()) m->SeedRandom(seed);
}

}  // namespace tweening
