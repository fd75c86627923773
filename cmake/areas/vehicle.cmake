# Sources of the vehicle area.
list(APPEND QV_CORE_SOURCES
)
list(APPEND QV_BINDING_SOURCES
  src/bindings/vehicle.cpp
)
