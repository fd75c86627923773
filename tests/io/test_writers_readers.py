import math
import struct

import pytest

from quorvindel import io

EXTREMES = [0.1, 1e21, 1e-7, -0.0, 5e-324, 1.0, -3.0, 2.5]


def test_csv_text_round_trips_extremes():
    w = io.PyCsvWriter("out.csv")
    w.write_row(EXTREMES)
    w.write_row([])
    w.write_row([math.nan, math.inf, -math.inf])
    text = w.to_csv_string()
    assert text == w.to_csv_string()
    first, empty, special = text.split("\n")
    assert first.split(",")[:4] == ["0.1", "1" + "0" * 21, "0.0000001", "-0"]
    assert [float(v) for v in first.split(",")] == EXTREMES
    assert math.copysign(1.0, float(first.split(",")[3])) == -1.0
    assert empty == "" and special == "NaN,inf,-inf"
    assert w.flush() == text and w.buffered_rows() == 0 and w.flush() == ""


def test_csv_file_and_errors(tmp_path):
    w = io.PyCsvWriter("x")
    w.write_row([1.0, 2.5])
    w.write_row([-0.5])
    path = tmp_path / "t.csv"
    w.write_to_file(str(path))
    assert path.read_text() == "1,2.5\n-0.5"
    with pytest.raises(OSError, match=r"No such file or directory \(os error 2\)"):
        w.write_to_file(str(tmp_path / "missing" / "t.csv"))
    assert w.buffered_rows() == 2
    with pytest.raises(TypeError):
        w.write_row("123")


def test_csv_reader():
    r = io.PyCsvReader("in.csv")
    r.load_data(["a", "b"], [[1, 2, 3], [4, 5], [6, 7, 8]])
    assert r.read_column(2) == [3.0, 8.0] and r.n_cols() == 3 and r.n_rows() == 3
    assert r.read_all_f64() == [1, 2, 3, 4, 5, 6, 7, 8] and r.header_names() == ["a", "b"]
    r.rows = [[1.0], [1.0, 2.0, 3.0]]
    assert r.n_cols() == 1
    with pytest.raises(OverflowError):
        r.read_column(-1)


def test_vtk_golden_bytes():
    empty = io.PyVtkWriter("e").to_vtk_binary()
    assert len(empty) == 91 and empty.endswith(b"POINTS 0 float\n")
    w = io.PyVtkWriter("one")
    w.add_position(1, 2, 3)
    header = b"# vtk DataFile Version 3.0\nQuorvindel data\nBINARY\nDATASET UNSTRUCTURED_GRID\n"
    assert w.to_vtk_binary() == header + (
        b"POINTS 1 float\n" + bytes.fromhex("3F800000 40000000 40400000")
        + b"CELLS 1 2\n" + bytes.fromhex("00000001 00000000") + b"CELL_TYPES 1\n" + bytes.fromhex("00000001")
    )
    w.add_position(1e300, 0, 0)
    w.add_point_data("temperature", [1.0, 2.0])
    w.add_cell_data("id", [0.5, -1.0])
    doc = w.to_vtk_binary()
    assert bytes.fromhex("7F800000") in doc
    assert doc.endswith(
        b"POINT_DATA 2\nSCALARS temperature float 1\nLOOKUP_TABLE default\n" + struct.pack(">ff", 1.0, 2.0)
        + b"CELL_DATA 2\nSCALARS id float 1\nLOOKUP_TABLE default\n" + struct.pack(">ff", 0.5, -1.0)
    )


@pytest.mark.parametrize(
    "kind, name, values",
    [("point", "t", [1.0]), ("cell", "t", [1.0, 2.0, 3.0]), ("point", "two words", [1.0, 2.0]), ("cell", "", [1.0, 2.0])],
    ids=["short-point-array", "long-cell-array", "blank-in-name", "empty-name"],
)
def test_vtk_refuses_malformed_arrays(kind, name, values, tmp_path):
    w = io.PyVtkWriter("f")
    w.add_position(0, 0, 0)
    w.add_position(1, 1, 1)
    getattr(w, f"add_{kind}_data")(name, values)
    with pytest.raises(ValueError):
        w.to_vtk_binary()
    with pytest.raises(ValueError):
        w.write_to_file(str(tmp_path / "f.vtk"))
    assert not (tmp_path / "f.vtk").exists()


def test_vtk_summary_and_estimate(tmp_path):
    w = io.PyVtkWriter("abc.vtk")
    w.add_point_data("p", [0.0] * 10)
    assert w.write_binary() == 64 + 7 + 80
    assert w.write_ascii() == (
        "# vtk DataFile Version 3.0\nQuorvindel output\nASCII\nDATASET UNSTRUCTURED_GRID\nfile=abc.vtk\nPOINT_DATA p len=10\n"
    )
    assert (w.n_point_arrays(), w.n_cell_arrays()) == (1, 0)
    path = tmp_path / "ok.vtk"
    io.PyVtkWriter("x").write_to_file(str(path))
    assert path.read_bytes() == io.PyVtkWriter("y").to_vtk_binary()


def test_xyz_writer():
    w = io.PyXyzWriter("o.xyz")
    w.write_frame([0, 0, 0, 1.5, 0, 0], ["H", "H"], "h2")
    assert w.as_string() == "2\nh2\nH 0 0 0\nH 1.5 0 0\n"
    w.write_frame([1, 2, 3, 4, 5, 6, 7], ["C", "O", "N"], "")
    assert w.frames[1] == "3\n\nC 1 2 3\nO 4 5 6\nN 0 0 0\n"
    w.write_frame([], [], "empty")
    assert w.frames[2] == "0\nempty\n" and w.n_frames() == 3
    for species, comment in [(["H\nH"], "c"), (["H"], "two\nlines"), (["H"], "cr\r")]:
        with pytest.raises(ValueError, match="line break"):
            w.write_frame([0, 0, 0], species, comment)
    assert w.n_frames() == 3


def test_xyz_extremes_parse_back():
    w = io.PyXyzWriter("o")
    w.write_frame(EXTREMES[:6], ["A", "B"], "x")
    lines = w.as_string().splitlines()[2:]
    values = [float(v) for line in lines for v in line.split()[1:]]
    assert values == EXTREMES[:6]


def test_xyz_and_lammps_readers():
    r = io.PyXyzReader("i")
    r.load_data(["H", "O"], [1, 2, 3, 4, 5])
    assert r.position_of(1) is None and r.position_of(2**64 - 1) is None and r.n_atoms() == 2
    r.pos_flat = [1, 2, 3, 4, 5, 6, 7, 8, 9]
    assert r.position_of(1) == [4.0, 5.0, 6.0] and r.get_species() == ["H", "O"]
    lr = io.PyLammpsReader("d")
    assert lr.box_lengths() == [1.0, 1.0, 1.0] and lr.n_atoms() == 0
    lr.load_data([[1, 1, 0, 0, 0]], [0, 10, -5, 5, 2, 3])
    assert lr.box_lengths() == [10.0, 10.0, 1.0]
    lr.load_data([], [9, 9, 9, 9, 9])
    assert lr.box_bounds_flat() == [0.0, 10.0, -5.0, 5.0, 2.0, 3.0] and lr.read_atoms() == []
    lr.load_data([[1.0]], [1, 2, 3, 4, 5, 6, 7])
    assert lr.box_bounds_flat() == [1.0, 2.0, 3.0, 4.0, 5.0, 6.0]


def test_dataset_store():
    h = io.PyHdf5Writer("s.h5")
    h.write_dataset("a", [1.0])
    h.write_dataset("a", [2.0])
    h.write_attribute("dt", 0.5)
    assert h.get_dataset("a") == [1.0] and h.n_datasets() == 2 and h.get_dataset("b") is None
    assert h.get_attribute("dt") == 0.5 and h.get_attribute("DT") is None and h.n_attributes() == 1
