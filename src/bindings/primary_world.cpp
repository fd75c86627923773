#include "bindings/registration.hpp"

namespace quorvindel::py {

// SimConfig, RigidBodyConfig, ContactResult, PhysicsWorld: not built yet.
void register_primary_world(nanobind::module_& m) { (void)m; }

// PyPhysicsWorld, ConstraintType, PyConstraint, ContactPair, InertiaTensor, PyRigidBody: not built yet.
void register_world_physics(nanobind::module_& world) { (void)world; }

// SimStats: not built yet.
void register_world_sim_stats(nanobind::module_& world) { (void)world; }

}  // namespace quorvindel::py
