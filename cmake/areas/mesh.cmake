# Sources of the mesh area.
list(APPEND QV_CORE_SOURCES
  src/core/geometry/marching_cubes.cpp
  src/core/geometry/mesh_boolean.cpp
  src/core/geometry/mesh_transform.cpp
  src/core/geometry/point_cloud.cpp
  src/core/geometry/winding_number.cpp
)
list(APPEND QV_BINDING_SOURCES
  src/bindings/geometry/mesh_ops.cpp
  src/bindings/geometry/point_cloud.cpp
)
list(APPEND QV_CPP_TESTS test_mesh)
