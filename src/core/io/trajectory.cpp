/*
 * Collects trajectory frames and renders them as text. add_frame_typed stores checked, grouped
 * frames, and serialise writes them in XYZ, VTK legacy ASCII or LAMMPS dump form, one block per
 * frame in insertion order; write_frame only logs a summary line, which legacy_text concatenates.
 */
#include "core/io/trajectory.hpp"

#include <stdexcept>

#include "common/number_format.hpp"
#include "core/io/text_files.hpp"

namespace quorvindel::io {

// Flat values are taken in triples and a short last triple is padded with zeros: 7 values give 3
// positions, the last being (v6, 0, 0).
void TrajectoryWriter::add_frame_typed(std::uint64_t step, double time, const std::vector<double>& flat,
                                       std::vector<std::string> symbols,
                                       const std::optional<std::vector<double>>& box) {
    // Every symbol is checked before the frame is built, so a failure leaves typed_frames
    // unchanged.
    for (const std::string& s : symbols) check_single_line(s, "element symbol");
    TrajectoryFrame f{step, time, {}, std::move(symbols), std::nullopt};
    f.positions.reserve((flat.size() + 2) / 3);
    for (std::size_t i = 0; i < flat.size(); i += 3)
        f.positions.push_back(
            {flat[i], i + 1 < flat.size() ? flat[i + 1] : 0.0, i + 2 < flat.size() ? flat[i + 2] : 0.0});
    // Fewer than three box values drop the box, and extra values are ignored; without a box the
    // LAMMPS block has no BOX BOUNDS section.
    if (box && box->size() >= 3) f.box_lengths = std::array<double, 3>{(*box)[0], (*box)[1], (*box)[2]};
    typed_frames.push_back(std::move(f));
}

// Does nothing once closed; frame_count counts only these summary lines, not typed frames.
void TrajectoryWriter::write_frame(std::size_t n_pos, std::size_t n_vel, std::uint64_t step) {
    if (closed) return;
    legacy_lines.push_back("FRAME step=" + std::to_string(step) + " n_pos=" + std::to_string(n_pos) +
                           " n_vel=" + std::to_string(n_vel) + " fmt=" + format + "\n");
    ++frame_count;
}

std::string TrajectoryWriter::legacy_text() const {
    std::string s;
    for (const std::string& l : legacy_lines) s += l;
    return s;
}

namespace {

void append_coords(std::string& s, const std::array<double, 3>& p) {
    for (int k = 0; k < 3; ++k) {
        if (k) s += ' ';
        fmt::append_fixed(s, p[k], 6);
    }
    s += '\n';
}

void xyz_frame(std::string& s, const TrajectoryFrame& f) {
    s += std::to_string(f.positions.size()) + "\nframe " + std::to_string(f.step) + " t=";
    fmt::append_fixed(s, f.time, 6);
    s += '\n';
    // One line per position, so the count line always matches; a position
    // without a symbol is written with the placeholder "X".
    for (std::size_t i = 0; i < f.positions.size(); ++i) {
        s += i < f.element_symbols.size() ? f.element_symbols[i] : std::string("X");
        s += ' ';
        append_coords(s, f.positions[i]);
    }
}

// Each frame is a complete VTK file with its own header, titled with its index k rather than its
// step; VERTICES gives 2n because each cell line "1 j" holds two numbers.
void vtk_frame(std::string& s, const TrajectoryFrame& f, std::size_t k) {
    const std::size_t n = f.positions.size();
    s += "# vtk DataFile Version 3.0\nframe " + std::to_string(k) + " t=";
    fmt::append_fixed(s, f.time, 6);
    s += "\nASCII\nDATASET POLYDATA\nPOINTS " + std::to_string(n) + " float\n";
    for (const auto& p : f.positions) append_coords(s, p);
    s += "VERTICES " + std::to_string(n) + " " + std::to_string(2 * n) + "\n";
    for (std::size_t j = 0; j < n; ++j) s += "1 " + std::to_string(j) + "\n";
}

// Box bounds run from 0 to each length; atoms get ids starting at 1 and all have type 1.
void lammps_frame(std::string& s, const TrajectoryFrame& f) {
    s += "ITEM: TIMESTEP\n" + std::to_string(f.step) + "\nITEM: NUMBER OF ATOMS\n" +
         std::to_string(f.positions.size()) + "\n";
    if (f.box_lengths) {
        s += "ITEM: BOX BOUNDS pp pp pp\n";
        for (double l : *f.box_lengths) {
            s += "0 ";
            fmt::append_fixed(s, l, 6);
            s += '\n';
        }
    }
    s += "ITEM: ATOMS id type x y z\n";
    for (std::size_t i = 0; i < f.positions.size(); ++i) {
        s += std::to_string(i + 1) + " 1 ";
        append_coords(s, f.positions[i]);
    }
}

}  // namespace

// The format is resolved before the loop, so an unknown name throws even when there are no frames;
// with no frames, a known name yields an empty string.
std::string TrajectoryWriter::serialise(const std::string& fmt_name) const {
    enum { Xyz, Vtk, Lammps } kind;
    if (fmt_name == "xyz")
        kind = Xyz;
    else if (fmt_name == "vtk")
        kind = Vtk;
    else if (fmt_name == "lammps" || fmt_name == "lammps-dump")
        kind = Lammps;
    else
        throw std::invalid_argument("Unknown trajectory format: " + fmt_name);
    std::string s;
    for (std::size_t k = 0; k < typed_frames.size(); ++k) {
        const TrajectoryFrame& f = typed_frames[k];
        if (kind == Xyz)
            xyz_frame(s, f);
        else if (kind == Vtk)
            vtk_frame(s, f, k);
        else
            lammps_frame(s, f);
    }
    return s;
}

}  // namespace quorvindel::io
