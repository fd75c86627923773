"""NumPy arrays as sequence arguments: read whole, yet the same results and the
same errors as the element-by-element path (a list of the array's own
elements) and, for plain numbers, as the same data in Python lists."""
import math
import re
import warnings

import numpy as np
import pytest

import quorvindel
from quorvindel import NavMesh, RollbackBuffer, constraints, geometry, io, sph, world


def csv_row(x):
    w = io.PyCsvWriter("t")
    w.write_row(x)
    return w.buffer


def csv_rows(x):
    w = io.PyCsvWriter("t")
    w.buffer = x
    return w.buffer


def island_bodies(x):
    i = constraints.PyIsland(0)
    i.bodies = x
    return i.bodies


def aabb_corner(x):
    b = geometry.PyAabb(x, [9, 9, 9])
    return b.get_min()


def cloud_points(x):
    return geometry.PyPointCloud.from_points(x).get_points()


def sph_positions(x):
    s = sph.PySphSimulation(sph.PySphConfig.water())
    s.add_particles(x)
    return s.all_positions()


def sph_particle(x):
    s = sph.PySphSimulation(sph.PySphConfig.water())
    s.add_particle(x)
    return s.all_positions()


def lbm_body_force(x):
    c = quorvindel.lbm.PyLbmConfig(4, 4, 0.1)
    c.body_force = x
    return c.body_force


L_VERTICES = [[0, 0, 0], [1, 0, 0], [2, 0, 0], [0, 0, 1], [1, 0, 1], [2, 0, 1], [1, 0, 2], [2, 0, 2]]


def navmesh_path(x):
    m = NavMesh(L_VERTICES, x)
    return m.triangle_count(), m.find_path_json([0.2, 0, 0.5], [1.5, 0, 1.8], 0.0, [])


def rollback_hash(x):
    b = RollbackBuffer(2)
    b.push_frame(0, x, {})
    return b.snapshot_hash(0)


def xyz_species(x):
    r = io.PyXyzReader("t")
    r.species = x
    return r.get_species()


def elementwise(a):
    """What the element-by-element path sees: lists of the array's own elements."""
    return [elementwise(e) for e in a] if a.ndim > 1 else list(a)


# Messages name the offending object's type, which differs between an array
# and a list of the same numbers: compare them by the Python equivalent.
NUMPY_TYPE_NAMES = {"'ndarray'": "'list'", "'float64'": "'float'", "'int64'": "'int'", "'str_'": "'str'"}


def outcome(fn, x):
    try:
        return "ok", repr(fn(x))
    except Exception as e:  # noqa: BLE001 - the class and text are what is compared
        text = re.sub(r"Invoked with types: .*", "", str(e), flags=re.S)
        for numpy_name, name in NUMPY_TYPE_NAMES.items():
            text = text.replace(numpy_name, name)
        return type(e).__name__, text


VALUES = [0.5, -2.25, 1e300, -0.0, 3.0]
POINTS = [[0.5, -2.25, 1e300], [-0.0, 3.0, 7.0], [1.0, 2.0, 4.0], [-8.0, 0.125, 6.0]]
INDICES = [3, 0, 7, 255]
TRIANGLES = [[0, 3, 1], [1, 3, 4], [1, 4, 2], [2, 4, 5], [4, 6, 5], [5, 6, 7]]


@np.errstate(over="ignore", invalid="ignore")
def vector_cases(fn, name):
    """1-D number parameters: dtypes, layouts and shapes."""
    a = np.array(VALUES)
    return [
        (fn, a, True, f"{name}-f64"),
        (fn, a.astype(np.float32), True, f"{name}-f32"),
        (fn, np.array([3, -1, 2**40, 0, 9]), True, f"{name}-i64"),
        (fn, np.array([3, -1, 7], dtype=np.int8), True, f"{name}-i8"),
        (fn, np.array([2**64 - 1, 2**53 + 1, 0], dtype=np.uint64), True, f"{name}-u64"),
        (fn, np.array([True, False, True]), True, f"{name}-bool"),
        (fn, np.array([math.nan, math.inf, -math.inf]), True, f"{name}-nonfinite"),
        (fn, np.arange(10.0)[1::3], True, f"{name}-strided"),
        (fn, a[::-1], True, f"{name}-reversed"),
        (fn, np.array([], dtype=np.float64), True, f"{name}-empty"),
        (fn, a.astype(">f8"), True, f"{name}-big-endian"),
        (fn, a.astype(np.float16), True, f"{name}-f16"),
        (fn, np.array([1.5, "x"], dtype=object), False, f"{name}-object-str"),
        (fn, np.array([1.5, 2], dtype=object), True, f"{name}-object-numbers"),
        (fn, np.array(["1.5"]), False, f"{name}-unicode"),
        (fn, np.array(POINTS[:2]), True, f"{name}-2d"),
        (fn, np.array([[1.5], [2.0]]), True, f"{name}-2d-single-column"),
    ]


@np.errstate(over="ignore", invalid="ignore")
def rows_cases(fn, name, cols=3):
    """(n, cols) number parameters: dtypes, layouts and wrong shapes."""
    a = np.array(POINTS)[:, :cols]
    wide = np.array([p + [0.0] for p in POINTS])
    return [
        (fn, a, True, f"{name}-f64"),
        (fn, a.astype(np.float32), True, f"{name}-f32"),
        (fn, (a * 4).astype(np.int64)[:, :cols], True, f"{name}-i64"),
        (fn, a > 0, True, f"{name}-bool"),
        (fn, np.asfortranarray(a), True, f"{name}-fortran"),
        (fn, wide[:, :cols], True, f"{name}-column-slice"),
        (fn, a[::2], True, f"{name}-row-slice"),
        (fn, a[::-1, ::-1], True, f"{name}-reversed"),
        (fn, np.array([[math.nan, math.inf, -math.inf][:cols]]), True, f"{name}-nonfinite"),
        (fn, np.zeros((0, cols)), True, f"{name}-empty"),
        (fn, wide, True, f"{name}-too-wide"),
        (fn, a[:, :2], True, f"{name}-too-narrow"),
        (fn, a[0], True, f"{name}-1d"),
        (fn, np.zeros((2, 1, cols)), True, f"{name}-3d"),
        (fn, a.astype(">f8"), True, f"{name}-big-endian"),
        (fn, a.astype(object), True, f"{name}-object"),
    ]


def index_cases(fn, name):
    """Unsigned-integer list parameters."""
    a = np.array(INDICES)
    return [
        (fn, a, True, f"{name}-i64"),
        (fn, a.astype(np.uint8), True, f"{name}-u8"),
        (fn, a.astype(np.uint64), True, f"{name}-u64"),
        (fn, a[::-1], True, f"{name}-reversed"),
        (fn, np.array([1, -1]), True, f"{name}-negative"),
        (fn, np.array([1, 2**40]), True, f"{name}-too-large"),
        (fn, np.array([1.0, 2.0]), True, f"{name}-float"),
        (fn, np.array([], dtype=np.int64), True, f"{name}-empty"),
        # numpy.bool is not an integer (operator.index refuses it) while a
        # Python bool is: arrays of bools stay refused, as they always were.
        (fn, np.array([True, False]), False, f"{name}-bool"),
    ]


CASES = (
    vector_cases(csv_row, "f64-list")
    + vector_cases(lbm_body_force, "f64-list-leading")
    + [c for c in vector_cases(sph_particle, "vec3") if c[1].ndim != 1 or c[1].size in (0, 3)]
    + [(sph_particle, np.array([1.0, 2.0, 3.0]), True, "vec3-exact"),
       (sph_particle, np.array([1.0, 2.0]), True, "vec3-short")]
    + vector_cases(aabb_corner, "lenient-point")
    + rows_cases(csv_rows, "rows", cols=4)
    + rows_cases(lambda x: world.PyConvexHull(x).vertices, "vec3-list")
    + rows_cases(geometry.py_compute_aabb, "lenient-points")
    + rows_cases(cloud_points, "lenient-points-kept")
    + rows_cases(sph_positions, "positions")
    + index_cases(island_bodies, "u32-list")
    + index_cases(rollback_hash, "bytes")
    + [(rollback_hash, np.array([0, 256]), True, "bytes-256")]
    + [(navmesh_path, np.array(TRIANGLES, dtype=dt), True, f"triangles-{dt}") for dt in ("i8", "u4", "i2", "f8")]
    + [(navmesh_path, np.array(TRIANGLES)[:, :2], True, "triangles-pairs"),
       (navmesh_path, np.array([[0, 3, -1]]), True, "triangles-negative"),
       (navmesh_path, np.array([[0, 3, 2**32]]), True, "triangles-too-large")]
    + [(xyz_species, np.array(["C", "H"]), False, "strings-unicode"),
       (xyz_species, np.array(["C", 1], dtype=object), False, "strings-object")]
)


def one_element_arrays_convert_silently():
    with warnings.catch_warnings():
        warnings.simplefilter("error")
        try:
            float(np.array([1.0]))
        except (TypeError, DeprecationWarning):
            return False
    return True


# A row of one number reaches the element path as a one-element array, which
# NumPy converts to a float itself: silently before 1.25, with a deprecation
# warning until 2.4 (an error here, as the refusal of newer releases), never
# after. Where it converts silently, that array is not the list of its own
# elements the table compares with.
@pytest.mark.filterwarnings("error::DeprecationWarning")
@pytest.mark.parametrize("fn, array, same_as_tolist", [c[:3] for c in CASES], ids=[c[3] for c in CASES])
def test_array_argument_matches_element_path(fn, array, same_as_tolist):
    if array.ndim == 2 and array.shape[1] == 1 and one_element_arrays_convert_silently():
        pytest.skip("this NumPy converts a one-element array to a float")
    expected = outcome(fn, elementwise(array))
    assert outcome(fn, array) == expected
    if same_as_tolist:
        assert outcome(fn, array.tolist()) == expected


@pytest.mark.parametrize(
    "fn, array",
    [(csv_row, np.array(1.5)), (csv_rows, np.array(1.5)), (geometry.py_compute_aabb, np.array(2.0)),
     (aabb_corner, np.array(2.0)), (sph_positions, np.array(2.0)), (island_bodies, np.array(3)),
     (lbm_body_force, np.array(2.0))],
    ids=["f64-list", "rows", "lenient-points", "lenient-point", "positions", "u32-list", "f64-list-leading"],
)
def test_zero_dimensional_array_is_refused_as_before(fn, array):
    # Not a sequence: len() of a 0-d array raises, so it is read element by
    # element, which fails with TypeError like any other non-sequence.
    with pytest.raises(TypeError):
        fn(array)


@pytest.mark.filterwarnings("ignore:Warning. converting a masked element")
def test_masked_array_reads_like_its_elements():
    # A subclass iterates its own way (masked elements): never read as a plain buffer.
    m = np.ma.masked_array([1.0, 2.0, 3.0], mask=[False, True, False])
    assert outcome(csv_row, m) == outcome(csv_row, list(m))


def test_csv_text_from_array_equals_text_from_lists():
    rng = np.random.default_rng(3)
    data = rng.standard_normal((50, 7)) * 10.0 ** rng.integers(-12, 25, size=(50, 7))
    data[3, 2], data[4, 4], data[5, 5] = math.nan, -math.inf, -0.0
    from_array, from_lists = io.PyCsvWriter("a"), io.PyCsvWriter("b")
    from_array.buffer = data
    from_lists.buffer = data.tolist()
    assert from_array.to_csv_string() == from_lists.to_csv_string()
    for row in data[:5]:
        from_array.write_row(row)
        from_lists.write_row(row.tolist())
    assert from_array.to_csv_string() == from_lists.to_csv_string()
