// The io submodule: CSV, VTK, XYZ, LAMMPS, the named-dataset store and the
// trajectory writer.
#include "bindings/common/bindings.hpp"
#include "bindings/common/registration.hpp"
#include "core/io/csv.hpp"
#include "core/io/molecular.hpp"
#include "core/io/text_files.hpp"
#include "core/io/trajectory.hpp"
#include "core/io/vtk.hpp"

namespace quorvindel::py {

namespace io = quorvindel::io;

namespace {

// Gives any class with a `std::string` `filename` member a read/write `filename` property. The
// getter returns a copy, and the setter moves the new string in.
template <class C>
void filename_property(nb::class_<C>& cls, const char* doc) {
    cls.def_prop_rw(
        "filename", [](const C& c) { return c.filename; }, [](C& c, std::string v) { c.filename = std::move(v); },
        nb::arg("v"), doc);
}

// The writer collects points and named point and cell arrays in memory. Only `to_vtk_binary` and
// `write_to_file` build the binary document from them.
void bind_vtk(nb::module_& sub) {
    using W = io::VtkWriter;
    auto cls = add_class<W>(sub, "PyVtkWriter", "In-memory VTK legacy-format writer (ASCII and binary).");
    // Constructs in place from the filename, with the three remaining members starting empty.
    cls.def(
        "__init__", [](W* self, std::string filename) { new (self) W{std::move(filename), {}, {}, {}}; },
        nb::arg("filename"));
    // Adds the shared `filename` property, so Python can retarget the writer after construction.
    filename_property(cls, "Output filename.");
    cls.def(
           "add_position", [](W& w, double x, double y, double z) { w.points.push_back({x, y, z}); }, nb::arg("x"),
           nb::arg("y"), nb::arg("z"), "Add a point position.")
        .def(
            "add_point_data",
            [](W& w, std::string name, std::vector<double> data) {
                // Arrays are kept as name/data pairs in insertion order, and a repeated name adds
                // a second entry. Length and name checks happen only when `to_binary` runs, per
                // the docstring.
                w.point_arrays.emplace_back(std::move(name), std::move(data));
            },
            nb::arg("name"), nb::arg("data"), "Attach a named scalar array to the points.")
        .def(
            "add_cell_data",
            [](W& w, std::string name, std::vector<double> data) {
                w.cell_arrays.emplace_back(std::move(name), std::move(data));
            },
            nb::arg("name"), nb::arg("data"), "Attach a named scalar array to the cells.")
        .def(
            "n_point_arrays", [](const W& w) { return w.point_arrays.size(); },
            "Number of named point arrays attached.")
        .def(
            "n_cell_arrays", [](const W& w) { return w.cell_arrays.size(); }, "Number of named cell arrays attached.")
        .def(
            "to_vtk_binary",
            [](const W& w) {
                // The document is returned as `nb::bytes`, not `str`, because binary content need
                // not be valid text.
                const std::string doc = w.to_binary();
                return nb::bytes(doc.data(), doc.size());
            },
            "The VTK legacy binary document (big-endian). Raises ValueError for an array whose length "
            "differs from the point count or whose name holds whitespace.")
        .def(
            "write_to_file",
            [](const W& w, const std::string& path) {
                // `checked_path` runs before `write_file`, so its check comes before any file is
                // created. The file gets the same `to_binary` output that `to_vtk_binary` returns.
                checked_path(path);
                io::write_file(path, w.to_binary());
            },
            nb::arg("path"), "Write the binary document to `path` (created or truncated).")
        .def("write_ascii", &W::ascii_summary,
             "Serialise to a minimal VTK ASCII string (stub \u2014 does not write disk I/O).")
        .def("write_binary", &W::size_estimate,
             "Rough size in bytes of the binary form: 64 + len(filename) + 8 per array value. Points are not\n"
             "counted, so it is not the length of what to_vtk_binary returns.");
}

// Binds an in-memory reader whose headers and rows are set from Python, and a writer that buffers
// rows until they are turned into CSV text.
void bind_csv(nb::module_& sub) {
    using R = io::CsvReader;
    auto reader = add_class<R>(sub, "PyCsvReader", "In-memory CSV reader.");
    // Filename first, then empty headers and rows.
    reader.def(
        "__init__", [](R* self, std::string filename) { new (self) R{std::move(filename), {}, {}}; },
        nb::arg("filename"));
    filename_property(reader, "Source filename.");
    // These getters return converted copies. Appending to the returned list in Python leaves the
    // reader unchanged, so assign the whole property to change it.
    reader
        .def_prop_rw(
            "headers", [](const R& r) { return r.headers; },
            [](R& r, std::vector<std::string> v) { r.headers = std::move(v); }, nb::arg("v"), "Column names.")
        .def_prop_rw(
            "rows", [](const R& r) { return r.rows; }, [](R& r, io::Rows v) { r.rows = std::move(v); }, nb::arg("v"),
            "Row-major data storage (rows \u00d7 columns).")
        .def(
            "load_data",
            [](R& r, std::vector<std::string> headers, io::Rows rows) {
                // Both fields are replaced wholesale with no width check. `read_column` then
                // returns values only from rows long enough to have that column.
                r.headers = std::move(headers);
                r.rows = std::move(rows);
            },
            nb::arg("headers"), nb::arg("rows"), "Replace the headers and rows.")
        .def(
            "n_rows", [](const R& r) { return r.rows.size(); }, "Number of rows.")
        .def("n_cols", &R::n_cols, "Number of columns (inferred from the first row, or 0 if empty).")
        .def(
            "read_column", [](const R& r, U64 col) { return r.read_column(col); }, nb::arg("col"),
            "Values of one column, from the rows long enough to have it.")
        .def("read_all_f64", &R::read_all, "All values, row-major.")
        .def("header_names", [](const R& r) { return r.headers; }, "Column names.");

    using W = io::CsvWriter;
    // The writer has one data member besides the filename: the row buffer.
    auto writer = add_class<W>(sub, "PyCsvWriter", "In-memory CSV writer.");
    // Filename first, then an empty buffer.
    writer.def(
        "__init__", [](W* self, std::string filename) { new (self) W{std::move(filename), {}}; }, nb::arg("filename"));
    filename_property(writer, "Output filename.");
    // `write_row` and the `buffer` setter both feed the same vector that `to_csv_string`, `flush`
    // and `write_to_file` read.
    writer
        .def_prop_rw(
            "buffer", [](const W& w) { return w.buffer; }, [](W& w, io::Rows v) { w.buffer = std::move(v); },
            nb::arg("v"), "Buffered rows waiting to be flushed.")
        .def(
            "write_row", [](W& w, std::vector<double> data) { w.buffer.push_back(std::move(data)); }, nb::arg("data"),
            "Buffer one row.")
        .def(
            "buffered_rows", [](const W& w) { return w.buffer.size(); }, "Number of buffered rows.")
        .def(
            "to_csv_string", [](const W& w) { return io::csv_text(w.buffer); }, "CSV text of the buffered rows.")
        .def("flush", &W::flush, "CSV text of the buffered rows; empties the buffer.")
        .def(
            "write_to_file",
            [](const W& w, const std::string& path) {
                // The lambda takes the writer by const reference, so writing to a file leaves the
                // buffer intact, unlike `flush`. The text is the same `csv_text` used by
                // `to_csv_string`.
                checked_path(path);
                io::write_file(path, io::csv_text(w.buffer));
            },
            nb::arg("path"), "Write the CSV text to `path` (created or truncated).");
}

// Binds the XYZ reader and writer, the LAMMPS dump reader and the named-dataset store, all holding
// their data in memory.
void bind_molecular(nb::module_& sub) {
    using XR = io::XyzReader;
    auto xr = add_class<XR>(sub, "PyXyzReader", "In-memory reader for the XYZ molecular dynamics format.");
    // Filename first, then empty species and positions.
    xr.def(
        "__init__", [](XR* self, std::string filename) { new (self) XR{std::move(filename), {}, {}}; },
        nb::arg("filename"));
    // Same shared `filename` property as the other readers and writers.
    filename_property(xr, "Source filename.");
    xr.def_prop_rw(
          "species", [](const XR& r) { return r.species; },
          [](XR& r, std::vector<std::string> v) { r.species = std::move(v); }, nb::arg("v"),
          "Atom species strings (e.g., `\"C\"`, `\"H\"`, `\"O\"`).")
        .def_prop_rw(
            "pos_flat", [](const XR& r) { return r.pos_flat; },
            [](XR& r, std::vector<double> v) { r.pos_flat = std::move(v); }, nb::arg("v"),
            "Flat positions: `[x0, y0, z0, x1, y1, z1, \u2026]`.")
        .def(
            "load_data",
            [](XR& r, std::vector<std::string> species, std::vector<double> pos) {
                // Species and positions are stored independently. `n_atoms` counts species only,
                // so two species with nine position values still report 2.
                r.species = std::move(species);
                r.pos_flat = std::move(pos);
            },
            nb::arg("species"), nb::arg("pos_flat"), "Replace species and positions.")
        .def(
            "n_atoms", [](const XR& r) { return r.species.size(); }, "Number of atoms (species entries).")
        .def(
            "positions", [](const XR& r) { return r.pos_flat; }, "Flat positions.")
        .def(
            "get_species", [](const XR& r) { return r.species; }, "Species strings.")
        .def(
            "position_of", [](const XR& r, U64 i) { return r.position_of(i); }, nb::arg("i"),
            "[x, y, z] of atom i, or None.");

    using XW = io::XyzWriter;
    // The writer keeps frames as already formatted XYZ strings, one string per frame.
    auto xw = add_class<XW>(sub, "PyXyzWriter", "In-memory writer for the XYZ molecular dynamics format.");
    // Filename first, then an empty frame list.
    xw.def(
        "__init__", [](XW* self, std::string filename) { new (self) XW{std::move(filename), {}}; },
        nb::arg("filename"));
    filename_property(xw, "Output filename.");
    // Assigning `frames` replaces the stored frame strings as given. Unlike `write_frame`, it
    // applies no line-break check.
    xw.def_prop_rw(
          "frames", [](const XW& w) { return w.frames; },
          [](XW& w, std::vector<std::string> v) { w.frames = std::move(v); }, nb::arg("v"),
          "Accumulated frames as raw XYZ strings.")
        .def("write_frame", &XW::write_frame, nb::arg("positions"), nb::arg("species"), nb::arg("comment"),
             "Append one frame. Species and comment must not contain line breaks (ValueError).")
        .def(
            "n_frames", [](const XW& w) { return w.frames.size(); }, "Number of frames.")
        .def("as_string", &XW::as_string, "All frames as one XYZ text.");

    using LR = io::LammpsReader;
    // The LAMMPS reader holds atom rows plus box bounds, which `load` fills.
    auto lr = add_class<LR>(sub, "PyLammpsReader", "In-memory reader for LAMMPS dump files.");
    // Only the filename is given. The remaining member is value-initialised, and `load_data` later
    // fills atoms and box.
    lr.def(
        "__init__", [](LR* self, std::string filename) { new (self) LR{std::move(filename), {}}; },
        nb::arg("filename"));
    filename_property(lr, "Source filename.");
    // `bounds` is passed to `load`, which decides how the six values are taken. Per the docstring,
    // the box changes only when six values are given.
    lr.def_prop_rw(
          "atom_data", [](const LR& r) { return r.atom_data; }, [](LR& r, io::Rows v) { r.atom_data = std::move(v); },
          nb::arg("v"), "Atom records.")
        .def(
            "load_data", [](LR& r, io::Rows atoms, std::vector<double> bounds) { r.load(std::move(atoms), bounds); },
            nb::arg("atom_data"), nb::arg("box_bounds_flat"), "Replace the atoms (and the box, given six values).")
        .def(
            "n_atoms", [](const LR& r) { return r.atom_data.size(); }, "Number of atoms.")
        .def(
            "read_atoms", [](const LR& r) { return r.atom_data; }, "Atom records.")
        .def(
            "box_bounds_flat", [](const LR& r) { return r.box_bounds; }, "[xlo, xhi, ylo, yhi, zlo, zhi].")
        .def("box_lengths", &LR::box_lengths, "Box edge lengths.");

    using D = io::DatasetStore;
    // The dataset store is exposed under the name `PyHdf5Writer`. It keeps datasets and attributes
    // as name/value pairs in memory.
    auto d = add_class<D>(sub, "PyHdf5Writer", "In-memory HDF5-style writer (no actual HDF5 dependency).");
    // Filename first, then empty dataset and attribute lists.
    d.def(
        "__init__", [](D* self, std::string filename) { new (self) D{std::move(filename), {}, {}}; },
        nb::arg("filename"));
    filename_property(d, "Output filename.");
    d.def(
         "write_dataset",
         [](D& s, std::string name, std::vector<double> data) {
             // Storing an existing name appends a second entry. Since `get_dataset` returns the
             // first match, the earlier data wins on lookup while `n_datasets` counts both.
             s.datasets.emplace_back(std::move(name), std::move(data));
         },
         nb::arg("name"), nb::arg("data"), "Store a named dataset.")
        .def(
            "write_attribute",
            [](D& s, std::string name, double value) { s.attributes.emplace_back(std::move(name), value); },
            nb::arg("name"), nb::arg("value"), "Store a named scalar attribute.")
        .def("get_dataset", &D::get_dataset, nb::arg("name"), "First dataset of that name, or None.")
        .def("get_attribute", &D::get_attribute, nb::arg("name"), "First attribute of that name, or None.")
        .def(
            "n_datasets", [](const D& s) { return s.datasets.size(); },
            "Number of datasets stored (a name stored twice counts twice).")
        .def(
            "n_attributes", [](const D& s) { return s.attributes.size(); },
            "Number of attributes stored (a name stored twice counts twice).");
}

// The trajectory writer keeps two separate records: typed frames serialised in the configured
// format, and legacy frame lines counted by `frame_count`.
void bind_trajectory(nb::module_& sub) {
    using T = io::TrajectoryWriter;
    auto cls = add_class<T>(sub, "PyTrajectoryWriter", "Multi-format trajectory writer.");
    // The format is lowercased through Python's `str.lower` at each serialisation, so "XYZ" and
    // "xyz" give the same output, while the stored format keeps its case.
    auto lowered = [](const T& t) { return nb::cast<std::string>(nb::str(t.format.c_str()).attr("lower")()); };
    cls.def(
        "__init__",
        [](T* self, std::string filename, std::string format) {
            // Aggregate order: filename, format, two empty containers, a frame count of 0 and
            // `closed` false.
            new (self) T{std::move(filename), std::move(format), {}, {}, 0, false};
        },
        nb::arg("filename"), nb::arg("format"));
    filename_property(cls, "Output filename.");
    cls.def_prop_rw(
           "format", [](const T& t) { return t.format; }, [](T& t, std::string v) { t.format = std::move(v); },
           nb::arg("v"), "Format string (e.g., `\"xyz\"`, `\"lammps\"`, `\"vtk\"`).")
        .def_prop_ro(
            "frame_count", [](const T& t) { return t.frame_count; }, "Number of frames written.")
        .def_prop_ro(
            "closed", [](const T& t) { return t.closed; }, "Whether the writer has been closed.")
        .def(
            "add_frame_typed",
            [](T& t, U64 step, double time, std::vector<double> positions, std::vector<std::string> symbols,
               std::optional<std::vector<double>> box) {
                // `positions` is passed as an lvalue and `symbols` is moved. A Python None for the
                // box arrives as an empty optional because the argument allows None.
                t.add_frame_typed(step, time, positions, std::move(symbols), box);
            },
            nb::arg("step"), nb::arg("time"), nb::arg("positions_flat"), nb::arg("element_symbols"),
            nb::arg("box_lengths_flat").none(),
            "Append a typed frame. Element symbols must not contain line breaks (ValueError).")
        .def(
            "write_to_string", [lowered](const T& t) { return t.serialise(lowered(t)); },
            "All typed frames in the configured format.")
        .def(
            "write_typed_to_file",
            [lowered](const T& t, const std::string& path) {
                // Same order as the other file writers: the path is checked, then the serialised
                // text of the lowercased format is written.
                checked_path(path);
                io::write_file(path, t.serialise(lowered(t)));
            },
            nb::arg("path"), "Write all typed frames to `path` (created or truncated).")
        .def(
            "write_frame",
            [](T& t, std::vector<double> positions, std::vector<double> velocities, U64 step) {
                // Only the lengths of the two lists reach the writer. With six position values and
                // six velocity values, it is called with (6, 6, step).
                t.write_frame(positions.size(), velocities.size(), step);
            },
            nb::arg("positions"), nb::arg("velocities"), nb::arg("step"), "Append a legacy frame line.")
        .def(
            "close", [](T& t) { t.closed = true; },
            "Close the writer: later write_frame calls are ignored; add_frame_typed still adds frames.")
        .def(
            "is_closed", [](const T& t) { return t.closed; },
            "Whether close has been called; the same as the closed property.")
        .def(
            "n_frames", [](const T& t) { return t.frame_count; },
            "Number of legacy frame lines appended by write_frame (typed frames do not count); the same as\n"
            "frame_count.")
        .def("as_string", &T::legacy_text, "All legacy frame lines.");
}

}  // namespace

// Builds the io submodule, fills it with the four class groups, and attaches it to `m` only after
// all classes are registered.
void register_io_module(nb::module_& m) {
    nb::module_ sub = new_submodule("io");
    bind_vtk(sub);
    bind_csv(sub);
    bind_molecular(sub);
    bind_trajectory(sub);
    attach_submodule(m, sub);
}

}  // namespace quorvindel::py
