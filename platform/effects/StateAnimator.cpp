/*
 * Keeps one current state and adds speed-scaled frame time to its clock; an unknown name leaves
 * both untouched.
 */
#include "platform/effects/StateAnimator.h"

#include "platform/engine/Time.h"

namespace engine {

bool StateAnimator::Play(std::string_view state) {
    for (const StatePlaybackInfo& s : states) {
        if (s.name != state) continue;
        current_ = s.name;
        time_ = 0.0f;
        return true;
    }
    return false;
}

void StateAnimator::Start() {
    // A state already chosen through Play is kept.
    if (current_.empty() && !states.empty()) Play(states.front().name);
}

void StateAnimator::Update() {
    if (!current_.empty()) time_ += static_cast<float>(Time::FrameDelta()) * speed;
}

}  // namespace engine
