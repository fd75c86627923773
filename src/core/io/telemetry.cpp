/*
 * Keeps a bounded window of per-step physics statistics and summarises it. push drops the oldest
 * entry once the window is full, so every query sees at most window_size_ entries, oldest first.
 * The JSON and scalar queries return nullopt on an empty window; energy_trend returns 0 below two
 * entries, and to_csv and time_series then give just the header or an empty vector.
 */
#include "core/io/telemetry.hpp"

#include <cmath>
#include <stdexcept>

#include "common/error.hpp"
#include "common/json_writer.hpp"
#include "common/number_format.hpp"

namespace quorvindel::io {

TelemetrySession::TelemetrySession(std::uint64_t window_size) : window_size_(window_size) {
    // With a zero window, push would evict from an empty deque.
    if (window_size == 0) throw std::invalid_argument("window_size must be positive");
}

void TelemetrySession::push(const PhysicsStats& s) {
    // Evicting before appending keeps the size within the window: with a window of 3, pushing
    // steps 1 to 4 leaves 2, 3 and 4.
    if (entries_.size() >= window_size_) entries_.pop_front();
    entries_.push_back(s);
}

// Reports the newest entry only, with every field of PhysicsStats.
std::optional<std::string> TelemetrySession::latest_json() const {
    if (entries_.empty()) return std::nullopt;
    const PhysicsStats& s = entries_.back();
    JsonWriter w;
    w.begin_object()
        .field_u64("step", s.step)
        .field_f64("dt", s.dt)
        .field_u64("body_count", s.body_count)
        .field_u64("sleeping_count", s.sleeping_count)
        .field_u64("contact_count", s.contact_count)
        .field_u64("island_count", s.island_count)
        .field_u64("solve_iterations", s.solve_iterations)
        .field_u64("broad_phase_pairs", s.broad_phase_pairs)
        .field_f64("kinetic_energy", s.kinetic_energy)
        .field_f64("elapsed_ms", s.elapsed_ms)
        .end_object();
    return w.take();
}

// Only dt, kinetic energy and elapsed time are averaged; sample_count is the number of entries in
// the window, not the number of steps ever pushed.
std::optional<std::string> TelemetrySession::average_json() const {
    if (entries_.empty()) return std::nullopt;
    double dt = 0.0, ke = 0.0, ms = 0.0;
    for (const PhysicsStats& s : entries_) {
        dt += s.dt;
        ke += s.kinetic_energy;
        ms += s.elapsed_ms;
    }
    const double n = static_cast<double>(entries_.size());
    JsonWriter w;
    w.begin_object()
        .field_f64("dt", dt / n)
        .field_f64("kinetic_energy", ke / n)
        .field_f64("elapsed_ms", ms / n)
        .field_u64("sample_count", entries_.size())
        .end_object();
    return w.take();
}

std::optional<double> TelemetrySession::avg_elapsed_ms() const {
    if (entries_.empty()) return std::nullopt;
    double ms = 0.0;
    for (const PhysicsStats& s : entries_) ms += s.elapsed_ms;
    // Same mean as the elapsed_ms field of average_json.
    return ms / static_cast<double>(entries_.size());
}

namespace {
// Maximum from the oldest value on; a NaN loses to any number.
template <class Get>
std::optional<double> peak(const std::deque<PhysicsStats>& entries, Get get) {
    if (entries.empty()) return std::nullopt;
    double m = get(entries.front());
    for (const PhysicsStats& s : entries) m = std::fmax(m, get(s));
    return m;
}
}  // namespace

std::optional<double> TelemetrySession::peak_elapsed_ms() const {
    return peak(entries_, [](const PhysicsStats& s) { return s.elapsed_ms; });
}

std::optional<double> TelemetrySession::peak_kinetic_energy() const {
    return peak(entries_, [](const PhysicsStats& s) { return s.kinetic_energy; });
}

// Least-squares slope of kinetic energy against entry index (0 = oldest), in energy per entry:
// energies 1, 3, 5 give sx 3, sy 9, sxx 5, sxy 13 and (39 - 27) / (15 - 9) = 2. A single entry
// would make the denominator 0, hence the early return.
double TelemetrySession::energy_trend() const {
    const std::size_t n = entries_.size();
    if (n < 2) return 0.0;
    double sx = 0.0, sy = 0.0, sxx = 0.0, sxy = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
        const double x = static_cast<double>(i), y = entries_[i].kinetic_energy;
        sx += x;
        sy += y;
        sxx += x * x;
        sxy += x * y;
    }
    const double nn = static_cast<double>(n);
    return (nn * sxy - sx * sy) / (nn * sxx - sx * sx);
}

// One row per entry, oldest first, with columns in header order; counts go through std::to_string
// and floating values through fmt::append_plain.
std::string TelemetrySession::to_csv() const {
    std::string s =
        "step,dt,body_count,sleeping_count,contact_count,island_count,solve_iterations,broad_phase_pairs,"
        "kinetic_energy,elapsed_ms\n";
    for (const PhysicsStats& e : entries_) {
        s += std::to_string(e.step) + ",";
        fmt::append_plain(s, e.dt);
        for (std::uint64_t c :
             {e.body_count, e.sleeping_count, e.contact_count, e.island_count, e.solve_iterations, e.broad_phase_pairs})
            s += "," + std::to_string(c);
        s += ',';
        fmt::append_plain(s, e.kinetic_energy);
        s += ',';
        fmt::append_plain(s, e.elapsed_ms);
        s += '\n';
    }
    return s;
}

// The lambdas capture nothing, so each converts to the plain function pointer; an unknown name
// throws before any entry is read, and the result holds one value per entry, oldest first, with
// counts converted to double.
std::vector<double> TelemetrySession::time_series(const std::string& field) const {
    double (*get)(const PhysicsStats&) = nullptr;
    if (field == "step")
        get = [](const PhysicsStats& s) { return static_cast<double>(s.step); };
    else if (field == "dt")
        get = [](const PhysicsStats& s) { return s.dt; };
    else if (field == "body_count")
        get = [](const PhysicsStats& s) { return static_cast<double>(s.body_count); };
    else if (field == "sleeping_count")
        get = [](const PhysicsStats& s) { return static_cast<double>(s.sleeping_count); };
    else if (field == "contact_count")
        get = [](const PhysicsStats& s) { return static_cast<double>(s.contact_count); };
    else if (field == "island_count")
        get = [](const PhysicsStats& s) { return static_cast<double>(s.island_count); };
    else if (field == "solve_iterations")
        get = [](const PhysicsStats& s) { return static_cast<double>(s.solve_iterations); };
    else if (field == "broad_phase_pairs")
        get = [](const PhysicsStats& s) { return static_cast<double>(s.broad_phase_pairs); };
    else if (field == "kinetic_energy")
        get = [](const PhysicsStats& s) { return s.kinetic_energy; };
    else if (field == "elapsed_ms")
        get = [](const PhysicsStats& s) { return s.elapsed_ms; };
    else
        throw KeyNotFound("Unknown telemetry field: " + field +
                          ". Valid fields: step, dt, body_count, sleeping_count, contact_count, island_count, "
                          "solve_iterations, broad_phase_pairs, kinetic_energy, elapsed_ms");
    std::vector<double> out;
    out.reserve(entries_.size());
    for (const PhysicsStats& s : entries_) out.push_back(get(s));
    return out;
}

}  // namespace quorvindel::io
