"""A sedan accelerating at full throttle for 8 s, then braking to a stop.

The vehicle step applies engine, gear, brake and tire forces to a point-mass
chassis, but it leaves each wheel's slip ratio as the wheel record holds it:
the driver loop below measures the rear wheels' slip against the forward
speed before every step and writes it back, which is what lets the rear tires
push. Front wheels roll free (slip ratio 0), so braking acts through the rear
tires. Traction control (TCS) trims the throttle while the rear wheels spin;
anti-lock braking (ABS) cycles the brake while they lock. The driver shifts
up at 6000 rpm through the drivetrain property (read a copy, change it,
assign it back).
"""
from quorvindel import vehicle

car = vehicle.PyVehicle.sedan()  # 1500 kg, 300 N m flat torque, six speeds, rear-wheel drive
dt = 0.01
REAR = (2, 3)  # wheel order: front left, front right, rear left, rear right


def drive(seconds: float, throttle: float, brake: float) -> None:
    for _ in range(round(seconds / dt)):
        speed = car.forward_speed()
        for i in REAR:
            wheel = car.wheel(i)
            assert wheel is not None
            wheel.slip_ratio = vehicle.compute_slip_ratio(wheel.omega * wheel.radius, speed)
            car.set_wheel(i, wheel)
        drivetrain = car.drivetrain
        if drivetrain.engine_rpm > 6000.0 and drivetrain.current_gear + 1 < len(drivetrain.gear_ratios):
            drivetrain.current_gear += 1
            car.drivetrain = drivetrain
        car.step(dt, throttle, brake, 0.0)


print(f"{'t (s)':>5} {'speed (km/h)':>12} {'distance (m)':>12} {'gear':>4} {'rpm':>6} "
      f"{'rear slip':>9} {'rear Fx (N)':>11}  assists")
t = 0.0
for seconds, throttle, brake in [(1.0, 1.0, 0.0)] * 8 + [(1.0, 0.0, 1.0)] * 4:
    drive(seconds, throttle, brake)
    t += seconds
    rear = car.wheel(2)
    assert rear is not None
    assists = [name for name, on in (("TCS", car.stability.tcs.active), ("ABS", car.stability.abs.active)) if on]
    print(f"{t:5.1f} {car.forward_speed() * 3.6:12.1f} {car.position[0]:12.1f} {car.gear_display:4d} "
          f"{car.drivetrain.engine_rpm:6.0f} {rear.slip_ratio:9.3f} {rear.fx:11.1f}  {' '.join(assists)}")
