"""A first look at quorvindel: spin a vector with the world's quaternion helpers."""
import math

import quorvindel
from quorvindel import world

print("quorvindel", quorvindel.__version__)
q = world.quat_from_axis_angle([0.0, 1.0, 0.0], math.pi / 8)
v = [1.0, 0.0, 0.0]
for step in range(5):
    print(f"step {step}: v = [{v[0]:+.4f}, {v[1]:+.4f}, {v[2]:+.4f}]")
    v = world.quat_rotate_vec(q, v)
