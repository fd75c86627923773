# Sources of the md area.
list(APPEND QV_CORE_SOURCES
)
list(APPEND QV_BINDING_SOURCES
  src/bindings/md.cpp
  src/bindings/world_solvers.cpp
)
