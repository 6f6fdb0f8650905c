/*
 * Advances one clock per root at that root's own speed, while the first root alone decides when
 * playback ends.
 */
#include "platform/effects/TimelinePlayer.h"

#include <algorithm>

#include "platform/engine/Time.h"

namespace engine {

void TimelinePlayer::BuildGraph() {
    roots_.clear();
    // A timeline without tracks still has its own root, so its speed can be set.
    if (tracks.empty()) roots_.push_back(PlayableNode{"Timeline"});
    for (const std::string& track : tracks) roots_.push_back(PlayableNode{track});
}

void TimelinePlayer::OnCreate() {
    BuildGraph();
}

void TimelinePlayer::Play() {
    // Rebuilding returns times to 0 and speeds to 1, so set speeds after Play and fetch
    // RootPlayable references again.
    BuildGraph();
    playing_ = true;
}

void TimelinePlayer::Stop() {
    playing_ = false;
    for (PlayableNode& node : roots_) node.time = 0.0;
}

void TimelinePlayer::Start() {
    if (playOnAwake && !playing_) playing_ = true;
}

void TimelinePlayer::Update() {
    if (!playing_) return;
    for (PlayableNode& node : roots_)
        node.time = std::min(duration, node.time + Time::FrameDelta() * node.speed);
    // With duration 0 the first Update already stops.
    if (PlaybackTime() >= duration) playing_ = false;
}

}  // namespace engine
