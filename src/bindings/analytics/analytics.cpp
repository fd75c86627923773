// The analytics submodule: snapshots, conservation trackers, statistics,
// the simulation report and the data exporter.
#include <tuple>

#include "bindings/common/bindings.hpp"
#include "bindings/common/registration.hpp"
#include "core/analytics/report.hpp"
#include "core/analytics/snapshots.hpp"

namespace quorvindel::py {

namespace an = quorvindel::analytics;

namespace {

// Read-write unsigned field whose setter raises OverflowError for negatives.
template <class C>
void u64_field(nb::class_<C>& cls, const char* name, std::uint64_t C::* member, const char* doc) {
    // The lambdas capture the pointer-to-member by value, so one template serves every unsigned
    // field of any bound class. The getter returns a copy of the member. The setter takes the U64
    // wrapper and assigns it, which relies on U64 converting to std::uint64_t.
    cls.def_prop_rw(
        name, [member](const C& c) { return c.*member; }, [member](C& c, U64 v) { c.*member = v; }, nb::arg("v"), doc);
}

// Same shape as u64_field for double members. The setter takes a plain double and stores whatever
// nanobind's float conversion yields, with no range check in this binding.
template <class C>
void f64_field(nb::class_<C>& cls, const char* name, double C::* member, const char* doc) {
    cls.def_prop_rw(
        name, [member](const C& c) { return c.*member; }, [member](C& c, double v) { c.*member = v; }, nb::arg("v"),
        doc);
}

// Read-only variant for values the C++ side computes itself. Python can read them, and any attempt
// to assign raises the usual read-only property error.
template <class C>
void f64_read(nb::class_<C>& cls, const char* name, double C::* member, const char* doc) {
    cls.def_prop_ro(name, [member](const C& c) { return c.*member; }, doc);
}

// Read-only unsigned variant. It needs no U64 wrapper because there is no setter to range-check.
template <class C>
void u64_read(nb::class_<C>& cls, const char* name, std::uint64_t C::* member, const char* doc) {
    cls.def_prop_ro(name, [member](const C& c) { return c.*member; }, doc);
}

// Turns each row of a container of tuple-like rows into a std::tuple holding elements 0..N-1, so
// nanobind can hand Python a list of plain tuples.
template <class Rows, std::size_t... I>
auto rows_as_tuples(const Rows& rows, std::index_sequence<I...>) {
    using Row = typename Rows::value_type;
    // decltype is unevaluated, so Row{} only has to be a valid expression. std::make_tuple decays
    // the references, so each element is stored by value. For example, a row of four doubles gives
    // std::tuple<double, double, double, double>.
    std::vector<decltype(std::make_tuple(std::get<I>(Row{})...))> out;
    // Reserving the full row count up front means the copy below never reallocates.
    out.reserve(rows.size());
    for (const Row& r : rows) out.push_back(std::make_tuple(std::get<I>(r)...));
    return out;
}
// The caller picks N. For example, rows_as_tuples<4>(history) uses indices 0,1,2,3. A smaller N
// drops trailing row elements, and an N larger than the row fails to compile in std::get.
template <std::size_t N, class Rows>
auto rows_as_tuples(const Rows& rows) {
    return rows_as_tuples(rows, std::make_index_sequence<N>{});
}

// Registers Snapshot, PhysicsAnalytics and AggregateMetrics on the analytics submodule.
void bind_snapshots(nb::module_& sub) {
    auto snap = add_class<an::Snapshot>(sub, "PySnapshot", "A snapshot of global physics state at one time step.");
    // The default constructor lets Python build a snapshot field by field before passing it to
    // PyPhysicsAnalytics.snapshot.
    snap.def(nb::init<>());
    f64_field(snap, "time", &an::Snapshot::time, "Simulation time (seconds).");
    f64_field(snap, "kinetic_energy", &an::Snapshot::kinetic_energy, "Total kinetic energy (J).");
    f64_field(snap, "potential_energy", &an::Snapshot::potential_energy, "Total potential energy (J).");
    // total_energy is a stored field of its own. Assigning kinetic_energy or potential_energy here
    // does not change it unless compute_total is called.
    f64_field(snap, "total_energy", &an::Snapshot::total_energy, "Total energy (KE + PE).");
    f64_field(snap, "linear_momentum", &an::Snapshot::linear_momentum, "Linear momentum magnitude `|p|`.");
    f64_field(snap, "angular_momentum", &an::Snapshot::angular_momentum, "Angular momentum magnitude `|L|`.");
    // The three counts go through u64_field, so a negative count from Python is refused instead of
    // wrapping around.
    u64_field(snap, "contact_count", &an::Snapshot::contact_count, "Number of active contacts.");
    u64_field(snap, "awake_count", &an::Snapshot::awake_count, "Number of awake bodies.");
    u64_field(snap, "sleeping_count", &an::Snapshot::sleeping_count, "Number of sleeping bodies.");
    f64_field(snap, "step_ms", &an::Snapshot::step_ms, "Step wall-clock time in milliseconds.");
    snap.def("compute_total", &an::Snapshot::compute_total, "Compute the total energy.");

    using PA = an::PhysicsAnalytics;
    // The docstring says the object keeps a snapshot history bounded by max_snapshots and hands
    // work to sub-trackers.
    auto pa = add_class<PA>(sub, "PyPhysicsAnalytics",
                            "Master analytics object for a simulation.\n\n"
                            "Holds snapshot history and delegates to sub-trackers.");
    // nanobind's custom __init__ gives self as uninitialised storage, so the object is built with
    // placement new from the converted U64 limit.
    pa.def(
          "__init__", [](PA* self, U64 max) { new (self) PA(max); }, nb::arg("max_snapshots"))
        .def_prop_rw(
            "snapshots", [](const PA& a) { return std::vector<an::Snapshot>(a.snapshots.begin(), a.snapshots.end()); },
            [](PA& a, std::vector<an::Snapshot> v) { a.snapshots.assign(v.begin(), v.end()); }, nb::arg("v"),
            "Get snapshots.")
        .def("snapshot", &PA::snapshot, nb::arg("snap"), "Record a new snapshot.")
        .def("advance_step", &PA::advance_step, "Advance step counter.")
        .def("latest", &PA::latest, "Most recent snapshot (cloned).")
        .def("is_empty", &PA::is_empty, "True if no snapshots recorded.")
        .def("compute_metrics", &PA::compute_metrics, "Compute aggregate metrics over all snapshots.");
    // max_snapshots is writable from Python. This setter only stores the number; it does not trim
    // snapshots already held.
    u64_field(pa, "max_snapshots", &PA::max_snapshots, "Get max_snapshots.");
    // step is also writable, so Python can reset or move the counter that advance_step increments.
    u64_field(pa, "step", &PA::step, "Get step.");

    using AM = an::AggregateMetrics;
    // The metrics object is default-constructible and fully writable. compute_metrics normally
    // fills it, but Python can also build one by hand.
    auto am = add_class<AM>(sub, "PyAggregateMetrics", "Aggregate metrics derived from snapshot history.");
    am.def(nb::init<>());
    f64_field(am, "mean_ke", &AM::mean_ke, "Mean kinetic energy.");
    f64_field(am, "mean_pe", &AM::mean_pe, "Mean potential energy.");
    f64_field(am, "max_ke", &AM::max_ke, "Maximum kinetic energy observed.");
    f64_field(am, "min_ke", &AM::min_ke, "Minimum kinetic energy observed.");
    f64_field(am, "mean_step_ms", &AM::mean_step_ms, "Mean step wall-clock time (ms).");
    f64_field(am, "max_step_ms", &AM::max_step_ms, "Maximum step wall-clock time (ms).");
    // sample_count holds the number of snapshots the aggregate was built from.
    u64_field(am, "sample_count", &AM::sample_count, "Number of snapshots in this aggregate.");
}

// Registers the energy and momentum trackers. Their histories are exposed read-only as lists of
// tuples.
void bind_trackers(nb::module_& sub) {
    using ET = an::EnergyTracker;
    // The tracker takes a history capacity and an anomaly threshold at construction. Both are
    // read-only afterwards.
    auto et = add_class<ET>(sub, "PyEnergyTracker", "Tracks kinetic, potential, and total energy over time.");
    // capacity arrives as U64, so a negative capacity is refused before the constructor runs.
    et.def(
          "__init__", [](ET* self, U64 cap, double thr) { new (self) ET(cap, thr); }, nb::arg("capacity"),
          nb::arg("anomaly_threshold"))
        .def_prop_ro(
            "history", [](const ET& t) { return rows_as_tuples<4>(t.history); },
            "Get history as list of (time, ke, pe, total) tuples.")
        .def_prop_ro(
            "capacity", [](const ET& t) { return t.capacity; }, "Get capacity.")
        .def_prop_ro(
            "anomaly_threshold", [](const ET& t) { return t.anomaly_threshold; }, "Get anomaly_threshold.")
        .def_prop_ro(
            "anomalies", [](const ET& t) { return t.anomalies; },
            "Get anomalies as list of (step_index, delta_energy) tuples.")
        .def("record", &ET::record, nb::arg("time"), nb::arg("ke"), nb::arg("pe"), "Record a step's energy.")
        .def("mean_ke", &ET::mean_ke, "Mean kinetic energy.")
        .def("mean_total", &ET::mean_total, "Mean total energy.")
        .def("latest_total", &ET::latest_total, "Latest total energy (or 0).")
        .def("has_anomalies", &ET::has_anomalies, "True if any anomalies were detected.");

    using MT = an::MomentumTracker;
    // nb::init<double> is enough here because the only argument is a float, so no U64 wrapper is
    // needed.
    add_class<MT>(sub, "PyMomentumTracker", "Tracks linear and angular momentum conservation.")
        .def(nb::init<double>(), nb::arg("tolerance"))
        .def_prop_ro(
            "history", [](const MT& t) { return rows_as_tuples<3>(t.history); },
            "Get history as list of (time, lin_mom, ang_mom) tuples.")
        .def_prop_ro(
            "initial_linear", [](const MT& t) { return t.initial_linear; }, "Get initial_linear.")
        .def_prop_ro(
            "initial_angular", [](const MT& t) { return t.initial_angular; }, "Get initial_angular.")
        .def_prop_ro(
            "tolerance", [](const MT& t) { return t.tolerance; }, "Get tolerance.")
        .def("record", &MT::record, nb::arg("time"), nb::arg("linear_mag"), nb::arg("angular_mag"), "Record a step.")
        .def("linear_conserved", &MT::linear_conserved, "True if linear momentum is conserved within tolerance.")
        .def("angular_conserved", &MT::angular_conserved, "True if angular momentum is conserved within tolerance.")
        .def("max_linear_deviation", &MT::max_linear_deviation, "Maximum linear momentum deviation.");
}

// Flattens a PairCount into (body_a, body_b, count), so Python receives plain tuples and no
// separate PairCount class has to be bound.
std::tuple<std::uint32_t, std::uint32_t, std::uint64_t> pair_tuple(const an::PairCount& p) {
    return {p.body_a, p.body_b, p.count};
}

// Registers collision, sleep, constraint and timing statistics, plus the performance tracker.
void bind_statistics(nb::module_& sub) {
    using CS = an::CollisionStats;
    // The constructor takes the histogram bin count and the impulse ceiling. Both go straight to
    // the C++ constructor.
    auto cs = add_class<CS>(sub, "PyCollisionStats", "Statistics about collisions over the simulation.");
    cs.def(
          "__init__", [](CS* self, U64 n_bins, double max_impulse) { new (self) CS(n_bins, max_impulse); },
          nb::arg("n_bins"), nb::arg("max_impulse"))
        .def_prop_ro(
            "pair_counts",
            [](const CS& c) {
                // A new list is built on every property access, so changing it in Python never
                // affects the stats object.
                std::vector<std::tuple<std::uint32_t, std::uint32_t, std::uint64_t>> out;
                for (const auto& p : c.pair_counts) out.push_back(pair_tuple(p));
                return out;
            },
            "Get pair_counts.")
        .def_prop_ro(
            "impulse_histogram", [](const CS& c) { return c.impulse_histogram; }, "Get impulse_histogram.")
        .def(
            "record_collision",
            [](CS& c, U32 a, U32 b, double impulse, double depth) { c.record_collision(a, b, impulse, depth); },
            nb::arg("body_a"), nb::arg("body_b"), nb::arg("impulse"), nb::arg("depth"), "Record a collision event.")
        .def("reset", &CS::reset, "Reset all stats.")
        .def(
            "most_collided_pair",
            [](const CS& c) -> std::optional<std::tuple<std::uint32_t, std::uint32_t, std::uint64_t>> {
                // When the C++ call finds no pair, the function returns std::nullopt, which Python
                // sees as None.
                if (auto p = c.most_collided_pair()) return pair_tuple(*p);
                return std::nullopt;
            },
            "Most collided pair (if any).");
    // These statistics are read-only, so they can change only through record_collision and reset.
    u64_read(cs, "total_collisions", &CS::total_collisions, "Get total_collisions.");
    f64_read(cs, "max_impulse", &CS::max_impulse, "Get max_impulse.");
    f64_read(cs, "depth_min", &CS::depth_min, "Get depth_min.");
    f64_read(cs, "depth_max", &CS::depth_max, "Get depth_max.");
    f64_read(cs, "depth_mean", &CS::depth_mean, "Get depth_mean.");

    using SS = an::SleepStats;
    // Sleep statistics are bounded by a capacity given at construction and read-only afterwards.
    auto ss = add_class<SS>(sub, "PySleepStats", "Statistics about body sleep/wake behaviour.");
    ss.def(
          "__init__", [](SS* self, U64 cap) { new (self) SS(cap); }, nb::arg("capacity"))
        .def_prop_ro(
            "sleeping_fraction_history", [](const SS& s) { return rows_as_tuples<2>(s.sleeping_fraction_history); },
            "Get sleeping_fraction_history as list of (time, fraction) tuples.")
        .def(
            "record",
            [](SS& s, double time, U64 sleeping, U64 total, U64 wakes, U64 sleeps) {
                // Each U64 argument has already been range-checked by its wrapper and is converted
                // to the C++ parameter type at this call.
                s.record(time, sleeping, total, wakes, sleeps);
            },
            nb::arg("time"), nb::arg("sleeping"), nb::arg("total"), nb::arg("wakes"), nb::arg("sleeps"),
            "Record a step with body counts.")
        .def("mean_sleeping_fraction", &SS::mean_sleeping_fraction, "Mean sleeping fraction.");
    // The event totals are read-only, so they grow only through record.
    u64_read(ss, "total_wake_events", &SS::total_wake_events, "Get total_wake_events.");
    u64_read(ss, "total_sleep_events", &SS::total_sleep_events, "Get total_sleep_events.");
    u64_read(ss, "capacity", &SS::capacity, "Get capacity.");

    using CT = an::ConstraintStats;
    // Constraint statistics take no constructor arguments. They are fed one solver step at a time
    // through record.
    auto ct = add_class<CT>(sub, "PyConstraintStats", "Solver and constraint quality statistics.");
    ct.def(nb::init<>())
        .def(
            "record",
            [](CT& c, double residual, U32 iterations, double fraction) { c.record(residual, iterations, fraction); },
            nb::arg("residual"), nb::arg("iterations"), nb::arg("warm_start_fraction"), "Record a solver step.")
        .def("is_converging", &CT::is_converging, nb::arg("threshold"), "True if the solver is converging well.");
    // The means and maxima are read-only, so they change only through record.
    f64_read(ct, "mean_residual", &CT::mean_residual, "Get mean_residual.");
    f64_read(ct, "max_residual", &CT::max_residual, "Get max_residual.");
    f64_read(ct, "mean_iterations", &CT::mean_iterations, "Get mean_iterations.");
    f64_read(ct, "warm_start_rate", &CT::warm_start_rate, "Get warm_start_rate.");

    using ST = an::StepTimings;
    // StepTimings is a writable value type. total_ms is stored separately and is refreshed from
    // the phases only by compute_total.
    auto st = add_class<ST>(sub, "PyStepTimings", "Breakdown of time spent per pipeline phase (milliseconds).");
    st.def(nb::init<>());
    f64_field(st, "broad_ms", &ST::broad_ms, "Broadphase collision detection (ms).");
    f64_field(st, "narrow_ms", &ST::narrow_ms, "Narrowphase collision detection (ms).");
    f64_field(st, "solver_ms", &ST::solver_ms, "Constraint solver (ms).");
    f64_field(st, "integration_ms", &ST::integration_ms, "Integration (ms).");
    f64_field(st, "total_ms", &ST::total_ms, "Total step time (ms).");
    st.def("compute_total", &ST::compute_total, "Compute total as sum of phases.");

    using PT = an::PerformanceTracker;
    // The performance tracker keeps a history of StepTimings bounded by a capacity set at
    // construction.
    auto pt = add_class<PT>(sub, "PyPerformanceTracker", "Tracks per-step performance timings.");
    // The history setter assigns every element it is given. Nothing in this binding trims it to
    // capacity.
    pt.def(
          "__init__", [](PT* self, U64 cap) { new (self) PT(cap); }, nb::arg("capacity"))
        .def_prop_rw(
            "history", [](const PT& p) { return std::vector<ST>(p.history.begin(), p.history.end()); },
            [](PT& p, std::vector<ST> v) { p.history.assign(v.begin(), v.end()); }, nb::arg("v"),
            "Get history as list of PyStepTimings.")
        .def("record", &PT::record, nb::arg("timings"), "Record a step's timings.")
        .def("mean_total_ms", &PT::mean_total_ms, "Rolling average total step time.")
        .def("peak_total_ms", &PT::peak_total_ms, "Peak total step time.")
        .def("export_csv", &PT::export_csv, "Export timings as CSV string.");
    // Unlike the history, capacity is read-only, so it can only be set when the tracker is built.
    u64_read(pt, "capacity", &PT::capacity, "Get capacity.");
}

// Registers the benchmark class. Its run method drives a mock simulation with a caller-given
// artificial cost per step.
void bind_benchmark(nb::module_& sub) {
    using B = an::Benchmark;
    auto b = add_class<B>(sub, "PyBenchmark", "Benchmarks a physics simulation over N steps.");
    // Both counts are converted through U64 before the C++ constructor sees them.
    b.def(
         "__init__", [](B* self, U64 bodies, U64 constraints) { new (self) B(bodies, constraints); },
         nb::arg("body_count"), nb::arg("constraint_count"))
        .def(
            "run", [](B& b, U64 n, double cost) { b.run(n, cost); }, nb::arg("n_steps"), nb::arg("step_cost_ms"),
            "Run `n_steps` of a mock simulation with artificial cost.")
        .def("steps_per_second", [](const B& b) { return b.throughput; }, "Throughput in steps/s.");
    // steps_per_second and the throughput property read the same stored field. Both report the
    // value the last run left there.
    u64_field(b, "steps_run", &B::steps_run, "Number of steps run.");
    f64_field(b, "total_ms", &B::total_ms, "Total wall-clock time for all steps (ms, simulated).");
    f64_field(b, "throughput", &B::throughput, "Throughput in steps per second.");
    u64_field(b, "body_count", &B::body_count, "Body count used in the benchmark.");
    u64_field(b, "constraint_count", &B::constraint_count, "Constraint count used.");
}

// Read-write property for a SimulationReport member of any type M. The getter returns by value, so
// Python gets a copy; changing that copy does not change the report until it is assigned back.
template <class C, class M>
void tracker_field(nb::class_<an::SimulationReport>& cls, const char* name, M an::SimulationReport::* member,
                   const char* doc) {
    cls.def_prop_rw(
        name, [member](const an::SimulationReport& r) { return r.*member; },
        [member](an::SimulationReport& r, const M& v) { r.*member = v; }, nb::arg("v"), doc);
}

// Exposes each sub-tracker of the report as a copy-in, copy-out property, together with JSON
// output and the anomaly checks.
void bind_report(nb::module_& sub) {
    using R = an::SimulationReport;
    auto r = add_class<R>(sub, "PySimulationReport", "A full simulation quality report.");
    r.def(nb::init<>());
    u64_field(r, "total_steps", &R::total_steps, "Get total_steps.");
    f64_field(r, "total_time", &R::total_time, "Get total_time.");
    // M is deduced from the pointer-to-member, so one template call covers each tracker type.
    tracker_field<R>(r, "energy", &R::energy, "Get energy tracker (cloned).");
    tracker_field<R>(r, "momentum", &R::momentum, "Get momentum tracker (cloned).");
    tracker_field<R>(r, "collision", &R::collision, "Get collision stats (cloned).");
    tracker_field<R>(r, "sleep", &R::sleep, "Get sleep stats (cloned).");
    tracker_field<R>(r, "constraint", &R::constraint, "Get constraint stats (cloned).");
    tracker_field<R>(r, "performance", &R::performance, "Get performance tracker (cloned).");
    tracker_field<R>(r, "anomaly_list", &R::anomaly_list, "Get anomaly_list.");
    // check_energy and check_momentum are documented to append to anomaly_list through
    // flag_anomaly when their condition holds.
    r.def("as_json", &R::as_json, "Serialise report to JSON string.")
        .def("flag_anomaly", &R::flag_anomaly, nb::arg("msg"), "Append an anomaly message.")
        .def("check_energy", &R::check_energy, "Run a check and flag if energy anomalies exist.")
        .def("check_momentum", &R::check_momentum, "Run a check and flag if momentum is not conserved.");
}

// Registers the exporter. Rows are added one body state at a time and read back as tuples, CSV or
// JSON.
void bind_exporter(nb::module_& sub) {
    using D = an::DataExporter;
    add_class<D>(sub, "PyDataExporter", "Exports simulation state to CSV or JSON.")
        .def(nb::init<>())
        .def_prop_ro(
            "rows",
            [](const D& d) {
                // The tuple order is time, body_id, position x/y/z, velocity x/y/z, kinetic
                // energy. It follows the field order the getter reads.
                std::vector<std::tuple<double, std::uint32_t, double, double, double, double, double, double, double>>
                    out;
                out.reserve(d.rows.size());
                for (const auto& r : d.rows)
                    out.emplace_back(r.time, r.body_id, r.px, r.py, r.pz, r.vx, r.vy, r.vz, r.ke);
                return out;
            },
            "Get all rows as list of tuples.")
        .def(
            "record",
            [](D& d, double time, U32 body_id, Vec3 position, Vec3 velocity, double ke) {
                // The Vec3 arguments have already converted position and velocity by the time this
                // forwarding call runs.
                d.record(time, body_id, position, velocity, ke);
            },
            nb::arg("time"), nb::arg("body_id"), nb::arg("position"), nb::arg("velocity"), nb::arg("ke"),
            "Record a body state.")
        .def("to_csv", &D::to_csv, "Export all rows to CSV.")
        .def("to_json", &D::to_json, "Export all rows to JSON.")
        .def(
            "row_count", [](const D& d) { return d.rows.size(); }, "Number of recorded rows.")
        .def("clear", [](D& d) { d.rows.clear(); }, "Clear all rows.");
}

}  // namespace

// Builds the analytics submodule, registers every class group on it, and attaches it to the parent
// module only after all of them are added.
void register_analytics_module(nb::module_& m) {
    nb::module_ sub = new_submodule("analytics");
    bind_snapshots(sub);
    bind_trackers(sub);
    bind_statistics(sub);
    bind_report(sub);
    bind_benchmark(sub);
    bind_exporter(sub);
    attach_submodule(m, sub);
}

}  // namespace quorvindel::py
