#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/tweening/AnimationCurve.h"
#include "platform/tweening/Ease.h"
#include "platform/tweening/Tween.h"
#include "platform/tweening/TweenSettings.h"

// A tween description: one animation of one property of one target, filled in by a designer (view
// templates, see TweenDescriptionTypes.h) or built by game code, played through the tweening
// library. This base holds the timing, easing, loops, callbacks and the live tween; each kind adds
// its target, `m_From` and `m_To`, and says how to make the tween and how to reset the property.
//
// A description owns at most one live tween: every create kills the current one first. The field
// names are those of the stored data and must not change. Main thread only.
//
// Descriptions are held by pointer (TweenGroup keeps them shared): the live tween's callbacks refer
// back to the description, so it can be neither copied nor moved. Destroying a description kills
// its tween without running `onKill`.
class BaseTween {
public:
    using Callback = std::function<void()>;

    BaseTween();
    virtual ~BaseTween();
    BaseTween(const BaseTween&) = delete;
    BaseTween& operator=(const BaseTween&) = delete;

    // ---- in memory only ----
    // Handed to the library as the tween's start callback.
    Callback onStart;
    // Handed to the library as the completion callback; also run when a backwards play reaches
    // the start.
    Callback onComPlete;
    // Kept for game code; nothing hands it on.
    Callback onStepComplete;
    // Run whenever the tween dies.
    Callback onKill;

    // ---- stored ----
    // The identifier a group selects by; empty is none.
    std::string m_Id;
    // InternalCustom eases by `m_CustomCurve` (a linear two-key curve is made when there is none).
    tweening::Ease m_Curve = tweening::Ease::Unset;
    std::optional<tweening::AnimationCurve> m_CustomCurve;
    float m_Duration = 0.02f;
    float m_Delay = 0.0f;
    // Chooses the tween's own speed factor: 1 when set, else the game's time scale at the start.
    bool m_IgnoreTimeScale = true;
    tweening::UpdateType m_UpdateType = tweening::UpdateType::Normal;
    tweening::LoopType m_LoopType = tweening::LoopType::Restart;
    bool m_IsLoop = false;
    // Cycles when looping; -1 is endless.
    int m_LoopTime = -1;

    // ---- in memory only ----
    // The current tween; none when there is no tween or it has died.
    std::optional<tweening::Tween> m_Tweener;

    // A live tween that is neither playing nor complete.
    bool IsPause() const;
    bool IsPlaying() const;

    // Resumes a paused tween; otherwise resets the property and plays from `m_From`.
    void Play();
    // Plays from the property's current value to `m_To` and keeps the tween alive at its end, ready
    // for PlayBackwards.
    void PlayForwards();
    // Plays the live tween back to its start, then runs `onComPlete` and kills it.
    void PlayBackwards();
    void Pause();
    // Kills the tween without completing it and forgets it.
    void Kill();
    // Kills the tween and puts the property back to `m_From` (the shakes only kill).
    virtual void ResetTween();

protected:
    // Makes and configures the tween; stops after the create when there is none.
    void BegainPlay();
    // Kills the current tween and makes the new one into `m_Tweener` (none without a target).
    virtual void CreateTween();

private:
    void onTweenKill(const tweening::Tween& dying);
    // The live tween, if any.
    tweening::Tween* Live();
    const tweening::Tween* Live() const;

    // Lets library callbacks tell that the description has gone (a callback may destroy it).
    std::shared_ptr<int> life_ = std::make_shared<int>(0);
};
