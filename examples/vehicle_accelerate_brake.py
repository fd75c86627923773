"""A sedan at full throttle for 8 s, then braking to a stop: once with ABS, once without.

Each vehicle step measures every wheel's slip ratio against the forward speed
(positive while the wheel turns faster than the car moves, -1 for a locked
wheel), turns it into tire forces, and lets the stability control scale
throttle and brake. Traction control (TCS) trims the throttle while a wheel's
slip ratio is above 0.2. Anti-lock braking (ABS) acts while the brake is
applied and a wheel's slip ratio is below -0.15: it cycles through three
steps, build, hold and release, at full brake pressure in the first two and
half pressure in the release.

The brake pedal is at 0.5: 1000 N m on each wheel, more than the road turns a
wheel back with (about 1950 N of tire force at these slips, times the 0.32 m
radius: some 620 N m), so the wheels lock. In the release step the brake holds
only 500 N m and the tire turns the rear wheel again; without ABS it stays
locked. (With the pedal down fully, even half pressure exceeds 620 N m and the
wheels stay locked under ABS too.) This tire model gives almost the same force
locked as at the slips ABS keeps, so the stopping distances hardly differ:
what ABS changes here is that the wheels turn again in every release step.

The driver shifts up at 6000 rpm through the drivetrain property (read a
copy, change it, assign it back).
"""
from quorvindel import vehicle

DT = 0.01
PEDAL = 0.5
REAR_LEFT = 2  # wheel order: front left, front right, rear left, rear right


def rear_wheel(car: vehicle.PyVehicle) -> vehicle.PyWheelDynamics:
    wheel = car.wheel(REAR_LEFT)
    assert wheel is not None
    return wheel


def drive(car: vehicle.PyVehicle, throttle: float, brake: float) -> tuple[int, int, int, list[str]]:
    """Steps for one second, or until the car stops under the brake. Returns the
    steps taken, those that left the rear wheel locked, those that turned it
    again after a locked step, and the assists that acted on the pedal applied."""
    steps = locked = released = 0
    acted: set[str] = set()
    while steps < round(1.0 / DT) and not (brake > 0.0 and car.forward_speed() <= 0.0):
        drivetrain = car.drivetrain
        if drivetrain.engine_rpm > 6000.0 and drivetrain.current_gear + 1 < len(drivetrain.gear_ratios):
            drivetrain.current_gear += 1
            car.drivetrain = drivetrain
        was_locked = brake > 0.0 and rear_wheel(car).omega == 0.0
        car.step(DT, throttle, brake, 0.0)
        steps += 1
        omega = rear_wheel(car).omega
        locked += brake > 0.0 and omega == 0.0
        released += was_locked and omega > 0.0
        stability = car.stability
        if throttle > 0.0 and stability.tcs.active:
            acted.add("TCS")
        if brake > 0.0 and stability.abs.active:
            acted.add("ABS")
    return steps, locked, released, sorted(acted, reverse=True)


def run(with_abs: bool, report: bool) -> tuple[float, float, int, int, int]:
    """Accelerates, then brakes to a stop. Returns the braking distance and
    time, and the braking steps: all, those that left the rear wheel locked,
    and those that turned it again."""
    car = vehicle.PyVehicle.sedan()  # 1500 kg, 300 N m flat torque, six speeds, rear-wheel drive
    t = start_x = start_t = 0.0
    braking = locked = released = 0
    for second in range(30):
        throttle, brake = (1.0, 0.0) if second < 8 else (0.0, PEDAL)
        if second == 8:
            start_x, start_t = car.position[0], t
            if not with_abs:
                stability = car.stability  # switches TCS, ABS and yaw control off together
                stability.enabled = False
                car.stability = stability
        steps, stuck, turned, acted = drive(car, throttle, brake)
        t += steps * DT
        if brake > 0.0:
            braking, locked, released = braking + steps, locked + stuck, released + turned
        if report:
            rear = rear_wheel(car)
            kmh = round(car.forward_speed() * 3.6, 1) + 0.0  # a stop within rounding prints as 0.0, not -0.0
            print(f"{t:5.2f} {kmh:12.1f} {car.position[0]:12.1f} {car.gear_display:4d} "
                  f"{car.drivetrain.engine_rpm:6.0f} {rear.slip_ratio:9.3f} {rear.fx:11.1f} {stuck:6d} {turned:6d}  "
                  f"{' '.join(acted)}")
        if brake > 0.0 and car.forward_speed() <= 0.0:
            break
    return car.position[0] - start_x, t - start_t, braking, locked, released


print("Each row: the second that ends at t; rear slip ratio and tire force at its end; the steps")
print("of that second that left the rear wheel locked and that turned it again; the assists that acted.")
print(f"{'t (s)':>5} {'speed (km/h)':>12} {'distance (m)':>12} {'gear':>4} {'rpm':>6} "
      f"{'rear slip':>9} {'rear Fx (N)':>11} {'locked':>6} {'turned':>6}  assists")
results = {"with ABS": run(True, report=True), "without ABS": run(False, report=False)}
print(f"braking with the pedal at {PEDAL}:")
for label, (distance, seconds, steps, locked, released) in results.items():
    print(f"  {label:<11} stopped in {distance:.1f} m and {seconds:.2f} s; in {steps} steps the rear "
          f"wheel was left locked {locked} times and turned again {released} times")
