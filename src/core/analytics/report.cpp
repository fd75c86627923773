/*
 * Serialises a SimulationReport and a DataExporter's rows to JSON or CSV, and turns energy and
 * momentum tracker results into text anomaly messages. as_json walks each tracker in a fixed key
 * order, opening and closing nested objects and arrays on one JsonWriter, so the calls must stay
 * balanced. check_energy and check_momentum only add to anomaly_list, which as_json writes last.
 */
#include "core/analytics/report.hpp"

#include "common/json_writer.hpp"
#include "common/number_format.hpp"

namespace quorvindel::analytics {

namespace {

// Writes a deque or vector of fixed-size double rows as an array of arrays, one inner array per
// row, in the container's order.
template <class Rows>
void write_rows(JsonWriter& w, const Rows& rows) {
    w.begin_array();
    for (const auto& r : rows) w.f64_array(r.data(), r.size());
    w.end_array();
}

}  // namespace

std::string SimulationReport::as_json() const {
    JsonWriter w(true);
    w.begin_object();
    // Each begin_object or begin_array below needs its matching end call before the next sibling
    // key is written.
    w.field_u64("total_steps", total_steps).field_f64("total_time", total_time);

    w.key("energy").begin_object();
    w.key("history");
    write_rows(w, energy.history);
    w.field_u64("capacity", energy.capacity).field_f64("anomaly_threshold", energy.anomaly_threshold);
    w.key("anomalies").begin_array();
    // Each anomaly becomes a two-element array [step index, signed delta] rather than an object.
    for (const auto& [index, delta] : energy.anomalies) w.begin_array().u64(index).f64(delta).end_array();
    w.end_array().end_object();

    w.key("momentum").begin_object();
    w.key("history");
    write_rows(w, momentum.history);
    w.field_f64("initial_linear", momentum.initial_linear)
        .field_f64("initial_angular", momentum.initial_angular)
        .field_f64("tolerance", momentum.tolerance)
        .end_object();

    w.key("collision").begin_object();
    w.field_u64("total_collisions", collision.total_collisions);
    w.key("pair_counts").begin_array();
    // Pairs are written as [body_a, body_b, count] in order of first appearance, with the bodies
    // in the order first recorded.
    for (const PairCount& p : collision.pair_counts)
        w.begin_array().u64(p.body_a).u64(p.body_b).u64(p.count).end_array();
    w.end_array();
    w.key("impulse_histogram").begin_array();
    for (std::uint64_t c : collision.impulse_histogram) w.u64(c);
    w.end_array();
    w.field_f64("max_impulse", collision.max_impulse)
        .field_f64("depth_min", collision.depth_min)
        .field_f64("depth_max", collision.depth_max)
        .field_f64("depth_mean", collision.depth_mean)
        .field_f64("depth_sum", collision.depth_sum)
        .field_u64("depth_count", collision.depth_count)
        .end_object();

    w.key("sleep").begin_object();
    w.field_u64("total_wake_events", sleep.total_wake_events).field_u64("total_sleep_events", sleep.total_sleep_events);
    w.key("sleeping_fraction_history");
    write_rows(w, sleep.sleeping_fraction_history);
    w.field_u64("capacity", sleep.capacity).end_object();

    w.key("constraint").begin_object();
    w.field_f64("mean_residual", constraint.mean_residual)
        .field_f64("max_residual", constraint.max_residual)
        .field_f64("mean_iterations", constraint.mean_iterations)
        .field_f64("warm_start_rate", constraint.warm_start_rate)
        .field_u64("sample_count", constraint.sample_count)
        .field_f64("residual_sum", constraint.residual_sum)
        .field_f64("iterations_sum", constraint.iterations_sum)
        .end_object();

    w.key("performance").begin_object();
    w.key("history").begin_array();
    for (const StepTimings& t : performance.history) {
        w.begin_object()
            .field_f64("broad_ms", t.broad_ms)
            .field_f64("narrow_ms", t.narrow_ms)
            .field_f64("solver_ms", t.solver_ms)
            .field_f64("integration_ms", t.integration_ms)
            .field_f64("total_ms", t.total_ms)
            .end_object();
    }
    w.end_array();
    w.field_u64("capacity", performance.capacity).end_object();

    w.key("anomaly_list").begin_array();
    for (const std::string& s : anomaly_list) w.string(s);
    w.end_array();
    w.end_object();
    return w.take();
}

// Adds one message per call, so calling it twice with anomalies present lists the message twice; 3
// recorded jumps give "Energy anomalies detected: 3 jumps".
void SimulationReport::check_energy() {
    if (!energy.anomalies.empty())
        anomaly_list.push_back("Energy anomalies detected: " + std::to_string(energy.anomalies.size()) + " jumps");
}

// The deviation is rounded to 4 decimals, so a deviation of 0.0123456 is written as "0.0123".
void SimulationReport::check_momentum() {
    if (!momentum.linear_conserved())
        anomaly_list.push_back("Linear momentum not conserved; max deviation = " +
                               fmt::fixed(momentum.max_linear_deviation(), 4));
}

std::string DataExporter::to_csv() const {
    std::string s = "time,body_id,px,py,pz,vx,vy,vz,ke\n";
    // The 96 bytes per row only presize the buffer for the nine comma-separated fields; longer
    // rows still grow it.
    s.reserve(s.size() + rows.size() * 96);
    for (const ExportRow& r : rows) {
        fmt::append_fixed(s, r.time, 6);
        s += ',';
        s += std::to_string(r.body_id);
        // The seven values after body_id follow the header's px..ke order; each is preceded by its
        // comma, so no row ends with a trailing comma.
        for (double v : {r.px, r.py, r.pz, r.vx, r.vy, r.vz, r.ke}) {
            s += ',';
            fmt::append_fixed(s, v, 6);
        }
        s += '\n';
    }
    return s;
}

// Same columns as to_csv, but each row is an unkeyed array [time, body_id, px, py, pz, vx, vy, vz,
// ke] and the numbers go through the writer's f64 instead of fixed 6-decimal text.
std::string DataExporter::to_json() const {
    JsonWriter w(true);
    w.begin_array();
    for (const ExportRow& r : rows) {
        w.begin_array().f64(r.time).u64(r.body_id);
        for (double v : {r.px, r.py, r.pz, r.vx, r.vy, r.vz, r.ke}) w.f64(v);
        w.end_array();
    }
    w.end_array();
    return w.take();
}

}  // namespace quorvindel::analytics
