/*
 * Keeps a bounded, oldest-first history of caller-built samples. record appends while recording
 * and evicts from the front, and lap_stats folds the retained samples into maxima, mean speed and
 * a time span.
 */
#include "core/vehicle/vehicle_telemetry.hpp"

#include <cmath>

namespace quorvindel::vehicle {

void Telemetry::record(const TelemetrySample& sample) {
    if (!recording) return;
    if (max_samples_ == 0) {
        samples_.clear();
        return;
    }
    while (samples_.size() >= max_samples_) samples_.pop_front();
    samples_.push_back(sample);
}

std::optional<TelemetrySample> Telemetry::sample(std::uint64_t i) const {
    if (i >= samples_.size()) return std::nullopt;
    return samples_[static_cast<std::size_t>(i)];
}

std::optional<LapStats> Telemetry::lap_stats() const {
    if (samples_.empty()) return std::nullopt;
    LapStats s;
    // Covers only the retained window, so eviction shortens it; a single sample gives 0.
    s.lap_time = samples_.back().time - samples_.front().time;
    double speed_sum = 0.0;
    for (const TelemetrySample& x : samples_) {
        // Running maxima from 0; a NaN fails every comparison and is skipped.
        if (x.speed > s.max_speed) s.max_speed = x.speed;
        speed_sum += x.speed;
        const double lat = std::fabs(x.g_lat);
        if (lat > s.max_g_lat) s.max_g_lat = lat;
        const double braking = -x.g_lon > 0.0 ? -x.g_lon : 0.0;
        if (braking > s.max_g_lon_brake) s.max_g_lon_brake = braking;
        const double accelerating = x.g_lon > 0.0 ? x.g_lon : 0.0;
        if (accelerating > s.max_g_lon_accel) s.max_g_lon_accel = accelerating;
    }
    s.avg_speed = speed_sum / static_cast<double>(samples_.size());
    s.sample_count = samples_.size();
    return s;
}

}  // namespace quorvindel::vehicle
