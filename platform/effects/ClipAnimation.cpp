/*
 * Keeps one playback state per clip and the index of the playing one, -1 for none. Play picks a
 * state and rewinds it, and Update advances that state alone.
 */
#include "platform/effects/ClipAnimation.h"

#include "platform/engine/Time.h"

namespace engine {

void ClipAnimation::SetClips(std::vector<AnimationClipInfo> clips) {
    states_.clear();
    for (AnimationClipInfo& clip : clips)
        states_.push_back(AnimationState{std::move(clip.name), clip.length, clip.wrapMode});
    // The old index would point into the replaced list.
    playing_ = -1;
}

std::vector<AnimationClipInfo> ClipAnimation::Clips() const {
    std::vector<AnimationClipInfo> clips;
    for (const AnimationState& s : states_) clips.push_back({s.name, s.length, s.wrapMode});
    return clips;
}

// The first match wins when names repeat. The pointer is good only until SetClips rebuilds the
// list.
AnimationState* ClipAnimation::State(std::string_view name) {
    for (AnimationState& s : states_)
        if (s.name == name) return &s;
    return nullptr;
}

bool ClipAnimation::Play(std::string_view name) {
    for (std::size_t i = 0; i < states_.size(); ++i) {
        if (states_[i].name != name) continue;
        states_[i].time = 0.0f;
        playing_ = static_cast<int>(i);
        return true;
    }
    return false;
}

void ClipAnimation::Stop() {
    playing_ = -1;
}

const AnimationState* ClipAnimation::Playing() const {
    return playing_ >= 0 ? &states_[static_cast<std::size_t>(playing_)] : nullptr;
}

void ClipAnimation::Start() {
    // A clip already started by a Play call is left running rather than rewound.
    if (playAutomatically && !states_.empty() && playing_ < 0) Play(states_.front().name);
}

void ClipAnimation::Update() {
    if (playing_ < 0) return;
    AnimationState& s = states_[static_cast<std::size_t>(playing_)];
    // At speed 2, a Once clip of length 1 ends after half a second of game time.
    s.time += static_cast<float>(Time::FrameDelta()) * s.speed;
    // Looping and clamped states keep their clock running; where in the clip that falls is the
    // sampler's concern.
    if (s.wrapMode == WrapMode::Once && s.time >= s.length) playing_ = -1;
}

}  // namespace engine
