# Sources of the constraints area.
list(APPEND QV_CORE_SOURCES
  src/core/constraints/contact.cpp
  src/core/constraints/control_system.cpp
  src/core/constraints/friction.cpp
  src/core/constraints/island.cpp
  src/core/constraints/joints.cpp
  src/core/constraints/motor.cpp
  src/core/constraints/pbd_solver.cpp
  src/core/constraints/pgs.cpp
  src/core/constraints/warm_start.cpp
  src/core/constraints/xpbd_solver.cpp
)
list(APPEND QV_BINDING_SOURCES
  src/bindings/constraints/constraints.cpp
  src/bindings/constraints/constraints_control.cpp
  src/bindings/constraints/constraints_pbd.cpp
  src/bindings/constraints/constraints_island.cpp
  src/bindings/constraints/constraints_motor.cpp
  src/bindings/constraints/constraints_records.cpp
  src/bindings/constraints/constraints_warm_start.cpp
  src/bindings/constraints/xpbd.cpp
)
