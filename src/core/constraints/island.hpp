// Island bookkeeping: body and constraint ids plus a three-state sleep
// machine advanced once per frame with the island's largest body speed.
#pragma once

#include <cstdint>
#include <vector>

namespace quorvindel::constraints {

enum class IslandSleepState : std::uint8_t { Awake = 0, Sleeping = 1, Drowsy = 2 };

struct Island {
    std::uint32_t id = 0;
    std::vector<std::uint32_t> bodies;
    std::vector<std::uint32_t> constraints;
    IslandSleepState sleep_state = IslandSleepState::Awake;
    std::uint32_t quiet_frames = 0;
    double sleep_threshold = 0.05;
    std::uint32_t sleep_frames = 60;

    explicit Island(std::uint32_t id_) : id(id_) {}

    void add_body(std::uint32_t body);
    void add_constraint(std::uint32_t constraint);
    // Quiet below the threshold; a sleeping island wakes only above twice it.
    void update_sleep(double max_speed);
    // Absorbs other's ids (skipping present ones); an awake other wakes this.
    void merge(const Island& other);
    bool is_active() const { return sleep_state != IslandSleepState::Sleeping; }
};

}  // namespace quorvindel::constraints
