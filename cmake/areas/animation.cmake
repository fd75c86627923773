# Sources of the animation area.
list(APPEND QV_CORE_SOURCES
)
list(APPEND QV_BINDING_SOURCES
  src/bindings/animation.cpp
  src/bindings/ik.cpp
  src/bindings/noise.cpp
)
