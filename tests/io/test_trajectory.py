import pytest

from quorvindel import io


def one_frame(fmt):
    w = io.PyTrajectoryWriter("t", fmt)
    w.add_frame_typed(10, 0.5, [1, 2, 3], ["H"], [5, 5, 5])
    return w


def test_xyz_lammps_vtk_examples():
    assert one_frame("xyz").write_to_string() == "1\nframe 10 t=0.500000\nH 1.000000 2.000000 3.000000\n"
    assert one_frame("LAMMPS-DUMP").write_to_string() == (
        "ITEM: TIMESTEP\n10\nITEM: NUMBER OF ATOMS\n1\nITEM: BOX BOUNDS pp pp pp\n"
        "0 5.000000\n0 5.000000\n0 5.000000\nITEM: ATOMS id type x y z\n1 1 1.000000 2.000000 3.000000\n"
    )
    assert one_frame("vtk").write_to_string() == (
        "# vtk DataFile Version 3.0\nframe 0 t=0.500000\nASCII\nDATASET POLYDATA\nPOINTS 1 float\n"
        "1.000000 2.000000 3.000000\nVERTICES 1 2\n1 0\n"
    )


def test_frame_building_and_formats():
    w = io.PyTrajectoryWriter("t", "XYZ")
    w.add_frame_typed(1, 1 / 128, [1, 2, 3, 4, 5, 6, 7], ["C", "C", "C"], None)
    w.add_frame_typed(2, -1.0, [0, 0, 0, 1, 1, 1], ["O"], [1, 2])
    text = w.write_to_string()
    assert "frame 1 t=0.007812\n" in text and "C 7.000000 0.000000 0.000000\n" in text
    # a position without a symbol gets the placeholder, so the count line matches the atom lines
    assert text.endswith("2\nframe 2 t=-1.000000\nO 0.000000 0.000000 0.000000\nX 1.000000 1.000000 1.000000\n")
    assert w.format == "XYZ"
    lam = io.PyTrajectoryWriter("t", "lammps")
    lam.add_frame_typed(0, 0.0, [0, 0, 0], [], [1, 2])
    lam.add_frame_typed(1, 0.0, [0, 0, 0], [], [1, 2, 3, 4])
    out = lam.write_to_string()
    assert out.count("BOX BOUNDS") == 1 and "0 1.000000\n0 2.000000\n0 3.000000\n" in out
    with pytest.raises(ValueError, match="Unknown trajectory format: pdb"):
        io.PyTrajectoryWriter("t", "PDB").write_to_string()
    assert io.PyTrajectoryWriter("t", "vtk").write_to_string() == ""


def test_vtk_titles_use_frame_position():
    w = io.PyTrajectoryWriter("t", "vtk")
    for step in (100, 200, 300):
        w.add_frame_typed(step, 0.0, [0, 0, 0], ["H"], None)
    titles = [line for line in w.write_to_string().splitlines() if line.startswith("frame ")]
    assert titles == ["frame 0 t=0.000000", "frame 1 t=0.000000", "frame 2 t=0.000000"]


def test_legacy_lines_and_close():
    w = io.PyTrajectoryWriter("t", "XYZ")
    w.write_frame([1.0, 2.0, 3.0], [0.0], 7)
    w.add_frame_typed(0, 0.0, [], [], None)
    assert w.as_string() == "FRAME step=7 n_pos=3 n_vel=1 fmt=XYZ\n" and w.n_frames() == 1 == w.frame_count
    w.close()
    w.write_frame([], [], 8)
    w.add_frame_typed(1, 0.0, [1, 1, 1], ["H"], None)
    assert w.is_closed() and w.closed and w.n_frames() == 1 and "frame 1" in w.write_to_string()


def test_errors_and_files(tmp_path):
    w = io.PyTrajectoryWriter("t", "xyz")
    with pytest.raises(OverflowError):
        w.add_frame_typed(-1, 0.0, [], [], None)
    with pytest.raises(TypeError):
        w.add_frame_typed(0, 0.0, "123", [], None)
    with pytest.raises(ValueError, match="line break"):
        w.add_frame_typed(0, 0.0, [0, 0, 0], ["H\n3"], None)
    w.add_frame_typed(0, 0.0, [0, 0, 0], ["H"], None)
    path = tmp_path / "traj.xyz"
    w.write_typed_to_file(str(path))
    assert path.read_text() == w.write_to_string()
    bad = io.PyTrajectoryWriter("t", "pdb")
    path.write_text("keep")
    with pytest.raises(ValueError):
        bad.write_typed_to_file(str(path))
    assert path.read_text() == "keep"
    with pytest.raises(OSError, match=r"\(os error \d+\)"):
        w.write_typed_to_file(str(tmp_path))
