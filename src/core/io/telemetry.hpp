// Rolling window of per-step physics statistics pushed by the caller.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

namespace quorvindel::io {

struct SimulationTime {
    std::uint64_t step;
    double dt;
};

struct PhysicsStats {
    std::uint64_t step;
    double dt;
    std::uint64_t body_count, sleeping_count, contact_count, island_count, solve_iterations, broad_phase_pairs;
    double kinetic_energy;
    double elapsed_ms;
};

class TelemetrySession {
public:
    // Throws std::invalid_argument "window_size must be positive" for 0.
    explicit TelemetrySession(std::uint64_t window_size);

    void push(const PhysicsStats& s);
    std::size_t len() const { return entries_.size(); }
    void clear() { entries_.clear(); }
    std::optional<std::string> latest_json() const;
    std::optional<std::string> average_json() const;
    std::optional<double> avg_elapsed_ms() const;
    std::optional<double> peak_elapsed_ms() const;
    std::optional<double> peak_kinetic_energy() const;
    double energy_trend() const;
    std::string to_csv() const;
    // Throws KeyNotFound for an unknown field name.
    std::vector<double> time_series(const std::string& field) const;

private:
    std::uint64_t window_size_;
    std::deque<PhysicsStats> entries_;  // oldest first; grows on demand
};

}  // namespace quorvindel::io
