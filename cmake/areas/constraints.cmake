# Sources of the constraints area.
list(APPEND QV_CORE_SOURCES
)
list(APPEND QV_BINDING_SOURCES
  src/bindings/constraints.cpp
  src/bindings/xpbd.cpp
)
