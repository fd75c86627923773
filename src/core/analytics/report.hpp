// A simulation quality report bundling one tracker of each kind, and the
// per-body state exporter.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/analytics/statistics.hpp"
#include "core/analytics/trackers.hpp"

namespace quorvindel::analytics {

// The defaults size each tracker: 1000-entry energy, sleep and timing histories, a 0.5 relative
// energy jump threshold, a 0.01 momentum tolerance and 32 impulse bins spanning 0 to 1000.
struct SimulationReport {
    std::uint64_t total_steps = 0;
    double total_time = 0.0;
    EnergyTracker energy{1000, 0.5};
    MomentumTracker momentum{0.01};
    CollisionStats collision{32, 1000.0};
    SleepStats sleep{1000};
    ConstraintStats constraint;
    PerformanceTracker performance{1000};
    std::vector<std::string> anomaly_list;

    std::string as_json() const;  // indented
    // Takes the message by value and moves it in, so a caller passing a temporary avoids a copy.
    void flag_anomaly(std::string msg) { anomaly_list.push_back(std::move(msg)); }
    void check_energy();
    void check_momentum();
};

struct ExportRow {
    double time;
    std::uint32_t body_id;
    double px, py, pz, vx, vy, vz, ke;
};

struct DataExporter {
    std::vector<ExportRow> rows;

    // Copies the three position and velocity components into one flat row, in the column order
    // to_csv writes.
    void record(double time, std::uint32_t body_id, const std::array<double, 3>& p, const std::array<double, 3>& v,
                double ke) {
        rows.push_back({time, body_id, p[0], p[1], p[2], v[0], v[1], v[2], ke});
    }
    std::string to_csv() const;
    std::string to_json() const;  // indented
};

}  // namespace quorvindel::analytics
