#include "tween/BaseTween.h"

#include <utility>
#include <vector>

#include "platform/engine/Time.h"

BaseTween::BaseTween() = default;

BaseTween::~BaseTween() {
    // The tween's callbacks point here; it must not outlive the description, and a description
    // going away is not a kill the game asked for.
    if (tweening::Tween* live = Live()) {
        live->OnKill(nullptr);
        live->OnStepComplete(nullptr);
        live->Kill();
    }
}

tweening::Tween* BaseTween::Live() {
    return m_Tweener && m_Tweener->IsAlive() ? &*m_Tweener : nullptr;
}

const tweening::Tween* BaseTween::Live() const {
    return m_Tweener && m_Tweener->IsAlive() ? &*m_Tweener : nullptr;
}

bool BaseTween::IsPause() const {
    const tweening::Tween* live = Live();
    return live && !live->IsComplete() && !live->IsPlaying();
}

bool BaseTween::IsPlaying() const {
    const tweening::Tween* live = Live();
    return live && live->IsPlaying();
}

void BaseTween::Play() {
    if (IsPause()) {
        m_Tweener->Play();
        return;
    }
    ResetTween();
    BegainPlay();
}

void BaseTween::BegainPlay() {
    CreateTween();
    if (!m_Tweener) return;
    tweening::Tween tween = *m_Tweener;

    tween.OnStart(onStart).OnComplete(onComPlete);
    std::weak_ptr<int> life = life_;
    tween.OnKill([this, life, tween] {
        if (!life.expired()) onTweenKill(tween);
    });
    tween.SetUpdateMode(m_UpdateType);

    if (m_Curve == tweening::Ease::InternalCustom) {
        if (!m_CustomCurve) {
            // Flat tangents at both ends: an S from (0, 0) to (1, 1), kept for later plays.
            m_CustomCurve = tweening::AnimationCurve(std::vector<tweening::Keyframe>{
                {0.0f, 0.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 0.0f, 0.0f}});
        }
        tween.SetEasing(*m_CustomCurve);
    } else {
        tween.SetEasing(m_Curve);
    }

    tween.SetDelay(m_Delay);
    tween.SetTimeScale(m_IgnoreTimeScale ? 1.0f : static_cast<float>(engine::Time::TimeScale()));

    if (m_IsLoop && m_LoopTime != 1)
        tween.SetCycles(m_LoopTime, m_LoopType);
    else
        tween.SetCycles(1, tweening::LoopType::Restart);
}

void BaseTween::PlayForwards() {
    BegainPlay();
    tweening::Tween* live = Live();
    if (!live) return;
    live->SetKillOnEnd(false);
    live->Pause();
    live->PlayForward();
}

void BaseTween::PlayBackwards() {
    tweening::Tween* live = Live();
    if (!live) return;
    std::weak_ptr<int> life = life_;
    live->OnStepComplete([this, life] {
        // A copy: the callback may replace the field or destroy this description.
        const Callback complete = onComPlete;
        if (complete) complete();
        if (!life.expired()) Kill();
    });
    live->PlayBackwards();
}

void BaseTween::Pause() {
    if (tweening::Tween* live = Live()) live->Pause();
}

void BaseTween::Kill() {
    if (!m_Tweener) return;
    // The library runs the kill callback, which may already forget the handle.
    tweening::Tween tween = *m_Tweener;
    tween.Kill();
    m_Tweener.reset();
}

void BaseTween::ResetTween() {
    Kill();
}

void BaseTween::CreateTween() {
    Kill();
}

void BaseTween::onTweenKill(const tweening::Tween& dying) {
    const std::weak_ptr<int> life = life_;
    const Callback killed = onKill;
    if (killed) killed();
    if (life.expired()) return;  // the callback destroyed this description
    // The library marks a tween dead before it runs the kill callback, so the handle is matched
    // by identity: a kill callback of an older tween must not drop a newer one.
    if (m_Tweener && (*m_Tweener == dying || !m_Tweener->IsAlive())) m_Tweener.reset();
}
