# Sources of the replay area.
list(APPEND QV_CORE_SOURCES
)
list(APPEND QV_BINDING_SOURCES
  src/bindings/event_bus.cpp
  src/bindings/replay.cpp
  src/bindings/rollback.cpp
)
