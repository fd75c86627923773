# Sources of the fluids area.
list(APPEND QV_CORE_SOURCES
  src/core/lbm/lbm3d_simulation.cpp
  src/core/lbm/lbm3d_step.cpp
  src/core/lbm/lbm_boundary_functions.cpp
  src/core/lbm/world_lbm_grid.cpp
  src/core/sph/neighbor_lists.cpp
  src/core/sph/sph_step.cpp
  src/core/sph/sph_simulation.cpp
  src/core/sph/sph_tools.cpp
  src/core/sph/particle_fluid.cpp
)
list(APPEND QV_BINDING_SOURCES
  src/bindings/lbm/lbm3d.cpp
  src/bindings/sph/sph.cpp
  src/bindings/lbm/world_lbm_grid.cpp
  src/bindings/sph/world_sph.cpp
)
list(APPEND QV_CPP_TESTS test_sph)
