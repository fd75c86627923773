# Sources of the materials area.
list(APPEND QV_CORE_SOURCES
)
list(APPEND QV_BINDING_SOURCES
  src/bindings/material_table.cpp
  src/bindings/materials.cpp
  src/bindings/world_materials.cpp
)
