/*
 * Forwards each timeline addition from the Sequence handle to the core it refers to, and warns
 * when the addition is not accepted. Each method looks the core up afresh through Alive(), casts
 * it to SequenceCore and lets the core decide by its bool result. A refusal throws nothing and the
 * handle is returned either way, so the later calls of a chain still run.
 */
#include "platform/tweening/Sequence.h"

#include <string>

#include "platform/engine/Console.h"
#include "platform/tweening/detail/SequenceCore.h"

namespace tweening {

namespace {
// Gives null both for a null core and for a core of another tween type, so callers need a single
// test.
std::shared_ptr<detail::SequenceCore> AsSequence(const std::shared_ptr<detail::TweenCore>& core) {
    return std::dynamic_pointer_cast<detail::SequenceCore>(core);
}
}  // namespace

// Called for a missing core as well as for a refused addition; the check of Alive() tells the two
// apart. `what` is the method name printed after "Sequence.".
void Sequence::Refused(const char* what) const {
    // A dead sequence is the caller's ordinary case (it may have been killed); a started or
    // unsuitable tween is a mistake worth seeing.
    if (!Alive()) return;
    engine::Console::Warning(
        std::string("Sequence.") + what +
        ": ignored; the sequence has started, or the tween is dead, started or "
        "already in a sequence.");
}

Sequence& Sequence::Append(const Tween& tween) {
    auto s = AsSequence(Alive());
    if (!s || !s->Append(tween.Alive())) Refused("Append");
    return *this;
}

Sequence& Sequence::Join(const Tween& tween) {
    auto s = AsSequence(Alive());
    if (!s || !s->Join(tween.Alive())) Refused("Join");
    return *this;
}

Sequence& Sequence::Insert(float atSeconds, const Tween& tween) {
    auto s = AsSequence(Alive());
    if (!s || !s->Insert(atSeconds, tween.Alive())) Refused("Insert");
    return *this;
}

Sequence& Sequence::AppendGap(float seconds) {
    auto s = AsSequence(Alive());
    if (!s || !s->AppendGap(seconds)) Refused("AppendGap");
    return *this;
}

Sequence& Sequence::PrependGap(float seconds) {
    auto s = AsSequence(Alive());
    if (!s || !s->PrependGap(seconds)) Refused("PrependGap");
    return *this;
}

Sequence& Sequence::AppendCall(TweenCallback callback) {
    auto s = AsSequence(Alive());
    // The callback is moved only when s exists, since the || stops before the call otherwise.
    if (!s || !s->AppendCall(std::move(callback))) Refused("AppendCall");
    return *this;
}

Sequence& Sequence::InsertCall(float atSeconds, TweenCallback callback) {
    auto s = AsSequence(Alive());
    if (!s || !s->InsertCall(atSeconds, std::move(callback))) Refused("InsertCall");
    return *this;
}

}  // namespace tweening
