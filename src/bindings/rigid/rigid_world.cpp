/*
 * Exposes the rigid-body world, its pipeline configuration and the step executor to Python as
 * PyWorld, PyPipelineConfig and PyPhysicsPipeline. A world is built from a gravity vector, and
 * Python can read its bodies, joints, configuration, time and contacts through getters. The world
 * is advanced only by passing it to PyPhysicsPipeline.step, which changes that world in place and
 * counts the steps it has run. register_rigid_world registers the three classes in that order, so
 * the world class exists before the pipeline method that takes it.
 */
#include "bindings/common/bindings.hpp"
#include "bindings/rigid/rigid_parts.hpp"
#include "core/rigid/world.hpp"

namespace quorvindel::py {

namespace r = quorvindel::rigid;

namespace {

// Shared default for both constructors below: 9.81 along -Y and zero on X and Z, so a world or
// configuration built with no argument pulls bodies down the Y axis.
const Vec3 kDefaultGravity{{0.0, -9.81, 0.0}};

void bind_world(nb::module_& m) {
    auto cls = add_class<r::World>(m, "PyWorld", "A self-contained physics world combining rigid bodies and joints.");
    // nanobind hands a custom __init__ uninitialised storage for self, so the World must be built
    // there with placement new; gravity.get() unwraps the three converted numbers.
    cls.def(
        "__init__", [](r::World* self, Vec3 gravity) { new (self) r::World(gravity.get()); },
        nb::arg("gravity") = kDefaultGravity);
    // Copies: changing a returned set or configuration leaves the world alone.
    cls.def_prop_ro("bodies", [](const r::World& w) { return w.bodies; }, "Body storage.");
    cls.def_prop_ro("joints", [](const r::World& w) { return w.joints; }, "Joint storage.");
    cls.def_prop_ro("config", [](const r::World& w) { return w.config; }, "Pipeline configuration.");
    cls.def_prop_ro("time", [](const r::World& w) { return w.time; }, "Accumulated simulation time.");
    // Both counts ask the live storage each time, so they follow bodies or joints added after
    // construction.
    cls.def("body_count", [](const r::World& w) { return w.bodies.len(); }, "Number of bodies.");
    cls.def("joint_count", [](const r::World& w) { return w.joints.len(); }, "Number of joints.");
    // Reads the same field as the time property; the two always agree.
    cls.def("elapsed_time", [](const r::World& w) { return w.time; }, "Accumulated simulation time in seconds.");
    // Returns the contact list held at call time, which the next step may replace.
    cls.def("get_contacts", [](const r::World& w) { return w.contacts; }, "Get contacts from the most recent step.");
    cls.def("__repr__", &r::World::repr);
}

void bind_config(nb::module_& m) {
    auto cls = add_class<r::PipelineConfig>(m, "PyPipelineConfig", "Configuration for the physics pipeline.");
    cls.def(
        "__init__",
        [](r::PipelineConfig* self, Vec3 gravity) {
            // Starts from a default-constructed configuration and overwrites only gravity, so
            // max_substeps, the sleep settings and baumgarte_factor keep PipelineConfig's own
            // defaults.
            r::PipelineConfig c;
            c.gravity = gravity.get();
            new (self) r::PipelineConfig(c);
        },
        nb::arg("gravity") = kDefaultGravity);
    vec3_property(cls, "gravity", &r::PipelineConfig::gravity, "Gravity vector `[gx, gy, gz]`.");
    // Unlike the plain def_rw fields below, this setter goes through U32, so a negative or
    // too-large value raises OverflowError and leaves the field unchanged.
    u32_property(cls, "max_substeps", &r::PipelineConfig::max_substeps,
                 "Maximum number of substeps per `step()` call.");
    // These fields use nanobind's own conversion with no range check here, so any value of the
    // right type is stored as given.
    cls.def_rw("sleep_enabled", &r::PipelineConfig::sleep_enabled, "Enable sleeping.");
    cls.def_rw("linear_sleep_threshold", &r::PipelineConfig::linear_sleep_threshold, "Linear sleep threshold.");
    cls.def_rw("angular_sleep_threshold", &r::PipelineConfig::angular_sleep_threshold, "Angular sleep threshold.");
    cls.def_rw("baumgarte_factor", &r::PipelineConfig::baumgarte_factor, "Baumgarte stabilisation factor.");
    cls.def("__repr__", &r::PipelineConfig::repr);
}

void bind_pipeline(nb::module_& m) {
    auto cls = add_class<r::PhysicsPipeline>(m, "PyPhysicsPipeline", "A stateless step executor for `PyWorld`.");
    cls.def(nb::init<>());
    cls.def_prop_ro("step_count", &r::PhysicsPipeline::step_count, "Number of steps executed.");
    cls.def(
        "step",
        [](r::PhysicsPipeline& p, r::World& world, double dt, U32 substeps) {
            // Reads substeps (OverflowError) before anything changes.
            const std::uint32_t n = substeps.get();
            // The world arrives by reference, so the Python PyWorld object itself holds the new
            // state after the call; nothing is copied back.
            p.step(world, dt, n);
        },
        nb::arg("world"), nb::arg("dt"), nb::arg("substeps"),
        "Advance `world` in place by `dt` seconds in `substeps` equal substeps (0 counts as 1).");
    // Same getter as the step_count property, exposed again as a method.
    cls.def("total_steps", &r::PhysicsPipeline::step_count, "Return total number of steps executed.");
    cls.def("__repr__", &r::PhysicsPipeline::repr);
}

}  // namespace

void register_rigid_world(nb::module_& m) {
    bind_world(m);
    bind_config(m);
    bind_pipeline(m);
}

}  // namespace quorvindel::py
