# Sources of the queries area.
list(APPEND QV_CORE_SOURCES
)
list(APPEND QV_BINDING_SOURCES
  src/bindings/contact_cache.cpp
  src/bindings/navmesh.cpp
  src/bindings/query_world.cpp
  src/bindings/spatial_grid.cpp
)
