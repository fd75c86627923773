# Sources of the viz area.
list(APPEND QV_CORE_SOURCES
  src/core/viz/colormap.cpp
  src/core/viz/camera.cpp
  src/core/viz/stress.cpp
  src/core/viz/streamline.cpp
  src/core/viz/descriptions.cpp
  src/core/viz/mesh_tools.cpp
  src/core/viz/rasterizer.cpp
  src/core/viz/mesh_renderer.cpp
)
list(APPEND QV_BINDING_SOURCES
  src/bindings/viz/viz.cpp
  src/bindings/viz/viz_color.cpp
  src/bindings/viz/viz_scene.cpp
  src/bindings/viz/viz_data.cpp
  src/bindings/viz/viz_mesh.cpp
)
list(APPEND QV_CPP_TESTS test_viz)
list(APPEND QV_CPP_TESTS test_raster)
