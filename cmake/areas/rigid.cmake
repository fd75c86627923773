# Sources of the rigid area.
list(APPEND QV_CORE_SOURCES
  src/core/rigid/batch.cpp
  src/core/rigid/body.cpp
  src/core/rigid/body_set.cpp
  src/core/rigid/joint.cpp
  src/core/rigid/rope.cpp
  src/core/rigid/sleep.cpp
  src/core/rigid/world.cpp
)
list(APPEND QV_BINDING_SOURCES
  src/bindings/rigid/character_controller.cpp
  src/bindings/rigid/rigid.cpp
  src/bindings/rigid/rigid_bodies.cpp
  src/bindings/rigid/rigid_joints.cpp
  src/bindings/rigid/rigid_sleep.cpp
  src/bindings/rigid/rigid_world.cpp
  src/bindings/rigid/rope.cpp
)

# The pipeline step over bodies and joints, which Python cannot fill a world
# with, is checked by a C++ program.
list(APPEND QV_CPP_TESTS test_rigid)
