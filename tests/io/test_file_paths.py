"""Paths given to the file writers: one holding a NUL byte is refused as
Python's own open() refuses it, before anything is opened. The C library would
end the name at the NUL and create or truncate another file."""
import pytest

import quorvindel as q
from quorvindel import io


def csv_writer():
    w = io.PyCsvWriter("out.csv")
    w.write_row([1.0, 2.5])
    return w


def vtk_writer():
    w = io.PyVtkWriter("out.vtk")
    w.add_position(1.0, 2.0, 3.0)
    w.add_point_data("p", [0.5])
    return w


def trajectory_writer(fmt):
    def make():
        w = io.PyTrajectoryWriter("out", fmt)
        w.add_frame_typed(10, 0.5, [1.0, 2.0, 3.0], ["H"], [5.0, 5.0, 5.0])
        return w

    return make


# (class.method, writer with something to write)
WRITERS = {
    "csv": ("PyCsvWriter.write_to_file", csv_writer),
    "vtk": ("PyVtkWriter.write_to_file", vtk_writer),
    "trajectory-xyz": ("PyTrajectoryWriter.write_typed_to_file", trajectory_writer("xyz")),
    "trajectory-vtk": ("PyTrajectoryWriter.write_typed_to_file", trajectory_writer("vtk")),
    "trajectory-lammps": ("PyTrajectoryWriter.write_typed_to_file", trajectory_writer("lammps")),
}

PATHS = ["data.out\x00.bak", "data.out\x00", "\x00data.out", "sub\x00/data.out"]


def all_classes():
    modules = [q] + [getattr(q, n) for n in q.__all__ if type(getattr(q, n)) is type(q)]
    return [getattr(m, n) for m in modules for n in m.__all__ if isinstance(getattr(m, n), type)]


def test_every_file_writer_is_covered():
    found = {f"{cls.__name__}.{a}" for cls in all_classes() for a in dir(cls)
             if "file" in a and not a.startswith("_") and callable(getattr(cls, a))}
    assert found == {name for name, _ in WRITERS.values()}


@pytest.mark.parametrize("path", PATHS, ids=repr)
@pytest.mark.parametrize("writer", WRITERS)
def test_nul_in_path_is_refused_before_opening(writer, path, tmp_path, monkeypatch):
    name, make = WRITERS[writer]
    write = getattr(make(), name.split(".")[1])
    monkeypatch.chdir(tmp_path)
    (tmp_path / "data.out").write_text("keep")
    with pytest.raises(ValueError) as err:
        write(path)
    assert str(err.value) == "embedded null byte"
    assert sorted(p.name for p in tmp_path.iterdir()) == ["data.out"]
    assert (tmp_path / "data.out").read_text() == "keep"
    # The same writer still writes to a clean path.
    write("data.out")
    assert (tmp_path / "data.out").read_bytes() not in (b"keep", b"")
