// BodySnapshot, WorldSnapshot and SnapshotManager.
#include <optional>

#include "bindings/common/bindings.hpp"
#include "bindings/common/registration.hpp"
#include "core/scene/snapshot.hpp"

namespace quorvindel::py {

using scene::BodySnapshot;
using scene::SnapshotManager;
using scene::WorldSnapshot;

// Registers the per-body snapshot, the whole-world snapshot and the bounded history that stores
// world snapshots.
void register_snapshot(nb::module_& m) {
    add_class<BodySnapshot>(m, "BodySnapshot", "State snapshot for a single body at one instant.")
        .def(
            "__init__",
            [](BodySnapshot* self, U64 index, Vec3 position, Vec4 rotation, Vec3 velocity, Vec3 angular_velocity) {
                // Starts from a default BodySnapshot and fills the five given fields, so any other
                // fields keep their defaults; rotation takes four components, the rest three.
                BodySnapshot b;
                b.index = index.get();
                b.position = position.get();
                b.rotation = rotation.get();
                b.velocity = velocity.get();
                b.angular_velocity = angular_velocity.get();
                // The filled snapshot is moved into the storage nanobind provides for self.
                new (self) BodySnapshot(std::move(b));
            },
            nb::arg("index"), nb::arg("position"), nb::arg("rotation"), nb::arg("velocity"),
            nb::arg("angular_velocity"))
        .def("speed", &BodySnapshot::speed, "Speed (magnitude of linear velocity).")
        .def("angular_speed", &BodySnapshot::angular_speed, "Angular speed (magnitude of angular velocity).");

    add_class<WorldSnapshot>(m, "WorldSnapshot", "Snapshot of the full world state at one simulation step.")
        .def(
            "__init__",
            [](WorldSnapshot* self, U64 tick, double sim_time) {
                // Construction goes through the core factory WorldSnapshot::now with the unwrapped
                // tick and simulation time, and the result is copied into self.
                new (self) WorldSnapshot(WorldSnapshot::now(tick.get(), sim_time));
            },
            nb::arg("tick"), nb::arg("sim_time"))
        .def(
            "body_count", [](const WorldSnapshot& s) { return static_cast<std::uint64_t>(s.bodies.size()); },
            "Number of bodies recorded.")
        .def("total_kinetic_energy_unit_mass", &WorldSnapshot::total_kinetic_energy_unit_mass,
             "Total kinetic energy (unit mass).")
        .def(
            "to_json", [](const WorldSnapshot& s) { return s.to_json(true); },
            "Export as JSON.\n\nNon-finite numbers are written as null.")
        .def("summary", &WorldSnapshot::summary, "Summary string.")
        .def_static(
            "from_json", [](std::string_view json) { return WorldSnapshot::from_json(json); }, nb::arg("json"),
            "Load from a JSON string.");

    // Capacity is fixed at construction from max_count.
    add_class<SnapshotManager>(m, "SnapshotManager", "Ring-buffer history of world snapshots.")
        .def(
            "__init__", [](SnapshotManager* self, U64 max_count) { new (self) SnapshotManager(max_count.get()); },
            nb::arg("max_count"))
        .def(
            "push", [](SnapshotManager& m, const WorldSnapshot& s) { m.push(s); }, nb::arg("snapshot"),
            "Push a snapshot into the manager.\n\nA manager with max_count 0 stores nothing.")
        .def(
            "len", [](const SnapshotManager& m) { return static_cast<std::uint64_t>(m.len()); },
            "Number of stored snapshots.")
        .def("is_empty", &SnapshotManager::is_empty, "`true` if no snapshots are stored.")
        .def("max_count", &SnapshotManager::max_count, "Maximum capacity.")
        .def("clear", &SnapshotManager::clear, "Clear all snapshots.")
        .def("steps", &SnapshotManager::steps, "All tick numbers in the manager.")
        .def(
            "latest_json",
            [](const SnapshotManager& m) -> std::optional<std::string> {
                // latest() returns a pointer that is null when nothing is stored; that case
                // becomes Python None.
                const WorldSnapshot* s = m.latest();
                if (!s) return std::nullopt;
                // The snapshot is turned into a string at once, so the returned text does not
                // change when later pushes or clear() change the manager. This call passes false
                // where WorldSnapshot.to_json passes true.
                return s->to_json(false);
            },
            "Get the latest snapshot as JSON, or None.\n\nNon-finite numbers are written as null.");
}

}  // namespace quorvindel::py
