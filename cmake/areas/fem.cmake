# Sources of the fem area.
list(APPEND QV_CORE_SOURCES
  src/core/fem/model.cpp
  src/core/fem/stiffness.cpp
  src/core/fem/static_solver.cpp
  src/core/fem/modal.cpp
  src/core/fem/truss.cpp
)
list(APPEND QV_BINDING_SOURCES
  src/bindings/fem/fem.cpp
  src/bindings/fem/truss.cpp
  src/bindings/fem/world_fem.cpp
)
