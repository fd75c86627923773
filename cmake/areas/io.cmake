# Sources of the io area.
list(APPEND QV_CORE_SOURCES
)
list(APPEND QV_BINDING_SOURCES
  src/bindings/debug_draw.cpp
  src/bindings/io.cpp
  src/bindings/profiler.cpp
  src/bindings/telemetry.cpp
)
