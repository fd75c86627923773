import json
import math

import pytest

from quorvindel import NavMesh

# The L-shaped corridor: triangles 0-3 along z in [0, 1], then 4-5 up to z = 2.
L_VERTICES = [[0, 0, 0], [1, 0, 0], [2, 0, 0], [0, 0, 1], [1, 0, 1], [2, 0, 1], [1, 0, 2], [2, 0, 2]]
L_TRIANGLES = [[0, 3, 1], [1, 3, 4], [1, 4, 2], [2, 4, 5], [4, 6, 5], [5, 6, 7]]


@pytest.fixture
def corridor():
    return NavMesh(L_VERTICES, L_TRIANGLES)


def test_counts(corridor):
    assert (corridor.vertex_count(), corridor.triangle_count()) == (8, 6)
    assert (NavMesh([], []).vertex_count(), NavMesh([], []).triangle_count()) == (0, 0)


@pytest.mark.parametrize(
    "start, goal, text",
    [
        ([0.2, 0, 0.5], [1.5, 0, 1.8],
         '{"waypoints":[[0.2,0.0,0.5],[1.0,0.0,1.0],[1.5,0.0,1.8]],"length":1.886796226411321}'),
        ([0.2, 0, 0.5], [1.8, 0, 0.5], '{"waypoints":[[0.2,0.0,0.5],[1.8,0.0,0.5]],"length":1.6}'),
        ([0.2, 0, 0.5], [0.3, 0, 0.6],
         '{"waypoints":[[0.2,0.0,0.5],[0.3,0.0,0.6]],"length":0.14142135623730948}'),
        ([0.2, 0, 0.5], [0.3, 3, 0.6],
         '{"waypoints":[[0.2,0.0,0.5],[0.3,3.0,0.6]],"length":3.003331483536241}'),
        ([1.5, 0, 1.8], [0.2, 0, 0.5],
         '{"waypoints":[[1.5,0.0,1.8],[1.0,0.0,1.0],[0.2,0.0,0.5]],"length":1.886796226411321}'),
    ],
    ids=["turn", "straight", "same-triangle", "same-triangle-y", "reverse"],
)
def test_paths(corridor, start, goal, text):
    assert corridor.find_path_json(start, goal, 0.0, []) == text


@pytest.mark.parametrize(
    "agent_radius, obstacles, message",
    [
        (0.25, [[1.0, 1.0, 0.25]], None),  # exactly 0.5 from two needed edge midpoints: not blocked
        (0.26, [[1.0, 1.0, 0.25]], "no path found"),
        (0.0, [[1.0, 1.0, 0.51]], "no path found"),
        (0.0, [[10.0, 10.0, 0.5], [1.5, 1.0, 0.6]], "no path found"),
        (0.0, [[1.0, 1.0, math.nan]], None),
    ],
)
def test_obstacles_block_edges_by_their_midpoints(corridor, agent_radius, obstacles, message):
    if message is None:
        path = json.loads(corridor.find_path_json([0.2, 0, 0.5], [1.5, 0, 1.8], agent_radius, obstacles))
        assert path["waypoints"][1] == [1.0, 0.0, 1.0]
    else:
        with pytest.raises(ValueError, match=f"^{message}$"):
            corridor.find_path_json([0.2, 0, 0.5], [1.5, 0, 1.8], agent_radius, obstacles)


def test_obstacles_do_not_matter_inside_one_triangle(corridor):
    text = corridor.find_path_json([0.2, 0, 0.5], [0.3, 0, 0.6], 5.0, [[0.25, 0.55, 5.0]])
    assert json.loads(text)["length"] == 0.14142135623730948


@pytest.mark.parametrize(
    "vertices, triangles, start, goal, message",
    [
        (L_VERTICES, L_TRIANGLES, [5, 0, 5], [0.2, 0, 0.5], "start point is outside the navigation mesh"),
        (L_VERTICES, L_TRIANGLES, [0.2, 0, 0.5], [5, 0, 5], "goal point is outside the navigation mesh"),
        (L_VERTICES, L_TRIANGLES, [5, 0, 5], [5, 0, 5], "start point is outside the navigation mesh"),
        (L_VERTICES, [], [0.2, 0, 0.5], [0.3, 0, 0.6], "navigation mesh has no triangles"),
        ([], [], [5, 0, 5], [5, 0, 5], "navigation mesh has no triangles"),
        # Two islands: the goal lies on the mesh but cannot be reached.
        ([[0, 0, 0], [0, 0, 1], [1, 0, 0], [5, 0, 5], [5, 0, 6], [6, 0, 5]], [[0, 1, 2], [3, 4, 5]],
         [0.2, 0, 0.2], [5.2, 0, 5.2], "no path found"),
    ],
    ids=["start-outside", "goal-outside", "both-outside", "no-triangles", "empty", "islands"],
)
def test_search_failures(vertices, triangles, start, goal, message):
    with pytest.raises(ValueError, match=f"^{message}$"):
        NavMesh(vertices, triangles).find_path_json(start, goal, 0.0, [])


@pytest.mark.parametrize(
    "point, index",
    [
        ([0.5, 7.0, 0.5], 0),          # on the edge shared by triangles 0 and 1; y ignored
        ([0.9, 0, 0.9], 1),
        ([2.000000001, 0, 0.5], 3),    # outside by less than the tolerance
        ([2.000001, 0, 0.5], None),
        ([1.5, 0, 1.5], 4),
        ([0.5, 0, 1.5], None),         # the missing corner of the L
        ([math.nan, 0, 0.5], None),
    ],
)
def test_find_triangle(corridor, point, index):
    assert corridor.find_triangle(point) == index


def test_collinear_triangles_are_never_found():
    mesh = NavMesh([[0, 0, 0], [1, 0, 0], [2, 0, 0], [0, 0, 1]], [[0, 1, 2], [0, 3, 1]])
    assert mesh.find_triangle([0.5, 0, 0]) == 1
    assert mesh.find_triangle([1.5, 0, 0]) is None


def test_missing_vertex_fails_when_reached():
    vertices = [[0, 0, 0], [1, 0, 0], [0, 0, 1], [1, 0, 1]]
    # Triangle 2 shares the edge (0, 1) with triangle 0 and names vertex 99.
    mesh = NavMesh(vertices, [[0, 2, 1], [1, 2, 3], [0, 1, 99]])
    assert mesh.triangle_count() == 3
    assert mesh.find_triangle([0.2, 0, 0.2]) == 0
    message = "^triangle 2 names vertex 99, but the mesh has 4 vertices$"
    with pytest.raises(ValueError, match=message):
        mesh.find_triangle([5, 0, 5])
    with pytest.raises(ValueError, match=message):
        mesh.find_path_json([0.2, 0, 0.2], [0.8, 0, 0.8], 0.0, [])
    # A search that never reaches the triangle is unaffected.
    assert NavMesh(vertices, [[0, 2, 1], [1, 2, 3], [2**32 - 1, 5, 6]]).find_path_json(
        [0.2, 0, 0.2], [0.8, 0, 0.8], 0.0, []
    ) == '{"waypoints":[[0.2,0.0,0.2],[0.8,0.0,0.8]],"length":0.8485281374238571}'


def serpentine(rows, width=3):
    """A one-cell-wide corridor of `rows` rows joined at alternating ends."""
    cells = []
    for r in range(rows):
        cells += [(x, 2 * r) for x in range(width)]
        if r < rows - 1:
            cells.append((width - 1 if r % 2 == 0 else 0, 2 * r + 1))
    index, vertices, triangles = {}, [], []

    def vid(x, z):
        if (x, z) not in index:
            index[(x, z)] = len(vertices)
            vertices.append([float(x), 0.0, float(z)])
        return index[(x, z)]

    for x, z in cells:
        a, b, c, d = vid(x, z), vid(x + 1, z), vid(x, z + 1), vid(x + 1, z + 1)
        triangles += [[a, c, b], [b, c, d]]
    return vertices, triangles


def test_long_winding_path_turns_at_every_inner_corner():
    rows, width = 1500, 3
    mesh = NavMesh(*serpentine(rows, width))
    start = [0.5, 0.0, 0.5]
    goal = [width - 0.5 if (rows - 1) % 2 == 0 else 0.5, 0.0, 2 * (rows - 1) + 0.5]
    path = json.loads(mesh.find_path_json(start, goal, 0.0, []))
    corners = []
    for r in range(rows - 1):
        x = float(width - 1 if r % 2 == 0 else 1)
        corners += [[x, 0.0, 2.0 * r + 1], [x, 0.0, 2.0 * r + 2]]
    waypoints = path["waypoints"]
    assert waypoints == [start] + corners + [goal]
    expected = sum(math.dist(a, b) for a, b in zip(waypoints, waypoints[1:]))
    assert path["length"] == pytest.approx(expected, rel=1e-12)


@pytest.mark.parametrize(
    "vertices, triangles, error, message",
    [
        ([[0, 0, 0]], [[0, 0]], ValueError, r"expected a sequence of length 3 \(got 2\)"),
        ([[0, 0, 0]], [[0, 0, -1]], OverflowError, None),
        ([[0, 0, 0]], [[0, 0, 2**32]], OverflowError, None),
        ([[0, 0, 0]], [[0, 0, 0.5]], TypeError, None),
        ([[0, 0, 0]], "abc", TypeError, None),
        ([[0, 0, 0]], ["abc"], TypeError, None),
        ([[0, 0]], [], ValueError, r"expected a sequence of length 3 \(got 2\)"),
    ],
    ids=["short-triple", "negative-index", "big-index", "float-index", "str-tris", "str-triple", "short-vertex"],
)
def test_constructor_errors(vertices, triangles, error, message):
    with pytest.raises(error, match=message):
        NavMesh(vertices, triangles)


def test_find_path_argument_errors(corridor):
    with pytest.raises(ValueError, match=r"expected a sequence of length 3 \(got 2\)"):
        corridor.find_path_json([0.2, 0, 0.5], [1.5, 0, 1.8], 0.0, [[1.0, 1.0]])
    with pytest.raises(ValueError, match=r"expected a sequence of length 3 \(got 2\)"):
        corridor.find_path_json([0.2, 0.5], [1.5, 0, 1.8], 0.0, [])
    with pytest.raises(TypeError):
        corridor.find_path_json([0.2, 0, 0.5], [1.5, 0, 1.8], "wide", [])


def test_class_docstring():
    assert NavMesh.__doc__ == (
        "A triangle navigation mesh for pathfinding.\n\n"
        "Build from raw vertex and triangle data via the constructor.\n"
        "Use `find_path_json` to compute A*-smoothed paths."
    )
