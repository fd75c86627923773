# Sources of the io area.
list(APPEND QV_CORE_SOURCES
  src/core/io/csv.cpp
  src/core/io/debug_draw.cpp
  src/core/io/molecular.cpp
  src/core/io/profiler.cpp
  src/core/io/telemetry.cpp
  src/core/io/text_files.cpp
  src/core/io/trajectory.cpp
  src/core/io/vtk.cpp
)
list(APPEND QV_BINDING_SOURCES
  src/bindings/io/debug_draw.cpp
  src/bindings/io/io.cpp
  src/bindings/io/profiler.cpp
  src/bindings/io/telemetry.cpp
)
