# Sources of the fluids area.
list(APPEND QV_CORE_SOURCES
)
list(APPEND QV_BINDING_SOURCES
  src/bindings/lbm3d.cpp
  src/bindings/sph.cpp
  src/bindings/world_fluids.cpp
)
