# Sources of the world area.
list(APPEND QV_CORE_SOURCES
  src/core/world/quaternion.cpp
)
list(APPEND QV_BINDING_SOURCES
  src/bindings/primary_world.cpp
  src/bindings/quaternion.cpp
)
