# Sources of the geometry area.
list(APPEND QV_CORE_SOURCES
  src/core/geometry/bvh.cpp
  src/core/geometry/heightfield.cpp
  src/core/geometry/obj_text.cpp
  src/core/geometry/shapes.cpp
  src/core/geometry/spatial_hash.cpp
  src/core/geometry/triangle_mesh.cpp
  src/core/geometry/world_shapes.cpp
)
list(APPEND QV_BINDING_SOURCES
  src/bindings/geometry/geometry.cpp
  src/bindings/geometry/geometry_mesh.cpp
  src/bindings/geometry/geometry_shapes.cpp
  src/bindings/geometry/geometry_spatial.cpp
  src/bindings/geometry/world_geometry.cpp
)
