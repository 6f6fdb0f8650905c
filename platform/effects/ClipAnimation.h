#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Component.h"

namespace engine {

enum class WrapMode { Once = 0, Loop = 1, PingPong = 2, ClampForever = 3 };

// A clip as the animation component knows it: a name, a length and what happens at its end.
struct AnimationClipInfo {
    std::string name;
    float length = 1.0f;
    WrapMode wrapMode = WrapMode::Once;
};

// The playback state of one clip; its speed multiplies the game's time.
struct AnimationState {
    std::string name;
    float length = 1.0f;
    WrapMode wrapMode = WrapMode::Once;
    float speed = 1.0f;
    float time = 0.0f;
};

// Plays clips by name, one at a time, each through its own state.
class ClipAnimation : public Component {
public:
    // Replaces the clips; each gets a fresh state.
    void SetClips(std::vector<AnimationClipInfo> clips);
    std::vector<AnimationClipInfo> Clips() const;

    std::vector<AnimationState>& States() { return states_; }
    const std::vector<AnimationState>& States() const { return states_; }
    // Null for an unknown name.
    AnimationState* State(std::string_view name);

    // Plays the named clip from its start; false for an unknown name.
    bool Play(std::string_view name);
    void Stop();
    bool IsPlaying() const { return playing_ >= 0; }
    // Null when nothing plays.
    const AnimationState* Playing() const;

    bool playAutomatically = true;

protected:
    void Start() override;
    void Update() override;

private:
    std::vector<AnimationState> states_;
    int playing_ = -1;
};

}  // namespace engine
