// Island scheduler: substep counts by priority and automatic sleep of islands
// whose velocity measure stays low.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorvindel::services {

enum class IslandPriority : std::uint8_t { Sleeping = 0, Low = 1, Normal = 2, High = 3, Critical = 4 };

// Exact, case-sensitive names.
std::optional<IslandPriority> parse_priority(std::string_view name);

struct ScheduledIsland {
    std::uint64_t body_count;
    double velocity;
    std::uint32_t id;
    std::uint32_t sleep_counter;
    IslandPriority priority;
};

struct IslandAllocation {
    std::uint32_t island_id;
    std::uint32_t substeps;
    double dt_per_substep;
};

struct FrameSchedule {
    double frame_dt;
    std::vector<IslandAllocation> allocations;
    std::vector<std::uint32_t> skipped_islands;

    std::string to_json() const;  // compact
};

class Scheduler {
public:
    Scheduler(std::uint32_t substeps, std::uint32_t max_substeps);

    std::uint32_t add_island(IslandPriority priority, std::uint64_t body_count);
    void remove_island(std::uint32_t id);
    void set_priority(std::uint32_t id, IslandPriority priority);
    void update_velocity(std::uint32_t id, double velocity);
    void update_body_count(std::uint32_t id, std::uint64_t count);
    std::size_t island_count() const { return islands_.size(); }
    std::size_t active_count() const;
    std::vector<std::uint32_t> auto_sleep_step();
    FrameSchedule schedule(double dt) const;

private:
    ScheduledIsland* find(std::uint32_t id);

    static constexpr double kSleepVelocity = 0.01;
    static constexpr std::uint32_t kSleepFrames = 60;
    std::vector<ScheduledIsland> islands_;
    std::uint32_t next_id_ = 0;
    std::uint32_t substeps_;
    std::uint32_t max_substeps_;
};

}  // namespace quorvindel::services
