"""The type stubs, as a type checker sees them: mypy over small user scripts."""
import shutil
import subprocess
import sys
import textwrap
import types
from importlib import metadata
from pathlib import Path

import numpy
import pytest

import quorvindel

# A correct script over the primary world, lbm and fem. Annotated assignments
# make mypy compare the stubs' result types with what the module returns.
GOOD = """
    import quorvindel
    from quorvindel import fem, lbm, world

    config = quorvindel.RigidBodyConfig.dynamic(1.0, 0.0, 2.0, 0.0)
    config.add_sphere(0.5)
    w = quorvindel.PhysicsWorld()
    version: str = quorvindel.__version__
    ball: int = w.add_rigid_body(config)
    w.step(1.0 / 60.0)
    position: tuple[float, float, float] | None = w.get_position(ball)
    contacts: list[quorvindel.ContactResult] = w.get_contacts()

    listed = world.PyPhysicsWorld(0.0, -9.81, 0.0)
    listed.step(0.01)
    q: list[float] = world.quat_normalize([0.0, 0.0, 0.0, 2.0])

    cfg = lbm.PyLbmConfig(16, 16, 0.02)
    cfg.body_force = [1e-5, 0.0]
    sim = lbm.PyLbmSimulation(cfg)
    sim.set_boundary(0, 0, lbm.LbmBoundary.NoSlipWall)
    sim.set_lid_velocity([0.05, 0.0])
    sim.run(5)
    kind: lbm.LbmBoundary | None = sim.get_boundary(0, 0)
    stats: lbm.LbmStats = sim.collect_stats()
    speed: float = stats.max_speed

    mesh = fem.PyFemMesh()
    mesh.build_rectangle([0.0, 0.0, 1.0, 0.1], [4, 1], 0, 0.01)
    mesh.pin_left_boundary(1e-9)
    mesh.apply_nodal_force(9, 0.0, -100.0)
    result = fem.PyFemSolver.with_settings(500, 1e-6).solve(mesh)
    if result is not None:
        stress: list[float] = result.von_mises_stress
        peak: float = result.max_von_mises()
"""

# NumPy arrays of the dtypes the converters read (float64, float32, integers)
# given to a parameter of each kind: numbers, fixed-length vectors, points,
# rows, integers, index triples and bytes, through the casters and through
# the functions that convert an argument themselves. Integer kinds take
# integer arrays only. Running it checks that the module takes what the stubs
# promise, with the values a list gives.
ARRAYS = """
    import numpy as np

    import quorvindel
    from quorvindel import geometry, io, lbm, sph, viz

    corners = np.array([[0.0, 0.0, 0.0], [1.0, 0.0, 0.0], [0.0, 0.0, 1.0]])
    corners32 = corners.astype(np.float32)
    corners_int = corners.astype(np.int64)
    triangle = np.array([[0, 1, 2]])

    # Numbers, any count.
    normals: list[float] = viz.compute_normals_from_mesh(corners.ravel(), [0, 1, 2])
    assert viz.compute_normals_from_mesh(corners32.ravel(), [0, 1, 2]) == normals
    assert viz.compute_normals_from_mesh(corners_int.ravel(), [0, 1, 2]) == normals
    cavity = lbm.PyLbmSimulation(lbm.PyLbmConfig(8, 8, 0.1))
    cavity.set_lid_velocity(np.array([0.05, 0.0]))
    cavity.set_lid_velocity(np.array([0.05, 0.0], dtype=np.float32))
    cavity.set_lid_velocity(np.array([1, 0]))
    assert cavity.get_lid_velocity() == [1.0, 0.0]

    # Integers.
    assert viz.compute_normals_from_mesh(corners.ravel(), np.array([0, 1, 2], dtype=np.uint32)) == normals
    assert viz.compute_normals_from_mesh(corners.ravel(), np.array([0, 1, 2], dtype=np.int8)) == normals

    # A fixed number of numbers.
    fluid = sph.PySphSimulation(sph.PySphConfig.water())
    fluid.add_particle(corners[1])
    fluid.add_particle(corners32[1])
    fluid.add_particle(corners_int[1])
    assert fluid.position(0) == fluid.position(1) == fluid.position(2) == [1.0, 0.0, 0.0]

    # Points: a 2-D array, or a list holding 1-D arrays.
    fluid.add_particles(corners)
    fluid.add_particles(corners32)
    fluid.add_particles(corners_int)
    fluid.add_particles([corners[0], corners32[1], [0.0, 0.0, 1.0]])
    assert fluid.particle_count() == 15
    quorvindel.NavMesh(corners, triangle)
    quorvindel.NavMesh(corners32, triangle)
    quorvindel.NavMesh(corners_int, triangle)
    assert geometry.py_compute_aabb(corners32) == ([0.0, 0.0, 0.0], [1.0, 0.0, 1.0])

    # Rows of any length.
    table = io.PyCsvReader("table.csv")
    table.load_data(["x", "y", "z"], corners)
    table.load_data(["x", "y", "z"], corners32)
    table.load_data(["x", "y", "z"], corners_int)
    assert table.rows == corners.tolist()

    # Index triples.
    assert quorvindel.NavMesh(corners, triangle.astype(np.uint32)).triangle_count() == 1
    assert quorvindel.NavMesh(corners, triangle.astype(np.int16)).triangle_count() == 1

    # Bytes.
    frames = quorvindel.RollbackBuffer(8)
    frames.push_frame(1, np.arange(4, dtype=np.uint8), {0: np.array([7, 8], dtype=np.int64)})
    frames.push_frame(2, np.arange(4), {0: b"\\x07\\x08", 1: bytearray(b"\\x09"), 2: [10]})
    assert frames.snapshot_hash(1) == frames.snapshot_hash(2)
"""

# (name, script, expected error on its last line)
BAD = [
    ("world_step_str", """
        import quorvindel
        quorvindel.PhysicsWorld().step("0.01")
     """, 'Argument 1 to "step" of "PhysicsWorld" has incompatible type "str"; expected "float"'),
    ("lbm_viscosity_str", """
        from quorvindel import lbm
        lbm.PyLbmConfig(16, 16, "0.02")
     """, 'Argument 3 to "PyLbmConfig" has incompatible type "str"; expected "float"'),
    ("lbm_property_str", """
        from quorvindel import lbm
        cfg = lbm.PyLbmConfig(16, 16, 0.02)
        cfg.viscosity = "0.02"
     """, 'Incompatible types in assignment (expression has type "str", variable has type "float")'),
    ("lbm_enum_int", """
        from quorvindel import lbm
        sim = lbm.PyLbmSimulation(lbm.PyLbmConfig(16, 16, 0.02))
        sim.set_boundary(0, 0, 1)
     """, 'Argument 3 to "set_boundary" of "PyLbmSimulation" has incompatible type "int"; expected "LbmBoundary"'),
    ("fem_force_str", """
        from quorvindel import fem
        fem.PyFemMesh().apply_nodal_force(0, "100.0", 0.0)
     """, 'Argument 2 to "apply_nodal_force" of "PyFemMesh" has incompatible type "str"; expected "float"'),
    # A str is a sequence, but not of numbers: where an array goes it is refused.
    # (The expected type's text differs between mypy and NumPy versions.)
    ("vector_str", """
        from quorvindel import sph
        sph.PySphSimulation(sph.PySphConfig.water()).add_particle("1 2 3")
     """, 'Argument 1 to "add_particle" of "PySphSimulation" has incompatible type "str"; expected '),
    ("numbers_str", """
        from quorvindel import lbm
        lbm.PyLbmSimulation(lbm.PyLbmConfig(8, 8, 0.1)).set_lid_velocity("0.05")
     """, 'Argument 1 to "set_lid_velocity" of "PyLbmSimulation" has incompatible type "str"; expected '),
    ("bytes_str", """
        import quorvindel
        quorvindel.RollbackBuffer(4).push_frame(1, "snapshot", {})
     """, 'Argument 2 to "push_frame" of "RollbackBuffer" has incompatible type "str"; expected '),
    ("index_triples_float_array", """
        import numpy as np
        from numpy.typing import NDArray
        import quorvindel
        tris: NDArray[np.float64] = np.zeros((1, 3))
        quorvindel.NavMesh([[0.0, 0.0, 0.0], [1.0, 0.0, 0.0], [0.0, 0.0, 1.0]], tris)
     """, 'Argument 2 to "NavMesh" has incompatible type "ndarray['),
]
# Cases that need the checker to see an array's dtype.
DTYPE_CASES = {"index_triples_float_array"}
EXAMPLES = Path(__file__).resolve().parent.parent / "examples"


def version(text):
    return tuple(int(part) for part in text.split(".")[:2])


def mypy_sees_dtypes():
    """mypy before 1.4 reads NumPy 2's array types without their dtype."""
    try:
        return version(metadata.version("mypy")) >= (1, 4) or version(numpy.__version__) < (2, 0)
    except (metadata.PackageNotFoundError, ValueError):
        return True


def surface_script():
    """A script naming every entry of the top-level and submodule __all__ lists, as attributes."""
    lines = ["import quorvindel", ""]
    for name in quorvindel.__all__:
        lines.append(f"quorvindel.{name}")
        sub = getattr(quorvindel, name)
        if isinstance(sub, types.ModuleType):
            lines += [f"quorvindel.{name}.{member}" for member in sub.__all__]
    return "\n".join(lines) + "\n"


def stubs_on_path():
    """Whether a quorvindel-stubs package lies on the search path mypy uses (sys.path)."""
    return any((Path(p or ".") / "quorvindel-stubs" / "__init__.pyi").is_file() for p in sys.path)


@pytest.fixture(scope="module")
def checked(tmp_path_factory, child_env):
    """Runs mypy once over the good scripts, every bad one and the examples; maps file name to its error lines."""
    pytest.importorskip("mypy", reason="mypy is not installed (it comes with the test extra)")
    if not stubs_on_path():
        build_tree = Path(quorvindel.__file__).parent / "CMakeCache.txt"
        if build_tree.is_file():
            pytest.skip("this build tree was configured without type stubs (QV_STUBS=OFF)")
        pytest.fail("quorvindel is installed without its stub package quorvindel-stubs")
    folder = tmp_path_factory.mktemp("typecheck")
    files = {"good.py": GOOD, "surface.py": surface_script(), "arrays.py": ARRAYS}
    files.update({f"{name}.py": script for name, script, _ in BAD})
    for name, script in files.items():
        (folder / name).write_text(textwrap.dedent(script).lstrip())
    (folder / "examples").mkdir()
    for example in EXAMPLES.glob("*.py"):
        shutil.copy(example, folder / "examples")
        files[f"examples/{example.name}"] = None
    # The interpreter is not instrumented by the sanitizer build; mypy needs no preload.
    env = {k: v for k, v in child_env.items() if k != "LD_PRELOAD"}
    run = subprocess.run(
        [sys.executable, "-m", "mypy", "--strict", "--no-color-output", "--cache-dir", str(folder / "cache"),
         *files],
        cwd=folder, env=env, capture_output=True, text=True, timeout=300)
    assert run.returncode in (0, 1), run.stdout + run.stderr
    errors = {name: [] for name in files}
    for line in run.stdout.splitlines():
        if ": error: " in line:
            name, _, rest = line.partition(":")
            assert name in errors, line  # an error in the stubs themselves
            errors[name].append(rest)
    return folder, errors


@pytest.mark.parametrize("script", ["good.py", "surface.py", "arrays.py"])
def test_correct_script_type_checks_and_runs(checked, child_env, script):
    """Correct scripts (one naming every public name, one passing arrays): no error, and they run."""
    folder, errors = checked
    assert errors[script] == []
    # The stubs promise nothing the module refuses: the same script runs.
    run = subprocess.run([sys.executable, script], cwd=folder, env=child_env, capture_output=True,
                         text=True, timeout=60)
    assert run.returncode == 0, run.stderr


@pytest.mark.parametrize("name,script,message", BAD, ids=[case[0] for case in BAD])
def test_wrong_argument_type_is_reported(checked, name, script, message):
    if name in DTYPE_CASES and not mypy_sees_dtypes():
        pytest.skip("this mypy is too old to read the dtypes of NumPy 2's array types")
    _, errors = checked
    last_line = len(textwrap.dedent(script).strip().splitlines())
    assert len(errors[f"{name}.py"]) == 1, errors[f"{name}.py"]
    line, _, text = errors[f"{name}.py"][0].partition(": error: ")
    assert int(line) == last_line
    assert text.startswith(message)


@pytest.mark.parametrize("example", sorted(p.name for p in EXAMPLES.glob("*.py")))
def test_example_type_checks(checked, example):
    """What a user copies from an example passes mypy --strict (the examples' own test runs them)."""
    _, errors = checked
    assert errors[f"examples/{example}"] == []
