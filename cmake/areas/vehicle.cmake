# Sources of the vehicle area.
list(APPEND QV_CORE_SOURCES
  src/core/vehicle/drivetrain.cpp
  src/core/vehicle/stability.cpp
  src/core/vehicle/steering.cpp
  src/core/vehicle/suspension.cpp
  src/core/vehicle/tire.cpp
  src/core/vehicle/tire_thermal.cpp
  src/core/vehicle/wheel.cpp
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
)
