# Sources of the fluids area.
list(APPEND QV_CORE_SOURCES
  src/core/lbm/lbm3d_simulation.cpp
  src/core/lbm/lbm3d_step.cpp
  src/core/lbm/lbm_boundary_functions.cpp
)
list(APPEND QV_BINDING_SOURCES
  src/bindings/lbm3d.cpp
  src/bindings/sph.cpp
  src/bindings/world_fluids.cpp
)
