"""Writer throughput: CSV text and binary VTK against common Python tools.

CSV: 1M rows x 10 doubles of mixed magnitudes, PyCsvWriter against
numpy.savetxt (shortest round-trip "%r"-like form is not available there, so
it uses "%.17g", which also round-trips) and pandas DataFrame.to_csv.
VTK: 1M points with three point arrays, PyVtkWriter.to_vtk_binary against
meshio's binary VTK writer.
Run: python benchmarks/io.py [rows]      (installs pandas and meshio when missing)
"""
import io as pyio
import statistics
import sys
import tempfile
import time
from pathlib import Path

import numpy as np
from _peers import need

import quorvindel

pd = need("pandas")
meshio = need("meshio")

N = int(sys.argv[1]) if len(sys.argv) > 1 else 1_000_000


def clock(fn):
    t0 = time.perf_counter()
    out = fn()
    return time.perf_counter() - t0, out


REPEATS = 3


def spread(times):
    """Median and spread (max - min) of repeated timings, in seconds."""
    return statistics.median(times), max(times) - min(times)


def csv_bench():
    """End to end from a float64 array to CSV text: the array goes straight in
    (ours: PyCsvWriter.buffer then to_csv_string; numpy.savetxt into a StringIO).
    Interleaved repeats, so that both see the same machine load."""
    rng = np.random.default_rng(0)
    data = rng.standard_normal((N, 10)) * 10.0 ** rng.integers(-8, 9, size=(N, 10))
    values = data.size

    def ours():
        w = quorvindel.io.PyCsvWriter("bench.csv")
        t_in, _ = clock(lambda: setattr(w, "buffer", data))
        t_out, text = clock(w.to_csv_string)
        return t_in, t_out, len(text)

    t_in, t_out, t_np = [], [], []
    for _ in range(REPEATS):
        a, b, size = ours()
        t_in.append(a)
        t_out.append(b)
        t_np.append(clock(lambda: np.savetxt(pyio.StringIO(), data, delimiter=",", fmt="%.17g"))[0])
    total = [a + b for a, b in zip(t_in, t_out)]
    (m_ours, s_ours), (m_np, s_np) = spread(total), spread(t_np)
    print(f"CSV {N} rows x 10 from a float64 array ({REPEATS} repeats, median +- spread), {size / 1e6:.0f} MB:")
    print(f"    quorvindel      {m_ours:6.3f} s +- {s_ours:.3f}  {values / m_ours / 1e6:6.2f} M values/s "
          f"(conversion {statistics.median(t_in):.3f} s, formatting {statistics.median(t_out):.3f} s)")
    df = pd.DataFrame(data)
    t_pd = [clock(lambda: df.to_csv(pyio.StringIO(), index=False, header=False, float_format="%.17g"))[0]
            for _ in range(REPEATS)]
    m_pd, s_pd = spread(t_pd)
    print(f"    pandas.to_csv   {m_pd:6.3f} s +- {s_pd:.3f}  {values / m_pd / 1e6:6.2f} M values/s   "
          f"ratio {m_pd / m_ours:5.1f}x")
    print(f"    numpy.savetxt   {m_np:6.3f} s +- {s_np:.3f}  {values / m_np / 1e6:6.2f} M values/s   "
          f"ratio {m_np / m_ours:5.1f}x")


def vtk_bench():
    rng = np.random.default_rng(1)
    pts = rng.standard_normal((N, 3))
    arrays = {name: rng.standard_normal(N) for name in ("pressure", "speed", "density")}
    w = quorvindel.io.PyVtkWriter("bench.vtk")

    def fill():
        add = w.add_position
        for x, y, z in pts.tolist():
            add(x, y, z)
        for name, a in arrays.items():
            w.add_point_data(name, a.tolist())

    t_fill, _ = clock(fill)
    t_write, doc = clock(w.to_vtk_binary)
    values = N * 6
    print(f"VTK {N} points + 3 arrays: quorvindel {values / (t_fill + t_write) / 1e6:6.2f} M values/s "
          f"(filling {t_fill:.2f} s, serialising {t_write:.2f} s, {len(doc) / 1e6:.0f} MB)")
    mesh = meshio.Mesh(pts, [("vertex", np.arange(N).reshape(-1, 1))], point_data=arrays)
    with tempfile.TemporaryDirectory() as d:
        t_m, _ = clock(lambda: meshio.write(Path(d) / "m.vtk", mesh, file_format="vtk", binary=True))
    print(f"    meshio (vtk binary, to file) {values / t_m / 1e6:6.2f} M values/s   "
          f"ratio {t_m / (t_fill + t_write):5.1f}x (serialising alone {t_m / t_write:5.1f}x)")


if __name__ == "__main__":
    csv_bench()
    vtk_bench()
