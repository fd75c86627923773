# Sources of the scene area.
list(APPEND QV_CORE_SOURCES
  src/core/scene/scene.cpp
  src/core/scene/snapshot.cpp
)
list(APPEND QV_BINDING_SOURCES
  src/bindings/scene/scene.cpp
  src/bindings/scene/snapshot.cpp
)
