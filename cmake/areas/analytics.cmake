# Sources of the analytics area.
list(APPEND QV_CORE_SOURCES
)
list(APPEND QV_BINDING_SOURCES
  src/bindings/analytics.cpp
)
