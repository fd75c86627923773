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
  src/bindings/character_controller.cpp
  src/bindings/rigid.cpp
  src/bindings/rigid_bodies.cpp
  src/bindings/rigid_joints.cpp
  src/bindings/rigid_sleep.cpp
  src/bindings/rigid_world.cpp
  src/bindings/rope.cpp
)

# The pipeline step over bodies and joints, which Python cannot fill a world
# with, is checked by a C++ program built with the core; it runs right after
# it is linked, so a failing check fails the core build.
if(QV_CORE_ONLY)
  add_executable(test_rigid tests/cpp/test_rigid.cpp)
  target_link_libraries(test_rigid PRIVATE quorvindel_core)
  target_compile_options(test_rigid PRIVATE ${QV_CXX_FLAGS})
  add_custom_command(TARGET test_rigid POST_BUILD COMMAND test_rigid VERBATIM)
endif()
