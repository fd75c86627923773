# Sources of the queries area.
list(APPEND QV_CORE_SOURCES
  src/core/queries/contact_cache.cpp
  src/core/queries/navmesh.cpp
  src/core/queries/query_world.cpp
  src/core/queries/spatial_grid.cpp
)
list(APPEND QV_BINDING_SOURCES
  src/bindings/queries/contact_cache.cpp
  src/bindings/queries/navmesh.cpp
  src/bindings/queries/query_world.cpp
  src/bindings/queries/spatial_grid.cpp
)

# Capsules and query filters, which the Python face never creates, are
# checked by a C++ program.
list(APPEND QV_CPP_TESTS test_queries)
