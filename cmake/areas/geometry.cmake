# Sources of the geometry area.
list(APPEND QV_CORE_SOURCES
)
list(APPEND QV_BINDING_SOURCES
  src/bindings/geometry.cpp
  src/bindings/world_geometry.cpp
)
