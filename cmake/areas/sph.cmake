# Sources of the sph area.
list(APPEND QV_CORE_SOURCES
  src/core/sph/neighbor_lists.cpp
  src/core/sph/sph_step.cpp
  src/core/sph/sph_simulation.cpp
  src/core/sph/sph_tools.cpp
  src/core/sph/particle_fluid.cpp
)
list(APPEND QV_BINDING_SOURCES
  src/bindings/sph/sph.cpp
  src/bindings/sph/world_sph.cpp
)
list(APPEND QV_CPP_TESTS test_sph)
