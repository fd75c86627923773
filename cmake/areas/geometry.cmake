# Sources of the geometry area.
list(APPEND QV_CORE_SOURCES
  src/core/geometry/bvh.cpp
  src/core/geometry/heightfield.cpp
  src/core/geometry/obj_text.cpp
  src/core/geometry/shapes.cpp
  src/core/geometry/spatial_hash.cpp
  src/core/geometry/triangle_mesh.cpp
  src/core/geometry/world_shapes.cpp
  src/core/geometry/marching_cubes.cpp
  src/core/geometry/mesh_boolean.cpp
  src/core/geometry/mesh_transform.cpp
  src/core/geometry/point_cloud.cpp
  src/core/geometry/winding_number.cpp
)
list(APPEND QV_BINDING_SOURCES
  src/bindings/geometry/geometry.cpp
  src/bindings/geometry/geometry_mesh.cpp
  src/bindings/geometry/geometry_shapes.cpp
  src/bindings/geometry/geometry_spatial.cpp
  src/bindings/geometry/world_geometry.cpp
  src/bindings/geometry/mesh_ops.cpp
  src/bindings/geometry/point_cloud.cpp
)

# The mesh tools' speed-ups, checked against their plain definitions by a
# C++ program.
list(APPEND QV_CPP_TESTS test_mesh)
