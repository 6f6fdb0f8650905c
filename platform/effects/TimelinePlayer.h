#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "platform/engine/Component.h"

namespace engine {

// A node at the root of a playing timeline's graph: its speed multiplies the game's time for
// everything under it.
struct PlayableNode {
    std::string name;
    double speed = 1.0;
    double time = 0.0;
};

// Plays a timeline of `duration` seconds. Playing builds the graph: one root node per track.
// The player's time is that of the first root.
class TimelinePlayer : public Component {
public:
    double duration = 0.0;
    std::vector<std::string> tracks;
    bool playOnAwake = true;

    void Play();
    void Stop();
    bool IsPlaying() const { return playing_; }
    double PlaybackTime() const { return roots_.empty() ? 0.0 : roots_.front().time; }

    std::size_t RootPlayableCount() const { return roots_.size(); }
    PlayableNode& RootPlayable(std::size_t index) { return roots_.at(index); }

protected:
    void OnCreate() override;
    void Start() override;
    void Update() override;

private:
    void BuildGraph();

    std::vector<PlayableNode> roots_;
    bool playing_ = false;
};

}  // namespace engine
