# Sources of the lbm area.
list(APPEND QV_CORE_SOURCES
  src/core/lbm/lbm_simulation.cpp
  src/core/lbm/lbm_step.cpp
  src/core/lbm/lbm_diagnostics.cpp
)
list(APPEND QV_BINDING_SOURCES
  src/bindings/lbm/lbm.cpp
)
