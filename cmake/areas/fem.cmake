# Sources of the fem area.
list(APPEND QV_CORE_SOURCES
)
list(APPEND QV_BINDING_SOURCES
  src/bindings/fem.cpp
  src/bindings/truss.cpp
)
