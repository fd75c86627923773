import math

import pytest

from quorvindel import viz

R125 = math.sqrt(125.0)


def test_default_perspective():
    c = viz.PyCamera.default_perspective()
    assert c.distance_to_target() == R125
    assert c.view_direction() == pytest.approx([0.0, -5 / R125, -10 / R125], abs=1e-15)


def test_camera_on_its_target_looks_down_minus_z():
    c = viz.PyCamera([1.0, 2.0, 3.0], [1.0, 2.0, 3.0])
    assert c.view_direction() == [0.0, 0.0, -1.0]
    c.orbit(0.3, 0.2)  # stays on the target
    assert c.distance_to_target() == 0.0


@pytest.mark.parametrize("factor, dist", [(0.5, R125 / 2), (1.0, R125), (0.0, 0.0), (-1.0, R125)])
def test_zoom(factor, dist):
    c = viz.PyCamera.default_perspective()
    c.zoom(factor)
    assert c.distance_to_target() == pytest.approx(dist, abs=1e-12)
    if factor < 0:  # behind the target
        assert c.view_direction() == pytest.approx([0.0, 5 / R125, 10 / R125])


def test_orbit_clamps_pitch():
    c = viz.PyCamera.default_perspective()
    c.orbit(0.0, 10.0)
    assert c.distance_to_target() == pytest.approx(R125, rel=1e-14)
    # the camera now sits at pitch 1.5, yaw π/2 (from atan2(10, 0))
    expected = [R125 * math.cos(1.5) * math.cos(math.pi / 2), R125 * math.sin(1.5),
                R125 * math.cos(1.5) * math.sin(math.pi / 2)]
    direction = [-x / R125 for x in expected]
    assert c.view_direction() == pytest.approx(direction, abs=1e-12)


@pytest.mark.parametrize(
    "start_pitch, delta_pitch, pitch",
    [
        (0.0, -10.0, -1.5),   # far below the lower limit
        (-1.0, -0.7, -1.5),   # from below the target, just past the limit
        (-1.2, -0.2, -1.4),   # within the limits: unchanged
        (1.0, 0.7, 1.5),
        (0.4, -3.0, -1.5),
    ],
)
def test_orbit_clamps_pitch_at_both_limits(start_pitch, delta_pitch, pitch):
    target = [1.0, -2.0, 0.5]
    r, yaw, delta_yaw = 4.0, 0.7, -0.3
    offset = [r * math.cos(start_pitch) * math.cos(yaw), r * math.sin(start_pitch), r * math.cos(start_pitch) * math.sin(yaw)]
    c = viz.PyCamera([t + o for t, o in zip(target, offset)], target)
    c.orbit(delta_yaw, delta_pitch)
    yaw += delta_yaw
    toward_camera = [math.cos(pitch) * math.cos(yaw), math.sin(pitch), math.cos(pitch) * math.sin(yaw)]
    assert c.view_direction() == pytest.approx([-x for x in toward_camera], abs=1e-12)
    assert c.distance_to_target() == pytest.approx(r, rel=1e-14)


def test_orbit_yaw_quarter_turn():
    c = viz.PyCamera([1.0, 0.0, 0.0], [0.0, 0.0, 0.0])
    c.orbit(math.pi / 2, 0.0)
    assert c.view_direction() == pytest.approx([0.0, 0.0, -1.0], abs=1e-15)
    assert c.distance_to_target() == pytest.approx(1.0)


def test_pan_and_look_at():
    c = viz.PyCamera.default_perspective()
    before = (c.view_direction(), c.distance_to_target())
    c.pan([1.0, 2.0, 3.0])
    assert (c.view_direction(), c.distance_to_target()) == before
    c.look_at([0.0, 5.0, 0.0])  # the target moves, the position stays at (1, 7, 13)
    assert c.distance_to_target() == pytest.approx(math.sqrt(1 + 4 + 169))


@pytest.mark.parametrize("args", [([1.0, 2.0], [0.0, 0.0, 0.0]), ([1.0, 2.0, 3.0], [0.0, 0.0, 0.0, 0.0])])
def test_camera_vector_length_error(args):
    with pytest.raises(ValueError, match=r"expected a sequence of length 3 \(got"):
        viz.PyCamera(*args)


def test_camera_refuses_str():
    with pytest.raises(TypeError):
        viz.PyCamera("abc", [0.0, 0.0, 0.0])


def test_lights_and_materials_construct():
    viz.PyLight.point([0.0, 1.0, 0.0], [1.0, 1.0, 1.0], 2.0)
    viz.PyLight.directional([0.0, -1.0, 0.0], [1.0, 0.9, 0.8], 0.5)
    for m in (viz.PyMaterial([0.1, 0.2, 0.3, 1.0]), viz.PyMaterial.red(), viz.PyMaterial.blue(),
              viz.PyMaterial.silver()):
        assert isinstance(m, viz.PyMaterial)
    with pytest.raises(ValueError, match=r"length 4 \(got 3\)"):
        viz.PyMaterial([1.0, 0.0, 0.0])


def test_scene_graph_ids_and_visibility():
    g = viz.PySceneGraph()
    assert g.traverse_visible() == [] and g.node_count() == 0
    assert [g.add_node(n) for n in ("a", "b", "c")] == [0, 1, 2]
    assert g.node_count() == 3
    g.set_visible(1, False)
    assert g.traverse_visible() == [0, 2]
    g.set_visible(1, True)
    assert g.traverse_visible() == [0, 1, 2]
    g.set_visible(99, False)  # unknown ids are silent no-ops
    g.set_translation(99, [1.0, 2.0, 3.0])
    g.set_translation(0, [1.0, 2.0, 3.0])
    assert g.traverse_visible() == [0, 1, 2]
    with pytest.raises(OverflowError):
        g.set_visible(-1, True)
    with pytest.raises(ValueError):
        g.set_translation(0, [1.0, 2.0])


def test_scene_graph_holds_copies():
    g = viz.PySceneGraph()
    mesh = viz.PyMeshRenderer([0.0, 0.0, 0.0, 1.0, 0.0, 0.0, 0.0, 1.0, 0.0], [0, 1, 2], viz.PyMaterial.red())
    parts = viz.PyParticleRenderer([0.0, 0.0, 0.0])
    g.add_mesh(99, mesh)  # no node needed
    g.add_particles(0, parts)
    g.add_light(viz.PyLight.point([0.0, 0.0, 0.0], [1.0, 1.0, 1.0], 1.0))
    assert g.node_count() == 0
    mesh.apply_colormap([1.0], viz.PyColormap.jet())  # the graph's copy is unaffected; nothing breaks
    del mesh, parts
    assert g.node_count() == 0
    with pytest.raises(TypeError):
        g.add_mesh(0, viz.PySceneNode.identity(0, "x"))


def test_scene_node_identity():
    n = viz.PySceneNode.identity(7, "root")
    assert isinstance(n, viz.PySceneNode)
    with pytest.raises(OverflowError):
        viz.PySceneNode.identity(-1, "x")
    with pytest.raises(OverflowError):
        viz.PySceneNode.identity(2**32, "x")
