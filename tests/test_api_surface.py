"""The public names of the module and of every submodule, in registration order."""
import pytest

import quorvindel

TOP_LEVEL = [
    "__version__", "SimConfig", "RigidBodyConfig", "ContactResult", "PhysicsWorld", "ValueNoise3D", "FractalNoise",
    "analytics", "constraints", "fem", "geometry", "io", "lbm", "materials", "md", "rigid", "sph", "vehicle", "viz",
    "world",
    "AeroCoefficients", "WingParams", "AeroSystem", "Vec3Track", "QuatTrack", "AnimationPlayer", "BuoyancyWorld",
    "CharacterController", "ContactCache", "DrawList", "DebugDrawSession", "EventBus", "ForceFieldAabbRegion",
    "ForceFieldSystem", "IkChain", "SpringFollower", "SpringFollower3", "lerp", "lerp3", "exp_decay", "exp_decay3",
    "remap", "smoothstep", "LodSystem", "MaterialTable", "NavMesh", "ProfilerSession", "QueryWorld", "SimRecorder",
    "ReplayRecord", "SimReplayer", "RollbackBuffer", "ROLLBACK_LOCAL_PEER_ID", "Rope", "SceneDescription",
    "SceneBuilder", "Scheduler", "BodySnapshot", "WorldSnapshot", "SnapshotManager", "SpatialGrid", "SimulationTime",
    "PhysicsStats", "TelemetrySession", "TriggerWorld", "XpbdSolver",
]

SUBMODULES = {
    "world": [
        "PyPhysicsWorld", "ConstraintType", "PyConstraint", "ContactPair", "InertiaTensor", "PyRigidBody", "PyAabb",
        "PySphere", "PyConvexHull", "MaterialClass", "PyMaterial", "PyLbmConfig", "PyLbmGrid", "PySphConfig",
        "PySphSim", "FemBarElement", "PyFemAssembly", "PyMdBinding", "PyLbmBinding", "PyFemBinding", "PySphBinding",
        "MaterialProperties", "SimStats", "py_query_material", "py_p_wave_speed", "py_s_wave_speed", "quat_normalize",
        "quat_mul", "quat_conjugate", "quat_rotate_vec", "quat_from_axis_angle",
    ],
    "rigid": [
        "PyShapeType", "PyRigidBody", "PyRigidBodySet", "PyCollider", "PyContact", "PyRayResult", "PyJointType",
        "PyJoint", "PyJointSet", "PyWorld", "PyPipelineConfig", "PyPhysicsPipeline", "WakeReason", "PyWakeEvent",
        "PySleepManager", "PyBodyFilter", "PyIslandStats", "PyBatchForce", "compute_island_stats",
    ],
    "constraints": [
        "SolverType", "IslandSleepState", "AxisLimits", "PyConstraintSolver", "PyJoint", "PyContactConstraint",
        "PidGains", "MotorThermal", "PyMotorConstraint", "PyIsland", "PyCCDResult", "PyPbdSolver", "PyControlSystem",
        "PyFrictionModel", "CachedImpulse", "PyWarmStart", "py_solve_pgs_iteration", "compute_jacobian",
        "compute_effective_mass", "clamp_impulse",
    ],
    "geometry": [
        "PyShape", "PyConvexHull", "PyTriangleMesh", "PyCsg", "PyHeightfield", "PySpatialHash", "PyAabb", "PyBvhNode",
        "PyBvh", "PyPointCloud", "PyGeometryTransform", "PyMeshQuality", "py_compute_aabb", "py_mesh_to_obj_string",
        "py_obj_string_to_mesh", "py_convex_hull_from_mesh",
    ],
    "vehicle": [
        "PacejkaCoeffs", "FialaParams", "TireModelKind", "PyTireModel", "PyTireThermal", "EngineCurve", "DiffType",
        "PyDrivetrain", "PySteering", "TcsState", "AbsState", "EscState", "PyStabilityControl", "SuspensionKind",
        "PySuspension", "PyWheelDynamics", "PyVehicle", "TelemetrySample", "LapStats", "PyTelemetry", "TrackPoint",
        "PyRacingLine", "pacejka_fy", "pacejka_fx", "compute_slip_angle", "compute_slip_ratio", "ackermann_angles",
    ],
    "lbm": [
        "LbmBoundary", "PyLbmConfig", "PyLbmSimulation", "PyLbm3dConfig", "PyLbm3dSimulation", "MrtRelaxation",
        "LbmStats", "apply_moving_wall_3d", "zou_he_velocity_inlet", "zou_he_pressure_outlet",
    ],
    "sph": ["PySphConfig", "PySphSimulation"],
    "fem": [
        "PyFemMaterial", "PyFemNode", "PyFemElement", "PyFemDirichletBC", "PyFemNodalForce", "PyFemMesh",
        "PyFemSolveResult", "PyFemSolver", "ModalAnalysisResult", "ModalAnalyzer",
    ],
    "materials": [
        "PyElasticMaterial", "PyHyperelasticMaterial", "PyPlasticMaterial", "PyFatigueMaterial", "PyThermalMaterial",
        "PyViscoelasticMaterial", "PyDamageMaterial", "PyCreepMaterial", "PyAcousticMaterial", "PyCompositeMaterial",
    ],
    "md": [
        "PyMdConfig", "PyMdAtom", "PyMdSimulation", "AtomTypeDesc", "AtomSet", "NoseHooverThermostat",
        "PyNvtSimulation", "ewald_real_space_energy",
    ],
    "analytics": [
        "PySnapshot", "PyPhysicsAnalytics", "PyAggregateMetrics", "PyEnergyTracker", "PyMomentumTracker",
        "PyCollisionStats", "PySleepStats", "PyConstraintStats", "PyStepTimings", "PyPerformanceTracker",
        "PySimulationReport", "PyBenchmark", "PyDataExporter",
    ],
    "io": [
        "PyVtkWriter", "PyCsvReader", "PyCsvWriter", "PyXyzReader", "PyXyzWriter", "PyLammpsReader", "PyHdf5Writer",
        "PyTrajectoryWriter",
    ],
    "viz": [
        "ColormapKind", "PyColormap", "PyCamera", "PyMaterial", "PyMeshRenderer", "PyParticleRenderer",
        "TransferPoint", "PyTransferFunction", "PyVolumeRenderer", "PySceneNode", "PyLight", "PySceneGraph",
        "ToneMapping", "PyPostProcessor", "StressTensor", "StressVisOutput", "PyStressVisualizer", "Streamline",
        "PyStreamlineTracer", "PyDebugOverlay", "hsv_to_rgb", "compute_normals_from_mesh", "generate_sphere_mesh",
        "generate_box_mesh",
    ],
}


def test_top_level_names_in_registration_order():
    assert len(TOP_LEVEL) == 66
    assert quorvindel.__all__ == TOP_LEVEL
    assert quorvindel.ROLLBACK_LOCAL_PEER_ID == 2**64 - 1


@pytest.mark.parametrize("name", sorted(SUBMODULES))
def test_submodule_names_in_registration_order(name):
    sub = getattr(quorvindel, name)
    assert sub.__name__ == name
    assert sub.__all__ == SUBMODULES[name]
    for attr in sub.__all__:
        assert hasattr(sub, attr)


def test_world_has_31_names():
    assert len(SUBMODULES["world"]) == 31
