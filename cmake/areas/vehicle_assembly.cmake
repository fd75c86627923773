# Sources of the vehicle_assembly area.
list(APPEND QV_CORE_SOURCES
)
list(APPEND QV_BINDING_SOURCES
  src/bindings/aero.cpp
  src/bindings/buoyancy.cpp
  src/bindings/vehicle_assembly.cpp
)
