#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Component.h"

namespace engine {

struct StatePlaybackInfo {
    std::string name;
    float length = 1.0f;  // seconds at speed 1
};

// A state machine of animations as data: its states with their lengths, the one playing and an
// overall speed that multiplies the game's time.
class StateAnimator : public Component {
public:
    float speed = 1.0f;
    std::vector<StatePlaybackInfo> states;

    // Moves to the named state from its start; false for an unknown name.
    bool Play(std::string_view state);
    // The state playing; empty before the first Play (the first state plays from Start).
    const std::string& CurrentState() const { return current_; }
    // Seconds into the current state, counting repeats.
    float StateTime() const { return time_; }

protected:
    void Start() override;
    void Update() override;

private:
    std::string current_;
    float time_ = 0.0f;
};

}  // namespace engine
