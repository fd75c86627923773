// Vehicle telemetry: samples built by the caller, a bounded recorder that
// keeps the latest ones, and their summary as lap statistics.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <optional>
#include <vector>

namespace quorvindel::vehicle {

struct TelemetrySample {
    double time = 0.0;   // s
    double speed = 0.0;  // m/s
    double g_lon = 0.0;  // positive = accelerating
    double g_lat = 0.0;
    std::uint32_t gear = 0;
    double rpm = 0.0;
    double throttle = 0.0;
    double brake = 0.0;
    double steer = 0.0;                   // rad
    std::array<double, 4> tire_temps{};   // °C, FL, FR, RL, RR
    std::array<double, 4> slip_angles{};  // rad, FL, FR, RL, RR
};

struct LapStats {
    double lap_time = 0.0;
    double max_speed = 0.0;
    double avg_speed = 0.0;
    double max_g_lat = 0.0;
    double max_g_lon_brake = 0.0;
    double max_g_lon_accel = 0.0;
    std::uint64_t sample_count = 0;
};

class Telemetry {
public:
    explicit Telemetry(std::uint64_t max_samples) : max_samples_(max_samples) {}

    // Appends a copy while recording, first dropping the oldest samples so
    // that at most max_samples remain (none at all for a limit of 0).
    void record(const TelemetrySample& sample);
    std::optional<TelemetrySample> sample(std::uint64_t i) const;
    std::vector<TelemetrySample> samples() const { return {samples_.begin(), samples_.end()}; }
    std::size_t sample_count() const { return samples_.size(); }
    void clear() { samples_.clear(); }
    // Summary of every retained sample in recording order; nothing when empty.
    std::optional<LapStats> lap_stats() const;

    std::uint64_t max_samples() const { return max_samples_; }
    // Only changes the limit; a lower limit trims on the next record.
    void set_max_samples(std::uint64_t n) { max_samples_ = n; }
    bool recording = true;

private:
    std::deque<TelemetrySample> samples_;  // oldest first
    std::uint64_t max_samples_;
};

}  // namespace quorvindel::vehicle
