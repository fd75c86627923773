// The registration functions of every area, called in order by module.cpp.
// Each adds its names to the module it is given (appending them to __all__).
#pragma once

#include "bindings/common/bindings.hpp"

namespace quorvindel::py {

// Top-level module.
void register_primary_world(nanobind::module_& m);         // SimConfig, RigidBodyConfig, ContactResult, PhysicsWorld
void register_noise(nanobind::module_& m);                 // ValueNoise3D, FractalNoise
void register_analytics_module(nanobind::module_& m);      // submodule analytics
void register_constraints_module(nanobind::module_& m);    // submodule constraints
void register_fem_module(nanobind::module_& m);            // submodule fem
void register_geometry_module(nanobind::module_& m);       // submodule geometry
void register_io_module(nanobind::module_& m);             // submodule io
void register_lbm_module(nanobind::module_& m);            // submodule lbm
void register_materials_module(nanobind::module_& m);      // submodule materials
void register_md_module(nanobind::module_& m);             // submodule md
void register_rigid_module(nanobind::module_& m);          // submodule rigid
void register_sph_module(nanobind::module_& m);            // submodule sph
void register_vehicle_module(nanobind::module_& m);        // submodule vehicle
void register_viz_module(nanobind::module_& m);            // submodule viz
void register_aero(nanobind::module_& m);                  // AeroCoefficients, WingParams, AeroSystem
void register_animation(nanobind::module_& m);             // Vec3Track, QuatTrack, AnimationPlayer
void register_buoyancy(nanobind::module_& m);              // BuoyancyWorld
void register_character_controller(nanobind::module_& m);  // CharacterController
void register_contact_cache(nanobind::module_& m);         // ContactCache
void register_debug_draw(nanobind::module_& m);            // DrawList, DebugDrawSession
void register_event_bus(nanobind::module_& m);             // EventBus
void register_force_field(nanobind::module_& m);           // ForceFieldAabbRegion, ForceFieldSystem
void register_ik(nanobind::module_& m);                    // IkChain
void register_interpolator(
    nanobind::module_& m);  // SpringFollower, SpringFollower3, lerp, lerp3, exp_decay, exp_decay3, remap, smoothstep
void register_lod(nanobind::module_& m);             // LodSystem
void register_material_table(nanobind::module_& m);  // MaterialTable
void register_navmesh(nanobind::module_& m);         // NavMesh
void register_profiler(nanobind::module_& m);        // ProfilerSession
void register_query_world(nanobind::module_& m);     // QueryWorld
void register_replay(nanobind::module_& m);          // SimRecorder, ReplayRecord, SimReplayer
void register_rollback(nanobind::module_& m);        // RollbackBuffer, ROLLBACK_LOCAL_PEER_ID
void register_rope(nanobind::module_& m);            // Rope
void register_scene(nanobind::module_& m);           // SceneDescription, SceneBuilder
void register_scheduler(nanobind::module_& m);       // Scheduler
void register_snapshot(nanobind::module_& m);        // BodySnapshot, WorldSnapshot, SnapshotManager
void register_spatial_grid(nanobind::module_& m);    // SpatialGrid
void register_telemetry(nanobind::module_& m);       // SimulationTime, PhysicsStats, TelemetrySession
void register_trigger(nanobind::module_& m);         // TriggerWorld
void register_xpbd(nanobind::module_& m);            // XpbdSolver

// The world submodule, in its class order.
void register_world_physics(
    nanobind::module_& world);  // PyPhysicsWorld, ConstraintType, PyConstraint, ContactPair, InertiaTensor, PyRigidBody
void register_world_geometry(nanobind::module_& world);             // PyAabb, PySphere, PyConvexHull
void register_world_materials(nanobind::module_& world);            // MaterialClass, PyMaterial
void register_world_lbm_grid(nanobind::module_& world);             // PyLbmConfig, PyLbmGrid
void register_world_sph(nanobind::module_& world);                  // PySphConfig, PySphSim
void register_world_truss(nanobind::module_& world);                // FemBarElement, PyFemAssembly
void register_world_md_binding(nanobind::module_& world);           // PyMdBinding
void register_world_lbm_binding(nanobind::module_& world);          // PyLbmBinding
void register_world_fem_binding(nanobind::module_& world);          // PyFemBinding
void register_world_sph_binding(nanobind::module_& world);          // PySphBinding
void register_world_material_properties(nanobind::module_& world);  // MaterialProperties
void register_world_sim_stats(nanobind::module_& world);            // SimStats
void register_world_material_functions(
    nanobind::module_& world);  // py_query_material, py_p_wave_speed, py_s_wave_speed
void register_world_quaternions(
    nanobind::module_& world);  // quat_normalize, quat_mul, quat_conjugate, quat_rotate_vec, quat_from_axis_angle

}  // namespace quorvindel::py
