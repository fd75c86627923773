# Sources of the analytics area.
list(APPEND QV_CORE_SOURCES
  src/core/analytics/report.cpp
  src/core/analytics/snapshots.cpp
  src/core/analytics/statistics.cpp
  src/core/analytics/trackers.cpp
)
list(APPEND QV_BINDING_SOURCES
  src/bindings/analytics/analytics.cpp
)
