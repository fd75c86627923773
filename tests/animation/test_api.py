import quorvindel


def test_class_docstrings():
    docs = {
        "Vec3Track": "Vec3Track(looping)\n\nA keyframe track for Vec3 values (position, scale, etc).",
        "QuatTrack": "QuatTrack(looping)\n\nA keyframe track for quaternion values (orientation).",
        "AnimationPlayer": "AnimationPlayer(clip_json)\n\nDrives playback of an AnimationClip.",
        "IkChain": "IkChain(root, segments)\n\nAn IK chain (root position + joint segments).",
        "ValueNoise3D": "ValueNoise3D(seed)\n\nSingle-octave 3D value noise with quintic interpolation.\n\n"
        "Outputs are in `[-1.0, 1.0]` and continuous everywhere.",
        "FractalNoise": "FractalNoise(seed, octaves)\n\nFractal Brownian motion (fBm) noise.\n\n"
        "Sums multiple octaves of value noise with persistence / lacunarity scaling.",
    }
    for name, doc in docs.items():
        assert getattr(quorvindel, name).__doc__ == doc
    assert quorvindel.ValueNoise3D.sample_grid_to_numpy.__doc__.endswith(
        "* `origin` \u2013 `(x0, y0, z0)` world-space position of the `[0,0,0]` cell.\n"
        "* `step`   \u2013 `(dx, dy, dz)` spacing between adjacent cells.\n"
        "* `shape`  \u2013 `(nz, ny, nx)` number of cells along each axis.\n\n"
        "The outermost index is Z so the array is C-contiguous in the\n"
        "standard (Z, Y, X) layout used by NumPy / SciPy."
    )
