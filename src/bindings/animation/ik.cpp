// IkChain: FABRIK and two-bone inverse kinematics on a serial chain.
#include "bindings/common/bindings.hpp"
#include "bindings/common/registration.hpp"
#include "core/animation/ik.hpp"

namespace quorvindel::py {

namespace an = quorvindel::animation;

namespace {

// A sequence (not a str) of (length, cone_angle, third) tuples.
std::vector<an::IkSegment> ik_segments(nb::handle segments) {
    // read_records walks the sequence and reads each item with this lambda. An item of the wrong
    // shape aborts the whole conversion.
    return read_records<an::IkSegment>(segments, "segments", [](nb::handle segment) {
        // expect_tuple accepts only real tuples of exactly three items. A list raises TypeError
        // and a wrong length raises ValueError.
        nb::tuple t = expect_tuple(segment, 3);
        // Each field goes through to_f64, so a non-number raises the Python error from the float
        // conversion.
        return an::IkSegment{to_f64(t[0]), to_f64(t[1]), to_f64(t[2])};
    });
}

// solve receives the chain by non-const reference. The joint positions are read only after it
// returns, so the JSON shows the chain as the solver left it.
std::string solve_json(an::IkChain& chain, const an::IkSolver& solver, const Vec3& target) {
    an::IkSolver::Result r = solver.solve(chain, target.get());
    return an::ik_result_json(r, chain.joint_world_positions());
}

}  // namespace

void register_ik(nb::module_& m) {
    using C = an::IkChain;
    add_class<C>(m, "IkChain", "IkChain(root, segments)\n\nAn IK chain (root position + joint segments).")
        .def(
            "__init__",
            [](C* self, Vec3 root, Typed<nb::typed<nb::sequence, Tuple<double, double, double>>> segments) {
                // The root is unwrapped before the segments are converted. A bad segment list
                // raises before the chain is constructed.
                const auto& r = root.get();
                new (self) C(r, ik_segments(segments));
            },
            nb::arg("root"), nb::arg("segments"))
        .def("total_reach", &C::total_reach, "Total maximum reach of the chain.")
        .def("segment_count", &C::segment_count, "Number of segments in the chain.")
        .def("joint_world_positions", &C::joint_world_positions,
             "Compute world-space joint positions from root and local offsets.")
        .def(
            "solve_fabrik_json", [](C& c, Vec3 target) { return solve_json(c, an::IkSolver::fabrik(), target); },
            nb::arg("target"), "Solve FABRIK IK to reach the target and return the joint positions as JSON.")
        .def(
            "solve_two_bone_json", [](C& c, Vec3 target) { return solve_json(c, an::IkSolver::two_bone(), target); },
            nb::arg("target"), "Solve 2-bone analytic IK and return joint positions as JSON.");
}

}  // namespace quorvindel::py
