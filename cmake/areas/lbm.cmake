# Sources of the lbm area.
list(APPEND QV_CORE_SOURCES
  src/core/lbm/lbm_simulation.cpp
  src/core/lbm/lbm_step.cpp
  src/core/lbm/lbm_diagnostics.cpp
  src/core/lbm/population_planes.cpp
  src/core/lbm/plane_layout.cpp
  src/core/lbm/lbm3d_simulation.cpp
  src/core/lbm/lbm3d_step.cpp
  src/core/lbm/lbm_boundary_functions.cpp
  src/core/lbm/world_lbm_grid.cpp
)
list(APPEND QV_BINDING_SOURCES
  src/bindings/lbm/lbm.cpp
  src/bindings/lbm/lbm3d.cpp
  src/bindings/lbm/world_lbm_grid.cpp
)
list(APPEND QV_CPP_TESTS test_lbm_layout)
