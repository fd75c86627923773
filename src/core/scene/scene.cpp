/*
 * Converts a scene description to JSON text and back, and offers a builder that appends preset
 * bodies. Writing walks the records with a JsonWriter and emits every field, with absent optionals
 * written as null. Reading is table-driven: each record type has a constexpr array of Field
 * entries, each pairing a key, whether it is required, and a lambda that stores the value;
 * read_record consumes these arrays. Shape and joint variants are tagged by a "type" key inside
 * their object, and the tag's position in a tag array is the enum value on both sides.
 */
#include "core/scene/scene.hpp"

#include "common/debug_string.hpp"
#include "common/json_reader.hpp"
#include "common/json_writer.hpp"
#include "common/number_format.hpp"

namespace quorvindel::scene {

namespace {

// Position in this array is the ShapeKind value both when writing and when reading, so "capsule"
// is kind 2; reordering either the array or the enum changes how stored files are read.
constexpr std::string_view kShapeTags[] = {"sphere", "box", "capsule", "cylinder", "plane"};
// The same mapping holds for JointKind; this order, with fixed first and ball third, belongs to
// the scene format and differs from the rigid module's JointType numbering.
constexpr std::string_view kJointTags[] = {"fixed", "hinge", "ball", "slider", "distance"};

// ---------------------------------------------------------------------------
// Writing.

void write_vec(JsonWriter& w, std::string_view key, const double* v, std::size_t n) { w.key(key).f64_array(v, n); }

// The key is written even when the value is empty, with null as its value, so the output always
// carries every field.
void write_optional(JsonWriter& w, std::string_view key, const std::optional<double>& v) {
    w.key(key);
    if (v)
        w.f64(*v);
    else
        w.null();
}

void write_shape(JsonWriter& w, const SceneShape& s) {
    // The tag comes first, inside the same object as the variant's fields, which is the layout
    // read_internally_tagged reads back.
    w.begin_object().field_string("type", kShapeTags[static_cast<int>(s.kind)]);
    switch (s.kind) {
        case ShapeKind::Sphere: w.field_f64("radius", s.radius); break;
        // Box half-extents and a plane's normal both live in the shared vector member; which one
        // it holds depends on kind.
        case ShapeKind::Box: write_vec(w, "half_extents", s.vector.data(), 3); break;
        case ShapeKind::Capsule:
        // Capsule and cylinder share radius and half_height, mirrored by kRoundFields on the read
        // side.
        case ShapeKind::Cylinder: w.field_f64("radius", s.radius).field_f64("half_height", s.half_height); break;
        case ShapeKind::Plane: write_vec(w, "normal", s.vector.data(), 3); break;
    }
    w.end_object();
}

void write_limits(JsonWriter& w, const std::optional<std::pair<double, double>>& l) {
    w.key("limits");
    if (!l) {
        w.null();
        return;
    }
    // A present pair becomes a two-element array in first, second order.
    w.begin_array().f64(l->first).f64(l->second).end_array();
}

void write_kind(JsonWriter& w, const SceneConstraintKind& k) {
    w.begin_object().field_string("type", kJointTags[static_cast<int>(k.kind)]);
    switch (k.kind) {
        // Fixed carries no fields beyond its tag.
        case JointKind::Fixed: break;
        case JointKind::Hinge:
        case JointKind::Slider:
            write_vec(w, "axis", k.axis.data(), 3);
            write_limits(w, k.limits);
            break;
        case JointKind::Ball: write_optional(w, "limit_angle", k.limit_angle); break;
        case JointKind::Distance:
            w.field_f64("target", k.target);
            write_optional(w, "stiffness", k.stiffness);
            break;
    }
    w.end_object();
}

// Keys are emitted in the order of kBodyFields, and material is always written as a nested object,
// even when it holds default values.
void write_body(JsonWriter& w, const SceneBody& b) {
    w.begin_object().field_string("id", b.id);
    w.key("shape");
    write_shape(w, b.shape);
    write_vec(w, "position", b.position.data(), 3);
    // Rotation has four components, against three for the other vectors.
    write_vec(w, "rotation", b.rotation.data(), 4);
    write_vec(w, "velocity", b.velocity.data(), 3);
    write_vec(w, "angular_velocity", b.angular_velocity.data(), 3);
    w.field_bool("is_static", b.is_static);
    const SceneMaterial& m = b.material;
    w.key("material").begin_object();
    w.field_f64("density", m.density).field_f64("restitution", m.restitution).field_f64("friction", m.friction);
    write_optional(w, "dynamic_friction", m.dynamic_friction);
    w.field_f64("linear_damping", m.linear_damping).field_f64("angular_damping", m.angular_damping);
    w.end_object();
    w.key("tags").begin_array();
    for (const std::string& t : b.tags) w.string(t);
    w.end_array().end_object();
}

void write_constraint(JsonWriter& w, const SceneConstraint& c) {
    w.begin_object().field_string("id", c.id);
    w.key("kind");
    write_kind(w, c.kind);
    // Bodies are named by their string id; nothing here checks that those ids exist among the
    // bodies.
    w.field_string("body_a", c.body_a).field_string("body_b", c.body_b);
    write_vec(w, "anchor_a", c.anchor_a.data(), 3);
    write_vec(w, "anchor_b", c.anchor_b.data(), 3);
    write_optional(w, "break_force", c.break_force);
    w.end_object();
}

// ---------------------------------------------------------------------------
// Reading.

using json::Field;
using json::Presence;
using json::Reader;

// Reader-side counterpart of write_optional, used for the optional single-number fields.
std::optional<double> read_opt_f64(Reader& r) {
    return r.read_optional([](Reader& x) { return x.read_f64(); });
}

// Shared by the sphere table and the capsule/cylinder table, so all three variants require radius.
constexpr Field<SceneShape> kRadius = {"radius", Presence::Required,
                                       [](Reader& r, SceneShape& s) { s.radius = r.read_f64(); }};
constexpr Field<SceneShape> kHalfHeight = {"half_height", Presence::Required,
                                           [](Reader& r, SceneShape& s) { s.half_height = r.read_f64(); }};
constexpr Field<SceneShape> kSphereFields[] = {kRadius};
constexpr Field<SceneShape> kBoxFields[] = {
    {"half_extents", Presence::Required, [](Reader& r, SceneShape& s) { r.read_f64_array(s.vector.data(), 3); }}};
constexpr Field<SceneShape> kRoundFields[] = {kRadius, kHalfHeight};
constexpr Field<SceneShape> kPlaneFields[] = {
    {"normal", Presence::Required, [](Reader& r, SceneShape& s) { r.read_f64_array(s.vector.data(), 3); }}};

void read_shape(Reader& r, SceneShape& shape) {
    // The callback receives the tag's index in kShapeTags, which is cast straight to ShapeKind.
    r.read_internally_tagged("internally tagged enum SceneShape", "type", kShapeTags,
                             [&](std::size_t index, Reader& f) {
                                 // Resetting first discards the members of any earlier variant,
                                 // such as a box's half_extents when the new shape is a sphere, so
                                 // unused members hold defaults.
                                 shape = SceneShape{};
                                 shape.kind = static_cast<ShapeKind>(index);
                                 switch (shape.kind) {
                                     case ShapeKind::Sphere:
                                         f.read_record(shape, kSphereFields, "struct variant SceneShape::Sphere");
                                         break;
                                     case ShapeKind::Box:
                                         f.read_record(shape, kBoxFields, "struct variant SceneShape::Box");
                                         break;
                                     case ShapeKind::Capsule:
                                         f.read_record(shape, kRoundFields, "struct variant SceneShape::Capsule");
                                         break;
                                     case ShapeKind::Cylinder:
                                         f.read_record(shape, kRoundFields, "struct variant SceneShape::Cylinder");
                                         break;
                                     case ShapeKind::Plane:
                                         f.read_record(shape, kPlaneFields, "struct variant SceneShape::Plane");
                                         break;
                                 }
                             });
}

// Hinge and slider share this table: axis is required and limits is optional.
constexpr Field<SceneConstraintKind> kAxisLimits[] = {
    {"axis", Presence::Required, [](Reader& r, SceneConstraintKind& k) { r.read_f64_array(k.axis.data(), 3); }},
    {"limits", Presence::Default,
     [](Reader& r, SceneConstraintKind& k) {
         k.limits = r.read_optional([](Reader& x) { return x.read_f64_pair(); });
     }},
};
constexpr Field<SceneConstraintKind> kBallFields[] = {
    {"limit_angle", Presence::Default, [](Reader& r, SceneConstraintKind& k) { k.limit_angle = read_opt_f64(r); }},
};
constexpr Field<SceneConstraintKind> kDistanceFields[] = {
    {"target", Presence::Required, [](Reader& r, SceneConstraintKind& k) { k.target = r.read_f64(); }},
    {"stiffness", Presence::Default, [](Reader& r, SceneConstraintKind& k) { k.stiffness = read_opt_f64(r); }},
};

void read_kind(Reader& r, SceneConstraintKind& kind) {
    r.read_internally_tagged("internally tagged enum SceneConstraintKind", "type", kJointTags,
                             [&](std::size_t index, Reader& f) {
                                 // Reset for the same reason as in read_shape, so a distance kind
                                 // cannot keep a hinge's axis or limits.
                                 kind = SceneConstraintKind{};
                                 kind.kind = static_cast<JointKind>(index);
                                 switch (kind.kind) {
                                     // Fixed has no field table of its own.
                                     case JointKind::Fixed: f.read_empty_variant(); break;
                                     case JointKind::Hinge:
                                         f.read_record(kind, kAxisLimits, "struct variant SceneConstraintKind::Hinge");
                                         break;
                                     case JointKind::Ball:
                                         f.read_record(kind, kBallFields, "struct variant SceneConstraintKind::Ball");
                                         break;
                                     case JointKind::Slider:
                                         f.read_record(kind, kAxisLimits, "struct variant SceneConstraintKind::Slider");
                                         break;
                                     case JointKind::Distance:
                                         f.read_record(kind, kDistanceFields,
                                                       "struct variant SceneConstraintKind::Distance");
                                         break;
                                 }
                             });
}

// Used only when a material object is present; then density, restitution and friction must appear,
// and the rest may be omitted.
constexpr Field<SceneMaterial> kMaterialFields[] = {
    {"density", Presence::Required, [](Reader& r, SceneMaterial& m) { m.density = r.read_f64(); }},
    {"restitution", Presence::Required, [](Reader& r, SceneMaterial& m) { m.restitution = r.read_f64(); }},
    {"friction", Presence::Required, [](Reader& r, SceneMaterial& m) { m.friction = r.read_f64(); }},
    {"dynamic_friction", Presence::Default, [](Reader& r, SceneMaterial& m) { m.dynamic_friction = read_opt_f64(r); }},
    {"linear_damping", Presence::Default, [](Reader& r, SceneMaterial& m) { m.linear_damping = r.read_f64(); }},
    {"angular_damping", Presence::Default, [](Reader& r, SceneMaterial& m) { m.angular_damping = r.read_f64(); }},
};

// Only id, shape and position must appear; the remaining keys are optional.
constexpr Field<SceneBody> kBodyFields[] = {
    {"id", Presence::Required, [](Reader& r, SceneBody& b) { r.read_string(b.id); }},
    {"shape", Presence::Required, [](Reader& r, SceneBody& b) { read_shape(r, b.shape); }},
    {"position", Presence::Required, [](Reader& r, SceneBody& b) { r.read_f64_array(b.position.data(), 3); }},
    {"rotation", Presence::Default, [](Reader& r, SceneBody& b) { r.read_f64_array(b.rotation.data(), 4); }},
    {"velocity", Presence::Default, [](Reader& r, SceneBody& b) { r.read_f64_array(b.velocity.data(), 3); }},
    {"angular_velocity", Presence::Default,
     [](Reader& r, SceneBody& b) { r.read_f64_array(b.angular_velocity.data(), 3); }},
    {"is_static", Presence::Default, [](Reader& r, SceneBody& b) { b.is_static = r.read_bool(); }},
    {"material", Presence::Default,
     [](Reader& r, SceneBody& b) {
         // Resets before reading, so optional material keys that are missing take
         // SceneMaterial{}'s values rather than whatever b.material held before.
         b.material = SceneMaterial{};
         r.read_record(b.material, kMaterialFields, "struct SceneMaterial");
     }},
    {"tags", Presence::Default,
     [](Reader& r, SceneBody& b) {
         // Clearing first makes the list hold only the tags from the input.
         b.tags.clear();
         r.read_string_list(b.tags);
     }},
};

// id, kind and both body ids are required; the anchors and break_force are optional.
constexpr Field<SceneConstraint> kConstraintFields[] = {
    {"id", Presence::Required, [](Reader& r, SceneConstraint& c) { r.read_string(c.id); }},
    {"kind", Presence::Required, [](Reader& r, SceneConstraint& c) { read_kind(r, c.kind); }},
    {"body_a", Presence::Required, [](Reader& r, SceneConstraint& c) { r.read_string(c.body_a); }},
    {"body_b", Presence::Required, [](Reader& r, SceneConstraint& c) { r.read_string(c.body_b); }},
    {"anchor_a", Presence::Default, [](Reader& r, SceneConstraint& c) { r.read_f64_array(c.anchor_a.data(), 3); }},
    {"anchor_b", Presence::Default, [](Reader& r, SceneConstraint& c) { r.read_f64_array(c.anchor_b.data(), 3); }},
    {"break_force", Presence::Default, [](Reader& r, SceneConstraint& c) { c.break_force = read_opt_f64(r); }},
};

// Top-level table: version, name, gravity and dt must appear, while substeps, bodies and
// constraints may be omitted.
constexpr Field<SceneDescription> kSceneFields[] = {
    {"version", Presence::Required, [](Reader& r, SceneDescription& d) { d.version = r.read_u32(); }},
    {"name", Presence::Required, [](Reader& r, SceneDescription& d) { r.read_string(d.name); }},
    {"gravity", Presence::Required, [](Reader& r, SceneDescription& d) { r.read_f64_array(d.gravity.data(), 3); }},
    {"dt", Presence::Required, [](Reader& r, SceneDescription& d) { d.dt = r.read_f64(); }},
    {"substeps", Presence::Default, [](Reader& r, SceneDescription& d) { d.substeps = r.read_u32(); }},
    {"bodies", Presence::Default,
     [](Reader& r, SceneDescription& d) {
         // Clearing first keeps the parsed list equal to the input's array.
         d.bodies.clear();
         r.read_seq([&](Reader& x) {
             // Each element is emplaced as a fresh SceneBody and filled in place; the reference is
             // used before any further emplace_back, which could reallocate.
             SceneBody& b = d.bodies.emplace_back();
             x.read_record(b, kBodyFields, "struct SceneBody");
         });
     }},
    {"constraints", Presence::Default,
     [](Reader& r, SceneDescription& d) {
         // Same clear-then-emplace pattern as for bodies.
         d.constraints.clear();
         r.read_seq([&](Reader& x) {
             SceneConstraint& c = d.constraints.emplace_back();
             x.read_record(c, kConstraintFields, "struct SceneConstraint");
         });
     }},
};

}  // namespace

// Key order matches kSceneFields; substeps is written as u64 here and read back through read_u32.
std::string SceneDescription::to_json() const {
    JsonWriter w(true);
    w.begin_object();
    w.field_u64("version", version).field_string("name", name);
    write_vec(w, "gravity", gravity.data(), 3);
    w.field_f64("dt", dt).field_u64("substeps", substeps);
    w.key("bodies").begin_array();
    for (const SceneBody& b : bodies) write_body(w, b);
    w.end_array();
    w.key("constraints").begin_array();
    for (const SceneConstraint& c : constraints) write_constraint(w, c);
    w.end_array();
    w.end_object();
    return w.take();
}

SceneDescription SceneDescription::from_json(std::string_view text) {
    SceneDescription d;
    // Preset before parsing, so a document that omits substeps yields 4 rather than the type's
    // default.
    d.substeps = 4;
    // A single read_record covers the whole document; the lambdas in kSceneFields recurse into
    // bodies, constraints, shapes and kinds.
    json::Reader::read_document(text, [&](Reader& r) { r.read_record(d, kSceneFields, "struct SceneDescription"); });
    return d;
}

// Example: three bodies with one static give "bodies=3 (static=1, dynamic=2)"; the two counts
// always add up to bodies.size().
std::string SceneDescription::summary() const {
    std::string s = "SceneDescription { name=";
    fmt::append_debug_string(s, name);
    s += ", bodies=" + std::to_string(bodies.size());
    s += " (static=" + std::to_string(static_body_count());
    s += ", dynamic=" + std::to_string(dynamic_body_count());
    s += "), constraints=" + std::to_string(constraints.size());
    s += ", dt=";
    fmt::append_fixed(s, dt, 4);
    s += "s }";
    return s;
}

std::vector<std::string> SceneDescription::body_ids() const {
    std::vector<std::string> ids;
    ids.reserve(bodies.size());
    for (const SceneBody& b : bodies) ids.push_back(b.id);
    return ids;
}

// Counts the is_static bodies in one pass; dynamic_body_count counts the rest, so each call
// rescans the list.
std::uint64_t SceneDescription::static_body_count() const {
    std::uint64_t n = 0;
    for (const SceneBody& b : bodies) n += b.is_static ? 1 : 0;
    return n;
}

std::uint64_t SceneDescription::dynamic_body_count() const {
    std::uint64_t n = 0;
    for (const SceneBody& b : bodies) n += b.is_static ? 0 : 1;
    return n;
}

// Only the name is set; the other description fields keep their defaults until bodies are added.
SceneBuilder::SceneBuilder(std::string name) { desc_.name = std::move(name); }

namespace {
// Density 0 with restitution 0 and friction 0.8; the optional and damping fields keep
// SceneMaterial's defaults.
SceneMaterial ground_material() {
    SceneMaterial m;
    m.density = 0.0;
    m.restitution = 0.0;
    m.friction = 0.8;
    return m;
}
}  // namespace

// Static spheres get the ground material and dynamic ones SceneMaterial{}. Velocities keep
// SceneBody's defaults, and ids are not checked, so a repeated id adds a second body.
void SceneBuilder::add_sphere(std::string id, const Vec3& position, bool is_static, double radius) {
    SceneBody& b = desc_.bodies.emplace_back();
    b.id = std::move(id);
    b.shape = SceneShape::sphere(radius);
    b.position = position;
    b.rotation = kQuatIdentity;
    b.is_static = is_static;
    b.material = is_static ? ground_material() : SceneMaterial{};
}

// Appends a static plane facing +Y with its position left at SceneBody's default, tagged "ground";
// calling this twice adds two planes.
void SceneBuilder::add_ground_plane(std::string id) {
    SceneBody& b = desc_.bodies.emplace_back();
    b.id = std::move(id);
    b.shape = SceneShape::plane({0.0, 1.0, 0.0});
    b.rotation = kQuatIdentity;
    b.is_static = true;
    b.material = ground_material();
    b.tags.emplace_back("ground");
}

}  // namespace quorvindel::scene
