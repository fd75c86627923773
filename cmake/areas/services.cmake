# Sources of the services area.
list(APPEND QV_CORE_SOURCES
  src/core/services/force_field.cpp
  src/core/services/interpolator.cpp
  src/core/services/lod.cpp
  src/core/services/scheduler.cpp
  src/core/services/trigger.cpp
)
list(APPEND QV_BINDING_SOURCES
  src/bindings/services/force_field.cpp
  src/bindings/services/interpolator.cpp
  src/bindings/services/lod.cpp
  src/bindings/services/scheduler.cpp
  src/bindings/services/trigger.cpp
)
