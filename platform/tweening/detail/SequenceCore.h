#pragma once

#include <memory>
#include <vector>

#include "platform/tweening/detail/TweenCore.h"

namespace tweening::detail {

// A timeline of nested tweens and callbacks. Its own ease maps its playhead onto the timeline; the
// nested tweens are then moved to where the timeline says, in start order going forward and in
// reverse going backward, so tweens of one property placed one after another hand over cleanly.
// A callback fires whenever the timeline passes its time, in either direction.
class SequenceCore final : public TweenCore {
public:
    SequenceCore() : TweenCore(0.0) { ease = Ease::Linear; }

    // False (and nothing changes) once the sequence has started or when `tween` cannot be nested.
    bool Insert(double at, const std::shared_ptr<TweenCore>& tween);
    bool Append(const std::shared_ptr<TweenCore>& tween);
    bool Join(const std::shared_ptr<TweenCore>& tween);
    bool AppendGap(double seconds);
    bool PrependGap(double seconds);
    bool InsertCall(double at, Callback callback);
    bool AppendCall(Callback callback);

    bool HasTarget(engine::Object::InstanceId id) const override;
    bool IsSequence() const override { return true; }
    // Whether `tween` sits somewhere inside this timeline.
    bool ContainsTween(const TweenCore* tween) const;

protected:
    void Startup() override;
    void ApplyCycle(double cycle, int loop, bool fire) override;
    void BeginCycle(int loop, bool forward) override;
    void OnKilled(bool silently) override;

private:
    struct Item {
        double at = 0.0;
        std::shared_ptr<TweenCore> tween;  // null for a callback
        Callback callback;
        double End() const;
    };

    bool Open() const { return !startedUp_ && !Killed(); }
    void Add(Item item);
    void MoveTo(double time, bool fire);

    std::vector<Item> items_;  // in start order
    double lastStart_ = 0.0;   // where the last appended item starts, for Join
    double played_ = -1.0;     // timeline time reached; before 0 until the first step
};

}  // namespace tweening::detail
