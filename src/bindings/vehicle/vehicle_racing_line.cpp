// TrackPoint and PyRacingLine.
#include "bindings/common/bindings.hpp"
#include "bindings/vehicle/vehicle_assembly.hpp"
#include "core/vehicle/racing_line.hpp"

namespace quorvindel::py {

void bind_racing_line(nb::module_& sub) {
    namespace veh = quorvindel::vehicle;
    using P = veh::TrackPoint;
    using R = veh::RacingLine;

    auto point = add_class<P>(sub, "TrackPoint", "A 2D point on the track.");
    // Each TrackPoint is built in place from x, y and half_width in that brace order. All three
    // fields stay writable, so a point's width can be adjusted before the list is handed to
    // PyRacingLine.
    point
        .def(
            "__init__", [](P* self, double x, double y, double half_width) { new (self) P{x, y, half_width}; },
            nb::arg("x"), nb::arg("y"), nb::arg("half_width"))
        .def_rw("x", &P::x, "X coordinate (m).")
        .def_rw("y", &P::y, "Y coordinate (m).")
        .def_rw("half_width", &P::half_width, "Track half-width at this point (m).");

    auto cls = add_class<R>(sub, "PyRacingLine", "Racing line optimizer and analyzer.");
    // The constructor receives the Python sequence converted into a std::vector of TrackPoint
    // values. Later edits to the caller's TrackPoint objects therefore do not reach the racing
    // line, and centerline hands back another copy.
    cls.def(nb::init<std::vector<P>>(), nb::arg("centerline"))
        .def(
            "optimize_step", [](R& r, double alpha) { r.optimize_step(alpha); }, nb::arg("alpha"),
            "Run one step of minimum-curvature optimization (gradient descent on curvature).")
        .def(
            "optimize", [](R& r, U32 n_iter, double alpha) { r.optimize(n_iter.get(), alpha); }, nb::arg("n_iter"),
            nb::arg("alpha"), "Run n_iter optimization iterations.")
        .def(
            "curvature_at", [](const R& r, U64 i) { return r.curvature_at(i.get()); }, nb::arg("i"),
            "Compute local curvature at point i (using finite differences).")
        .def("total_curvature", &R::total_curvature, "Compute the total curvature of the current racing line.")
        .def_prop_ro(
            "centerline", [](const R& r) { return r.centerline(); }, "Get the track centerline.")
        .def_prop_ro(
            "racing_line",
            [](const R& r) {
                // Each racing-line point is read through [0] and [1] and turned into a two-element
                // vector. For example, points (1, 2) and (3, 4) come back as [[1.0, 2.0], [3.0,
                // 4.0]] rather than as TrackPoint objects. reserve sizes the outer vector once,
                // before the loop.
                std::vector<std::vector<double>> out;
                out.reserve(r.racing_line().size());
                for (const auto& p : r.racing_line()) out.push_back({p[0], p[1]});
                return out;
            },
            "Get the optimized racing line as a flat list of `[x, y]` pairs.")
        .def_prop_rw(
            "sector_boundaries", [](const R& r) { return r.sector_boundaries; },
            [](R& r, const std::vector<U64>& boundaries) {
                // Every U64 is unwrapped with get() into a fresh uint64_t vector, and
                // sector_boundaries is replaced as a whole only after the loop. Until then the old
                // boundaries stay as they were, and reading the property afterwards returns a
                // copy.
                std::vector<std::uint64_t> values;
                values.reserve(boundaries.size());
                for (const U64& b : boundaries) values.push_back(b.get());
                r.sector_boundaries = std::move(values);
            },
            nb::for_getter("Get the sector boundary indices."), nb::for_setter("Set the sector boundary indices."),
            nb::for_setter(nb::arg("boundaries")))
        .def_prop_rw(
            "sector_times", [](const R& r) { return r.sector_times; },
            [](R& r, std::vector<double> times) { r.sector_times = std::move(times); },
            nb::for_getter("Get the sector times from the last simulated lap."),
            nb::for_setter("Set the sector times."), nb::for_setter(nb::arg("times")))
        .def_rw("track_length", &R::track_length, "Total track length (m).");
}

}  // namespace quorvindel::py
