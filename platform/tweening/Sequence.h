#pragma once

#include "platform/tweening/Tween.h"

namespace tweening {

// A handle to a timeline of tweens, intervals and callbacks, made by NewSequence(). It is built
// before it starts (after its delay); once started, additions are ignored with a warning. Tweens
// put into it leave the manager's own list: the sequence plays them, and their controls do nothing.
// A tween goes into one sequence only; endless loops inside a sequence play once. Its own settings
// (delay, loops, ease of the whole timeline, speed, callbacks) work as for any tween.
class Sequence : public Tween {
public:
    Sequence() = default;
    explicit Sequence(std::shared_ptr<detail::TweenCore> core) : Tween(std::move(core)) {}

    // At the current end of the timeline.
    Sequence& Append(const Tween& tween);
    // At the start of the most recently appended tween or callback (0 when none).
    Sequence& Join(const Tween& tween);
    Sequence& Insert(float atSeconds, const Tween& tween);
    Sequence& AppendGap(float seconds);
    // Shifts everything already placed later by `seconds`.
    Sequence& PrependGap(float seconds);
    Sequence& AppendCall(TweenCallback callback);
    Sequence& InsertCall(float atSeconds, TweenCallback callback);

private:
    void Refused(const char* what) const;
};

}  // namespace tweening
