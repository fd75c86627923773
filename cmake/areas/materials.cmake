# Sources of the materials area.
list(APPEND QV_CORE_SOURCES
  src/core/materials/constitutive.cpp
  src/core/materials/material_properties.cpp
  src/core/materials/material_table.cpp
  src/core/materials/world_material.cpp
)
list(APPEND QV_BINDING_SOURCES
  src/bindings/materials/material_table.cpp
  src/bindings/materials/materials.cpp
  src/bindings/materials/world_materials.cpp
)
