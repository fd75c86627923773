# Sources of the replay area: replay records, recorder and replayer, the
# rollback buffer and the event bus.
list(APPEND QV_CORE_SOURCES
  src/core/replay/event_bus.cpp
  src/core/replay/recorder.cpp
  src/core/replay/replay_record.cpp
  src/core/replay/rollback.cpp
)
list(APPEND QV_BINDING_SOURCES
  src/bindings/replay/event_bus.cpp
  src/bindings/replay/replay.cpp
  src/bindings/replay/rollback.cpp
)

# Event texts and flush counts, which the Python face cannot produce, are
# checked by a C++ program.
list(APPEND QV_CPP_TESTS test_replay)
