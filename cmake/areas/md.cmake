# Sources of the md area.
list(APPEND QV_CORE_SOURCES
  src/core/md/atoms.cpp
  src/core/md/pair_forces.cpp
  src/core/md/simulation.cpp
  src/core/md/nose_hoover.cpp
  src/core/md/ewald.cpp
)
list(APPEND QV_BINDING_SOURCES
  src/bindings/md/md.cpp
  src/bindings/md/world_md.cpp
)
list(APPEND QV_CPP_TESTS test_md_pairs)
