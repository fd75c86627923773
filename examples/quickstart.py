"""A first look at quorvindel: drop a ball onto the ground, step by step.

Only spheres collide in the primary world, so the ground is a large static
sphere whose top is at y = 0. Ball and ground have no restitution: the ball
lands, settles into its resting contact and falls asleep.
"""
import quorvindel
from quorvindel import PhysicsWorld, RigidBodyConfig

print("quorvindel", quorvindel.__version__)

world = PhysicsWorld()  # gravity (0, -9.81, 0)

ground = RigidBodyConfig.static_body(0.0, -100.0, 0.0)
ground.add_sphere(100.0)
ground.set_restitution(0.0)
world.add_rigid_body(ground)

ball_config = RigidBodyConfig.dynamic(1.0, 0.0, 2.0, 0.0)  # 1 kg, 2 m up
ball_config.add_sphere(0.5)
ball_config.set_restitution(0.0)
ball = world.add_rigid_body(ball_config)
print(world)

dt = 1.0 / 60.0
for step in range(1, 121):
    world.step(dt)
    position, velocity = world.get_position(ball), world.get_velocity(ball)
    assert position is not None and velocity is not None  # None only for a removed body
    y, vy = position[1], velocity[1]
    contacts = world.get_contacts()
    touching = f"  contact depth={contacts[0].depth:.4f} impulse={contacts[0].impulse:.4f}" if contacts else ""
    if step % 5 == 0 or (contacts and step < 40):
        print(f"step {step:3d}  t={world.time():.3f} s  y={y:.4f} m  vy={vy:+.4f} m/s{touching}")
    if world.is_sleeping(ball):
        print(f"step {step:3d}  the ball is asleep at y={y:.4f} m")
        break

print(world)
