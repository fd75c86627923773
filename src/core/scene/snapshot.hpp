// World snapshots: the state of every body of a world at one step, with the
// JSON form they travel in, and a bounded history of snapshots.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

namespace quorvindel::scene {

struct BodySnapshot {
    std::uint64_t index = 0;
    std::string label;
    std::array<double, 3> position{};
    std::array<double, 4> rotation{};  // [x, y, z, w], never normalised
    std::array<double, 3> velocity{};
    std::array<double, 3> angular_velocity{};
    bool is_sleeping = false;
    bool is_static = false;

    double speed() const;
    double angular_speed() const;
};

struct WorldSnapshot {
    std::uint64_t step = 0;
    double sim_time = 0.0;
    std::string label;
    std::vector<BodySnapshot> bodies;
    std::uint64_t created_at_ns = 0;

    // A snapshot without bodies stamped with the wall clock (nanoseconds
    // since the Unix epoch; 0 for a clock before the epoch).
    static WorldSnapshot now(std::uint64_t step, double sim_time);

    // Sum over non-static bodies of 0.5 s^2 + 0.5 a^2 (unit mass and
    // inertia), starting from -0.0.
    double total_kinetic_energy_unit_mass() const;
    // "WorldSnapshot { step=12, sim_time=0.2000s, bodies=3, sleeping=1 }"
    std::string summary() const;
    // Indented (pretty) or compact JSON; non-finite numbers are written null.
    std::string to_json(bool pretty) const;
    // Throws json::ReadError (ValueError) with the reader's message.
    static WorldSnapshot from_json(std::string_view text);
};

// Keeps at most max_count snapshots, oldest first; a push into a full
// history drops the oldest. A capacity of 0 keeps nothing.
class SnapshotManager {
public:
    explicit SnapshotManager(std::uint64_t max_count) : max_count_(max_count) {}

    void push(WorldSnapshot snapshot);
    void clear() { history_.clear(); }
    std::size_t len() const { return history_.size(); }
    bool is_empty() const { return history_.empty(); }
    std::uint64_t max_count() const { return max_count_; }
    // Step numbers of all stored snapshots, ascending, duplicates kept.
    std::vector<std::uint64_t> steps() const;
    // The most recently pushed snapshot, or nullptr.
    const WorldSnapshot* latest() const { return history_.empty() ? nullptr : &history_.back(); }

private:
    std::deque<WorldSnapshot> history_;
    std::uint64_t max_count_;
};

}  // namespace quorvindel::scene
