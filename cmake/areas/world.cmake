# Sources of the world area.
list(APPEND QV_CORE_SOURCES
  src/core/world/body_config.cpp
  src/core/world/contact_phase.cpp
  src/core/world/pair_grid.cpp
  src/core/world/physics_world.cpp
  src/core/world/world_step.cpp
  src/core/world/world_reprs.cpp
)
list(APPEND QV_BINDING_SOURCES
  src/bindings/world/primary_world.cpp
  src/bindings/world/quaternion.cpp
  src/bindings/world/world_physics.cpp
)
list(APPEND QV_CPP_TESTS test_world_pairs)
