// Module entry: the version, the docstring and every registration step in its
// fixed order. Each step adds its names to __all__ as it goes; the first
// failure aborts the import with that error.
#include <new>
#include <stdexcept>

#include "bindings/common/bindings.hpp"
#include "bindings/common/interruptible.hpp"
#include "bindings/common/registration.hpp"
#include "common/error.hpp"

namespace quorvindel::py {

namespace {

// Set as the module docstring in NB_MODULE before any registration step runs.
constexpr const char* kModuleDoc =
    "Quorvindel Python extension module.\n"
    "\n"
    "Exposes the following classes:\n"
    "- `SimConfig`        \u2014 simulation configuration (gravity, solver settings)\n"
    "- `RigidBodyConfig`  \u2014 body creation parameters (mass, position, colliders)\n"
    "- `ContactResult`    \u2014 contact manifold from the most recent step\n"
    "- `PhysicsWorld`     \u2014 the primary simulation world";

// Builds `world` as a separate module object and fills it completely before attach_submodule adds
// it to `m` under the last part of its __name__. If any step throws, the submodule is never
// attached and the import fails with that error. The trailing counts number classes and functions
// within `world` only.
void register_world_module(nb::module_& m) {
    nb::module_ world = new_submodule("world");
    // Each step appends its names to world.__all__, so this call order also fixes the order of
    // that list.
    register_world_physics(world);              // classes 1-6
    register_world_geometry(world);             // 7-9
    register_world_materials(world);            // 10-11
    register_world_lbm_grid(world);             // 12-13
    register_world_sph(world);                  // 14-15
    register_world_truss(world);                // 16-17
    register_world_md_binding(world);           // 18
    register_world_lbm_binding(world);          // 19
    register_world_fem_binding(world);          // 20
    register_world_sph_binding(world);          // 21
    register_world_material_properties(world);  // 22
    register_world_sim_stats(world);            // 23
    register_world_material_functions(world);   // functions 1-3
    register_world_quaternions(world);          // functions 4-8
    attach_submodule(m, world);
}

// The translator rethrows the stored exception and maps it by type, trying the clauses top to
// bottom. An exception of any other type leaves the lambda as thrown, so nanobind hands it to its
// other translators.
void register_error_translators() {
    nb::register_exception_translator([](const std::exception_ptr& p, void*) {
        try {
            std::rethrow_exception(p);
        } catch (const quorvindel::Error& e) {
            PyErr_SetString(PyExc_RuntimeError, e.what());
        } catch (const quorvindel::IoFailure& e) {
            PyErr_SetString(PyExc_OSError, e.what());
        } catch (const quorvindel::KeyNotFound& e) {
            // Raised as KeyError with the message as its single argument.
            PyErr_SetObject(PyExc_KeyError, nb::str(e.what()).ptr());
        } catch (const quorvindel::Interrupted&) {
            // The probe has already taken the pending SIGINT, and the core has unwound by now.
            // set_interrupted_error therefore re-raises the signal so that Python's handler runs
            // here.
            set_interrupted_error();
        }
    });
}

}  // namespace

// The module function: one line per registration step.
void fill_module(nb::module_& m) {
    // Step 1 puts `__version__` first in the module's __all__.
    add_value(m, "__version__", nb::str("0.1.2"));  // 1
    register_primary_world(m);                      // 2-5
    register_noise(m);                              // 6-7
    register_analytics_module(m);                   // 8
    register_constraints_module(m);                 // 9
    register_fem_module(m);                         // 10
    register_geometry_module(m);                    // 11
    register_io_module(m);                          // 12
    register_lbm_module(m);                         // 13
    register_materials_module(m);                   // 14
    register_md_module(m);                          // 15
    register_rigid_module(m);                       // 16
    register_sph_module(m);                         // 17
    register_vehicle_module(m);                     // 18
    register_viz_module(m);                         // 19
    // Defined above: it builds and attaches the `world` submodule, which is why it is called here
    // rather than declared in registration.hpp.
    register_world_module(m);                       // 20
    register_aero(m);                               // 21
    register_animation(m);                          // 22
    register_buoyancy(m);                           // 23
    register_character_controller(m);               // 24
    register_contact_cache(m);                      // 25
    register_debug_draw(m);                         // 26
    register_event_bus(m);                          // 27
    register_force_field(m);                        // 28
    register_ik(m);                                 // 29
    register_interpolator(m);                       // 30
    register_lod(m);                                // 31
    register_material_table(m);                     // 32
    register_navmesh(m);                            // 33
    register_profiler(m);                           // 34
    register_query_world(m);                        // 35
    register_replay(m);                             // 36
    register_rollback(m);                           // 37
    register_rope(m);                               // 38
    register_scene(m);                              // 39
    register_scheduler(m);                          // 40
    register_snapshot(m);                           // 41
    register_spatial_grid(m);                       // 42
    register_telemetry(m);                          // 43
    register_trigger(m);                            // 44
    register_xpbd(m);                               // 45
}

}  // namespace quorvindel::py

// Translators and the interrupt probe are installed before fill_module, so they are already in
// place for every name the registration steps add. An exception escaping fill_module ends the
// import.
NB_MODULE(quorvindel, m) {
    m.doc() = quorvindel::py::kModuleDoc;
    quorvindel::py::register_error_translators();
    quorvindel::py::install_interrupt_probe();
    quorvindel::py::fill_module(m);
}
