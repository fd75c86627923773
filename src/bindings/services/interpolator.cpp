// Spring followers and the interpolation functions.
#include "bindings/common/bindings.hpp"
#include "bindings/common/registration.hpp"
#include "core/services/interpolator.hpp"

namespace quorvindel::py {

namespace sv = quorvindel::services;

namespace {
// The vector follower keeps its target beside the core state.
struct SpringFollower3Py {
    // Core vector follower, which keeps the current value.
    sv::SpringFollower3 core;
    // Target kept beside the core, because each step passes it to update.
    quorvindel::Vec3 target;
};
}  // namespace

void register_interpolator(nb::module_& m) {
    using F = sv::SpringFollower;
    // Scalar follower; its value and target fields are written directly by set_value and
    // set_target.
    add_class<F>(m, "SpringFollower", "A critically-damped spring follower (scalar).")
        .def(
            "__init__",
            [](F* self, double initial, double stiffness) {
                // The user stiffness goes through spring_stiffness first, and critical_damping is
                // derived from that converted value, so damping always matches the stiffness
                // actually used.
                const double k = sv::spring_stiffness(stiffness);
                new (self) F(initial, k, sv::critical_damping(k));
            },
            nb::arg("initial_value"), nb::arg("stiffness"))
        .def_static(
            "with_damping",
            [](double initial, double stiffness, double damping) {
                // Damping is taken as given but clamped to be non-negative by fmax: -0.5 becomes
                // 0.0, and a NaN damping also becomes 0.0 because fmax returns the non-NaN
                // operand.
                return F(initial, sv::spring_stiffness(stiffness), std::fmax(damping, 0.0));
            },
            nb::arg("initial_value"), nb::arg("stiffness"), nb::arg("damping"), "Create with explicit damping ratio.")
        .def(
            "set_value", [](F& f, double v) { f.value = v; }, nb::arg("value"),
            "Set the current value directly (teleport).")
        .def(
            "set_target", [](F& f, double t) { f.target = t; }, nb::arg("target"), "Set the target value.")
        .def("step", &F::step, nb::arg("dt"), "Advance by dt and return the new value.");

    using F3 = SpringFollower3Py;
    // Vector follower, exposed through the wrapper above so the target lives in the Python object.
    add_class<F3>(m, "SpringFollower3", "A critically-damped spring follower (Vec3).")
        .def(
            "__init__",
            [](F3* self, Vec3 initial, double stiffness) {
                const double k = sv::spring_stiffness(stiffness);
                // The initial value seeds both the core value and the stored target, so the
                // follower starts on its target until set_target changes it.
                new (self) F3{sv::SpringFollower3(initial, k, sv::critical_damping(k)), initial.get()};
            },
            nb::arg("initial_value"), nb::arg("stiffness"))
        .def(
            "set_value", [](F3& f, Vec3 v) { f.core.value = v; }, nb::arg("value"), "Set the current value directly.")
        .def(
            "set_target", [](F3& f, Vec3 t) { f.target = t; }, nb::arg("target"), "Set the target Vec3.")
        .def(
            "step", [](F3& f, double dt) { return f.core.update(f.target, dt); }, nb::arg("dt"),
            "Advance by dt and return the new Vec3 value.");

    add_function(m, "lerp", &sv::lerp, nb::arg("a"), nb::arg("b"), nb::arg("t"),
                 "Linear interpolation between two f64 values.");
    // Wrapped in a lambda so a and b pass through the Vec3 converter before reaching the core; the
    // scalar functions are bound to the core directly.
    add_function(
        m, "lerp3", [](Vec3 a, Vec3 b, double t) { return sv::lerp3(a, b, t); }, nb::arg("a"), nb::arg("b"),
        nb::arg("t"), "Linear interpolation between two Vec3 values.");
    add_function(m, "exp_decay", &sv::exp_decay, nb::arg("current"), nb::arg("target"), nb::arg("rate"), nb::arg("dt"),
                 "Exponential decay toward target (scalar). Returns new value.");
    add_function(
        m, "exp_decay3",
        [](Vec3 current, Vec3 target, double rate, double dt) { return sv::exp_decay3(current, target, rate, dt); },
        nb::arg("current"), nb::arg("target"), nb::arg("rate"), nb::arg("dt"),
        "Exponential decay toward target (Vec3). Returns new value.");
    // Forwarded unchanged; no check is made here for equal in_min and in_max, so that case is left
    // to the core.
    add_function(m, "remap", &sv::remap, nb::arg("value"), nb::arg("in_min"), nb::arg("in_max"), nb::arg("out_min"),
                 nb::arg("out_max"), "Remap a value from one range to another.");
    add_function(m, "smoothstep", &sv::smoothstep, nb::arg("edge0"), nb::arg("edge1"), nb::arg("x"),
                 "Cubic Hermite smoothstep.");
}

}  // namespace quorvindel::py
