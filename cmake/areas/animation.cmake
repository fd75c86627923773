# Sources of the animation area.
list(APPEND QV_CORE_SOURCES
  src/core/animation/clip.cpp
  src/core/animation/ik.cpp
  src/core/animation/noise.cpp
  src/core/animation/track.cpp
)
list(APPEND QV_BINDING_SOURCES
  src/bindings/animation/animation.cpp
  src/bindings/animation/ik.cpp
  src/bindings/animation/noise.cpp
)
