// State-space control system.
#include "bindings/common/bindings.hpp"
#include "bindings/constraints/constraints_bind.hpp"
#include "core/constraints/control_system.hpp"

namespace quorvindel::py::constraints_bind {

namespace cs = quorvindel::constraints;

// Instances come only from first_order_lag. The other members read, step or overwrite a system
// that this factory built.
void control_system(nb::module_& m) {
    using C = cs::ControlSystem;
    auto cls = add_class<C>(m, "PyControlSystem", "A simple state-space system: dx/dt = A x + B u, y = C x + D u.");
    // Calling PyControlSystem directly raises TypeError "cannot create ...". Instances therefore
    // come only from the static factory below.
    no_constructor(cls);
    cls.def_static("first_order_lag", &C::first_order_lag, nb::arg("tau"),
                   "Create a first-order lag system: dx/dt = -x/tau + u/tau.");
    cls.def(
        "step_euler", [](C& c, const std::vector<double>& u, double dt) { return c.step_euler(u, dt); }, nb::arg("u"),
        nb::arg("dt"), "One forward Euler step with input u; returns the output vector.");
    // n_steps arrives as USize. A negative or oversized count passes the caster, then raises
    // OverflowError when the lambda hands it to step_response, so no steps run.
    cls.def(
        "step_response", [](C& c, double dt, USize n_steps) { return c.step_response(dt, n_steps); }, nb::arg("dt"),
        nb::arg("n_steps"), "Output under a unit step on the first input, starting from a zero state.");
    cls.def("frequency_gain", &C::frequency_gain, nb::arg("f"),
            "Gain of a first-order system at frequency f (Hz); 1.0 otherwise.");
    // The getter returns a copy of the vector, so editing the returned list changes nothing.
    // Assign a whole list to change the system. The setter stores the list as given, whatever its
    // length relative to order, num_inputs or num_outputs.
    auto list_prop = [&cls](const char* name, std::vector<double> C::* field, const char* doc) {
        cls.def_prop_rw(
            name, [field](const C& c) { return c.*field; },
            [field](C& c, std::vector<double> v) { c.*field = std::move(v); }, doc);
    };
    // The setter reads the USize with get(), so a negative value raises OverflowError and leaves
    // the field unchanged.
    auto size_prop = [&cls](const char* name, std::uint64_t C::* field, const char* doc) {
        cls.def_prop_rw(
            name, [field](const C& c) { return c.*field; }, [field](C& c, USize v) { c.*field = v.get(); }, doc);
    };
    // The dimension fields and the flat matrices are separate members. Setting order writes only
    // order and does not resize state or any matrix.
    size_prop("order", &C::order, "System order (n).");
    list_prop("a_matrix", &C::a_matrix, "State matrix A (n×n, row-major flat).");
    list_prop("b_matrix", &C::b_matrix, "Input matrix B (n×m, row-major flat).");
    list_prop("c_matrix", &C::c_matrix, "Output matrix C (p×n, row-major flat).");
    list_prop("d_matrix", &C::d_matrix, "Feedthrough matrix D (p×m, row-major flat).");
    size_prop("num_inputs", &C::num_inputs, "Number of inputs (m).");
    size_prop("num_outputs", &C::num_outputs, "Number of outputs (p).");
    list_prop("state", &C::state, "Current state vector (n values).");
}

}  // namespace quorvindel::py::constraints_bind
