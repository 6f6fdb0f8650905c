/*
 * Keeps items sorted by start time and moves them all whenever its own playhead moves. The
 * building calls work only until the sequence starts; after that the base class calls ApplyCycle,
 * which turns the eased fraction into a timeline time, and MoveTo seeks every nested tween and
 * fires the callbacks passed since played_. BeginCycle sets the nested tweens and played_ up for
 * the next pass.
 */
#include "platform/tweening/detail/SequenceCore.h"

#include <algorithm>

namespace tweening::detail {

namespace {
// Insert uses this to refuse a sequence that already holds the one it is being put into; such a
// ring would make the recursive walks endless.
bool Contains(const TweenCore& holder, const TweenCore* wanted) {
    if (&holder == wanted) return true;
    const auto* sequence = dynamic_cast<const SequenceCore*>(&holder);
    return sequence != nullptr && sequence->ContainsTween(wanted);
}
}  // namespace

bool SequenceCore::ContainsTween(const TweenCore* tween) const {
    return std::any_of(items_.begin(), items_.end(),
                       [tween](const Item& i) { return i.tween && Contains(*i.tween, tween); });
}

double SequenceCore::Item::End() const {
    if (!tween) return at;
    // An item at 2 with delay 0.5 and three loops of 1 second ends at 5.5.
    return at + tween->delay + tween->FullDuration();
}

void SequenceCore::Add(Item item) {
    // upper_bound places an item after those with the same time, so equal times run in the order
    // they were added.
    auto place = std::upper_bound(items_.begin(), items_.end(), item.at,
                                  [](double at, const Item& i) { return at < i.at; });
    // The end is read before the item is moved from on the next line.
    duration_ = std::max(duration_, item.End());
    items_.insert(place, std::move(item));
}

bool SequenceCore::Insert(double at, const std::shared_ptr<TweenCore>& tween) {
    if (!Open() || !tween || tween.get() == this || tween->Killed() || tween->Nested() ||
        tween->StartedUp() || Contains(*tween, this))
        return false;
    tween->MarkNested();
    // A timeline needs an end: endless loops inside a sequence play once.
    if (tween->loops < 0) tween->loops = 1;
    Add({std::max(0.0, at), tween, {}});
    return true;
}

bool SequenceCore::Append(const std::shared_ptr<TweenCore>& tween) {
    // Read before Insert, which lengthens the timeline. After appending tweens of 2 and 1 seconds,
    // lastStart_ is 2, so a joined tween starts at 2 and not at 3.
    const double at = duration_;
    if (!Insert(at, tween)) return false;
    lastStart_ = at;
    return true;
}

bool SequenceCore::Join(const std::shared_ptr<TweenCore>& tween) {
    return Insert(lastStart_, tween);
}

bool SequenceCore::AppendGap(double seconds) {
    if (!Open()) return false;
    // lastStart_ stays put, so a Join after a gap still lines up with the last appended item.
    duration_ += std::max(0.0, seconds);
    return true;
}

bool SequenceCore::PrependGap(double seconds) {
    if (!Open()) return false;
    seconds = std::max(0.0, seconds);
    // Shifting all items equally keeps them sorted.
    for (Item& item : items_) item.at += seconds;
    lastStart_ += seconds;
    duration_ += seconds;
    return true;
}

bool SequenceCore::InsertCall(double at, Callback callback) {
    if (!Open() || !callback) return false;
    Add({std::max(0.0, at), nullptr, std::move(callback)});
    return true;
}

bool SequenceCore::AppendCall(Callback callback) {
    const double at = duration_;
    if (!InsertCall(at, std::move(callback))) return false;
    lastStart_ = at;
    return true;
}

bool SequenceCore::HasTarget(engine::Object::InstanceId id) const {
    if (TweenCore::HasTarget(id)) return true;
    return std::any_of(items_.begin(), items_.end(),
                       [id](const Item& i) { return i.tween && i.tween->HasTarget(id); });
}

void SequenceCore::Startup() {
    // Nested settings may have changed since they were placed; the places stay, the end follows.
    for (const Item& item : items_) {
        // Loops must be made finite before End is read, or the whole timeline would become
        // infinitely long.
        if (item.tween && item.tween->loops < 0) item.tween->loops = 1;
        duration_ = std::max(duration_, item.End());
    }
}

void SequenceCore::ApplyCycle(double cycle, int loop, bool fire) {
    MoveTo(duration_ * static_cast<double>(EasedFraction(cycle, loop)), fire);
}

void SequenceCore::MoveTo(double time, bool fire) {
    // A callback may kill, pause or restart this sequence. The generation then differs and the
    // walk stops, leaving the newer state alone.
    const std::uint64_t generation = Generation();
    auto interrupted = [&] { return Killed() || Generation() != generation; };
    const double from = played_;
    played_ = time;
    if (time >= from) {
        for (std::size_t i = 0; i < items_.size(); ++i) {
            const Item& item = items_[i];
            if (item.tween) {
                item.tween->SeekNested(time - item.at, fire);
            } else if (fire && from < item.at && item.at <= time) {
                // Going forward, the start of the step is excluded and its end included, so steps
                // 0.9 to 1.0 to 1.1 fire a callback at 1.0 once.
                Fire(item.callback);
            }
            if (interrupted()) return;
        }
        return;
    }
    for (std::size_t i = items_.size(); i-- > 0;) {
        const Item& item = items_[i];
        if (item.tween) {
            item.tween->SeekNested(time - item.at, fire);
        } else if (fire && time <= item.at && item.at < from) {
            Fire(item.callback);
        }
        if (interrupted()) return;
    }
}

void SequenceCore::BeginCycle(int /*loop*/, bool forward) {
    // Yoyo cycles turn round where they are; the others start the timeline over.
    if (loopType == LoopType::Yoyo) return;
    if (forward) {
        // Reset last to first, so that where several tweens write one property the earliest writes
        // last and its start value remains.
        for (std::size_t i = items_.size(); i-- > 0;)
            if (items_[i].tween) items_[i].tween->ResetNested();
        // Below zero, so that a callback at time 0 fires again in the new cycle.
        played_ = -1.0;
        return;
    }
    // A backward cycle begins at the end: the tweens are put there in start order, without
    // callbacks, leaving the latest one's value in place.
    for (const Item& item : items_)
        if (item.tween) item.tween->SeekNested(duration_ - item.at, false);
    played_ = duration_;
}

void SequenceCore::OnKilled(bool silently) {
    for (const Item& item : items_) {
        if (!item.tween) continue;
        if (silently)
            item.tween->KillSilently();
        else
            item.tween->Kill(false);
    }
}

}  // namespace tweening::detail
