# Sources of the mesh area.
list(APPEND QV_CORE_SOURCES
)
list(APPEND QV_BINDING_SOURCES
  src/bindings/mesh_ops.cpp
)
