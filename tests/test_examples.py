"""Every script in examples/ runs to completion on the module under test, and
what the physics examples print holds."""
import re
import struct
import subprocess
import sys
import zlib
from pathlib import Path

import pytest

EXAMPLES = Path(__file__).resolve().parent.parent / "examples"

# script -> a line fragment its output must hold (a result the script computed)
EXPECTED = {
    "quickstart.py": "the ball is asleep",
    "lid_driven_cavity.py": "after 4000 steps: mean density",
    "sph_dam_block.py": "the block spread",
    "fem_cantilever.py": "converged: True",
    "lj_molecular_dynamics.py": "thermostat on",
    "mesh_pipeline.py": "difference: 16 vertices, 24 triangles, volume 7.000 m^3, area 30.000 m^2",
    "render_sphere.py": "wrote sphere.png: 256 x 256 RGBA",
    "vehicle_accelerate_brake.py": "without ABS stopped in",
    "scene_snapshot_replay.py": "final state identical to the first run: True",
}


@pytest.fixture(scope="module")
def runs(tmp_path_factory, child_env):
    """Starts every example at once, each in a scratch directory, and waits for all of them."""
    started = {}
    for name in EXPECTED:
        folder = tmp_path_factory.mktemp(name.removesuffix(".py"))
        started[name] = (folder, subprocess.Popen(
            [sys.executable, str(EXAMPLES / name)], cwd=folder, env=child_env,
            stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True))
    results = {}
    for name, (folder, proc) in started.items():
        out, err = proc.communicate(timeout=120)
        results[name] = (folder, proc.returncode, out, err)
    return results


def test_every_example_is_listed():
    assert sorted(p.name for p in EXAMPLES.glob("*.py")) == sorted(EXPECTED)


@pytest.mark.parametrize("name", sorted(EXPECTED))
def test_example_runs(runs, name):
    _, code, out, err = runs[name]
    assert code == 0, err
    assert err == ""
    assert EXPECTED[name] in out


def test_rendered_png_is_well_formed(runs):
    folder, code, _, _ = runs["render_sphere.py"]
    assert code == 0
    data = (folder / "sphere.png").read_bytes()
    assert data[:8] == b"\x89PNG\r\n\x1a\n"
    chunks, pos = {}, 8
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        (crc,) = struct.unpack(">I", data[pos + 8 + length:pos + 12 + length])
        assert crc == zlib.crc32(kind + body), kind
        chunks[kind] = body
        pos += 12 + length
    assert list(chunks) == [b"IHDR", b"IDAT", b"IEND"]
    width, height, depth, colour = struct.unpack(">IIBB", chunks[b"IHDR"][:10])
    assert (width, height, depth, colour) == (256, 256, 8, 6)
    rows = zlib.decompress(chunks[b"IDAT"])
    assert len(rows) == height * (1 + 4 * width)
    # Drawn pixels are opaque, the background transparent: the sphere fills
    # about pi * 0.4^2 of the image.
    alpha = [rows[y * (1 + 4 * width) + 1 + 4 * x + 3] for y in range(height) for x in range(width)]
    assert set(alpha) == {0, 255}
    assert 0.45 < alpha.count(255) / len(alpha) < 0.55


def numbers(pattern, text):
    """The numbers that the groups of `pattern` match in `text` (exactly one match)."""
    (match,) = re.findall(pattern, text, re.MULTILINE)
    return [float(x) for x in (match if isinstance(match, tuple) else (match,))]


NUM = r"(-?[\d.]+)"


def test_sph_block_spreads_under_its_own_pressure(runs):
    _, code, out, _ = runs["sph_dam_block.py"]
    assert code == 0
    # The lattice is closer than the rest spacing: positive pressure inside.
    low, high = numbers(rf"pressures {NUM} Pa \(corners\) to {NUM} Pa", out)
    assert low < 0.0 < high
    spread = numbers(rf"the block spread: x {NUM} -> {NUM} m, y {NUM} -> {NUM} m, z {NUM} -> {NUM} m", out)
    for before, after in zip(spread[0::2], spread[1::2]):
        assert after > before * 1.03
    # Pressure forces cancel in pairs: the block as a whole falls freely.
    momentum, free_fall = numbers(rf"vertical momentum {NUM} kg m/s \(total mass \* g \* t = {NUM}\)", out)
    assert momentum == free_fall < 0.0


def test_vehicle_abs_turns_the_locked_wheel_again(runs):
    _, code, out, _ = runs["vehicle_accelerate_brake.py"]
    assert code == 0
    line = rf"stopped in {NUM} m and {NUM} s; in (\d+) steps the rear wheel was left locked (\d+) times " \
           rf"and turned again (\d+) times"
    with_abs = numbers(r"with ABS\s+" + line, out)
    without = numbers(r"without ABS\s+" + line, out)
    distance, _, steps, locked, released = with_abs
    # The release step of every cycle lets the tire turn the wheel again.
    assert released > steps / 4 and locked < steps * 2 / 3
    # Without ABS the pedal holds the wheel locked to the stop.
    assert without[4] == 0 and without[3] > without[2] * 0.9
    # Locked or released, this tire gives nearly the same force.
    assert without[0] == pytest.approx(distance, rel=0.05)
