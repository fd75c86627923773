# Sources of the services area.
list(APPEND QV_CORE_SOURCES
  src/core/services/force_field.cpp
  src/core/services/interpolator.cpp
  src/core/services/lod.cpp
  src/core/services/scheduler.cpp
  src/core/services/trigger.cpp
)
list(APPEND QV_BINDING_SOURCES
  src/bindings/force_field.cpp
  src/bindings/interpolator.cpp
  src/bindings/lod.cpp
  src/bindings/scheduler.cpp
  src/bindings/trigger.cpp
)
