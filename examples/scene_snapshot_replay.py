"""Scene, snapshot and replay round trip around the primary world.

Scenes, snapshots and replay records are data that travel as JSON; none of
them drives a world by itself. The script therefore does the wiring:

1. describes a scene with SceneBuilder and round-trips it through JSON;
2. builds a PhysicsWorld from the description (only spheres collide in that
   world, so the ground plane becomes a large static sphere);
3. runs it while SimRecorder logs the impulses the script applies, and keeps
   a WorldSnapshot of every 30th step in a SnapshotManager (snapshots take
   their bodies from JSON, written here from the world's state);
4. builds a fresh world from the same scene, replays the record step by step
   with SimReplayer, applying each command itself, and checks that both runs
   end in the same state, to the last bit.
"""
import json

from quorvindel import (PhysicsWorld, ReplayRecord, RigidBodyConfig, SceneBuilder, SceneDescription,
                        SimRecorder, SimReplayer, SnapshotManager, WorldSnapshot)

builder = SceneBuilder("two balls")
builder.with_gravity(0.0, -9.81, 0.0)
builder.with_dt(1.0 / 60.0)
builder.add_ground_plane("ground")
builder.add_sphere("ball_a", -1.0, 2.0, 0.0, 0.5, False)
builder.add_sphere("ball_b", 1.0, 4.0, 0.0, 0.5, False)
scene = builder.build()
text = scene.to_json()
again = SceneDescription.from_json(text)
print(again.summary())
print(f"scene JSON: {len(text)} characters, reads back identical: {again.to_json() == text}")


def world_from_scene(description: SceneDescription) -> tuple[PhysicsWorld, float]:
    """PhysicsWorld with one body per scene body, in scene order."""
    doc = json.loads(description.to_json())
    world = PhysicsWorld(*doc["gravity"])
    for body in doc["bodies"]:
        shape, material = body["shape"], body["material"]
        if shape["type"] == "plane":  # the top of a 1 km sphere stands in for the plane y = 0
            config = RigidBodyConfig.static_body(0.0, -1000.0, 0.0)
            config.add_sphere(1000.0)
        else:
            config = RigidBodyConfig.dynamic(4.0 / 3.0 * 3.141592653589793 * shape["radius"] ** 3
                                             * material["density"], *body["position"])
            config.add_sphere(shape["radius"])
        config.set_restitution(material["restitution"])
        config.set_friction(material["friction"])
        world.add_rigid_body(config)
    return world, doc["dt"]


def listed(values: tuple[float, ...] | None) -> list[float]:
    assert values is not None  # None only for a handle not in the world
    return list(values)


def snapshot_of(world: PhysicsWorld, step: int) -> WorldSnapshot:
    """WorldSnapshot of every body of `world`, built through the snapshot JSON."""
    bodies = [{"index": h, "position": listed(world.get_position(h)), "rotation": listed(world.get_orientation(h)),
               "velocity": listed(world.get_velocity(h)), "angular_velocity": listed(world.get_angular_velocity(h)),
               "is_sleeping": world.is_sleeping(h), "is_static": h == 0}
              for h in world.active_handles()]
    return WorldSnapshot.from_json(json.dumps({"step": step, "sim_time": world.time(), "bodies": bodies}))


def kicks(step: int) -> list[tuple[int, list[float]]]:
    """The script's own input: sideways impulses on ball_a (body 1, 524 kg) at steps 20 and 60."""
    return [(1, [400.0, 0.0, 0.0])] if step in (20, 60) else []


# Run 1: step the world, record the impulses, keep snapshots.
world, dt = world_from_scene(again)
recorder = SimRecorder(0)
history = SnapshotManager(4)
for step in range(120):
    recorder.begin_step(dt)
    for body, impulse in kicks(step):
        world.apply_impulse(body, *impulse)
        recorder.record_impulse(body, impulse)
    world.step(dt)
    recorder.end_step()
    if (step + 1) % 30 == 0:
        history.push(snapshot_of(world, step + 1))
record = ReplayRecord.from_json(recorder.finish_to_json())
print(record.summary())
print(f"snapshots kept: steps {history.steps()} (capacity {history.max_count()})")
latest_json = history.latest_json()  # None only while the history is empty
assert latest_json is not None
latest = WorldSnapshot.from_json(latest_json)
print(latest.summary(), f"kinetic energy (unit mass) {latest.total_kinetic_energy_unit_mass():.4f}")

# Run 2: a fresh world from the same scene, driven by the replayed commands.
replay_world, _ = world_from_scene(again)
replayer = SimReplayer(record)
while (step_json := replayer.advance_json()) is not None:
    replay_step = json.loads(step_json)
    for command in replay_step["commands"]:
        (kind, fields), = command.items()
        if kind == "ApplyImpulse":
            replay_world.apply_impulse(fields["body_index"], *fields["impulse"])
    replay_world.step(replay_step["dt"])
same = snapshot_of(replay_world, 120).to_json() == snapshot_of(world, 120).to_json()
print(f"replayed {replayer.total_steps()} steps; final state identical to the first run: {same}")
for handle, name in ((1, "ball_a"), (2, "ball_b")):
    position = replay_world.get_position(handle)  # None only for an unknown handle
    assert position is not None
    print(f"  {name}: position ({position[0]:.4f}, {position[1]:.4f}, {position[2]:.4f})")
