# Sources of the common area: src/common, shared by every core area, and the
# binding layer's shared pieces and module entry in src/bindings/common.
list(APPEND QV_CORE_SOURCES
  src/common/error.cpp
  src/common/cpu_dispatch.cpp
  src/common/interrupt.cpp
  src/common/number_format.cpp
  src/common/numeric.cpp
  src/common/quaternion.cpp
  src/common/memory_limits.cpp
  src/common/json_writer.cpp
  src/common/json_reader.cpp
  src/common/debug_string.cpp
  src/common/debug_string_table.cpp
)
list(APPEND QV_BINDING_SOURCES
  src/bindings/common/module.cpp
  src/bindings/common/arguments.cpp
  src/bindings/common/casters.cpp
  src/bindings/common/module_helpers.cpp
)

# The shared number formats, the JSON writer and reader and the memory
# limits of the allocation guard, table by table.
list(APPEND QV_CPP_TESTS test_common)

# The interrupt poll's budget and probe, which Python only reaches through
# real signals, are checked by a C++ program.
list(APPEND QV_CPP_TESTS test_interrupt)

# The SIMD level chosen at run time: parsing of the override and the level a
# process runs with, which no Python call shows.
list(APPEND QV_CPP_TESTS test_cpu_dispatch)
