# Sources of the services area.
list(APPEND QV_CORE_SOURCES
)
list(APPEND QV_BINDING_SOURCES
  src/bindings/force_field.cpp
  src/bindings/interpolator.cpp
  src/bindings/lod.cpp
  src/bindings/scheduler.cpp
  src/bindings/trigger.cpp
)
