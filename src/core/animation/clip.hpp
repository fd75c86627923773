// Animation clips (per-body position, rotation and scale tracks read from
// JSON) and the player that samples them on a playback clock.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/animation/track.hpp"

namespace quorvindel::animation {

struct BodyAnimation {
    std::string body_id;
    std::optional<Vec3Track> position;
    std::optional<QuatTrack> rotation;
    std::optional<Vec3Track> scale;
};

struct AnimationClip {
    std::string name;
    std::vector<BodyAnimation> body_animations;

    // Largest last-key time over every track, and never below 0.
    double duration() const;
};

// Throws json::ReadError (ValueError) with the reader's positioned message.
AnimationClip read_clip_json(std::string_view text);

struct AnimBodyState {
    std::string body_id;
    std::optional<Vec3> position;
    std::optional<Quat> rotation;
    std::optional<Vec3> scale;
};

class AnimationPlayer {
public:
    explicit AnimationPlayer(AnimationClip clip) : clip_(std::move(clip)) {}

    void play() { playing_ = true; }
    void pause() { playing_ = false; }
    void stop() {
        playing_ = false;
        time_ = 0.0;
    }
    bool is_playing() const { return playing_; }
    double progress() const;
    bool is_finished() const { return time_ >= clip_.duration(); }

    // Advances the clock (while playing) and samples every body at the new time.
    std::vector<AnimBodyState> update(double dt);

    // The states as the compact step JSON array.
    static std::string states_json(const std::vector<AnimBodyState>& states);

private:
    AnimationClip clip_;
    double time_ = 0.0;
    bool playing_ = false;
};

}  // namespace quorvindel::animation
