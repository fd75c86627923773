"""The type stubs, as a type checker sees them: mypy over small user scripts."""
import subprocess
import sys
import textwrap
import types
from pathlib import Path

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
]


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
    """Runs mypy once over the good script and every bad one; maps file name to its error lines."""
    pytest.importorskip("mypy", reason="mypy is not installed (it comes with the test extra)")
    if not stubs_on_path():
        build_tree = Path(quorvindel.__file__).parent / "CMakeCache.txt"
        if build_tree.is_file():
            pytest.skip("this build tree was configured without type stubs (QV_STUBS=OFF)")
        pytest.fail("quorvindel is installed without its stub package quorvindel-stubs")
    folder = tmp_path_factory.mktemp("typecheck")
    files = {"good.py": GOOD, "surface.py": surface_script()}
    files.update({f"{name}.py": script for name, script, _ in BAD})
    for name, script in files.items():
        (folder / name).write_text(textwrap.dedent(script).lstrip())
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


@pytest.mark.parametrize("script", ["good.py", "surface.py"])
def test_correct_script_type_checks_and_runs(checked, child_env, script):
    """A correct script and one naming every public name: no error, and both run."""
    folder, errors = checked
    assert errors[script] == []
    # The stubs promise nothing the module refuses: the same script runs.
    run = subprocess.run([sys.executable, script], cwd=folder, env=child_env, capture_output=True,
                         text=True, timeout=60)
    assert run.returncode == 0, run.stderr


@pytest.mark.parametrize("name,script,message", BAD, ids=[case[0] for case in BAD])
def test_wrong_argument_type_is_reported(checked, name, script, message):
    _, errors = checked
    last_line = len(textwrap.dedent(script).strip().splitlines())
    assert len(errors[f"{name}.py"]) == 1, errors[f"{name}.py"]
    line, _, text = errors[f"{name}.py"][0].partition(": error: ")
    assert int(line) == last_line
    assert text.startswith(message)
