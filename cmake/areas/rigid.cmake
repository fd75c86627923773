# Sources of the rigid area.
list(APPEND QV_CORE_SOURCES
)
list(APPEND QV_BINDING_SOURCES
  src/bindings/character_controller.cpp
  src/bindings/rigid.cpp
  src/bindings/rope.cpp
)
