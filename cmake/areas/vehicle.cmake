# Sources of the vehicle area.
list(APPEND QV_CORE_SOURCES
  src/core/vehicle/drivetrain.cpp
  src/core/vehicle/stability.cpp
  src/core/vehicle/steering.cpp
  src/core/vehicle/suspension.cpp
  src/core/vehicle/tire.cpp
  src/core/vehicle/tire_thermal.cpp
  src/core/vehicle/wheel.cpp
  src/core/vehicle/aero.cpp
  src/core/vehicle/buoyancy.cpp
  src/core/vehicle/racing_line.cpp
  src/core/vehicle/vehicle.cpp
  src/core/vehicle/vehicle_telemetry.cpp
)
list(APPEND QV_BINDING_SOURCES
  src/bindings/vehicle/vehicle.cpp
  src/bindings/vehicle/vehicle_drivetrain.cpp
  src/bindings/vehicle/vehicle_stability.cpp
  src/bindings/vehicle/vehicle_steering.cpp
  src/bindings/vehicle/vehicle_suspension.cpp
  src/bindings/vehicle/vehicle_thermal.cpp
  src/bindings/vehicle/vehicle_tire.cpp
  src/bindings/vehicle/vehicle_wheel.cpp
  src/bindings/vehicle/aero.cpp
  src/bindings/vehicle/buoyancy.cpp
  src/bindings/vehicle/vehicle_assembly.cpp
  src/bindings/vehicle/vehicle_racing_line.cpp
  src/bindings/vehicle/vehicle_telemetry.cpp
)

# Lift and drag tables, stall curves and box bodies, which Python cannot
# build, are checked by a C++ program.
list(APPEND QV_CPP_TESTS test_vehicle_assembly)
