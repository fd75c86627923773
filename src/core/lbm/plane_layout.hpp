// Where the direction planes of the two population buffers of a lattice
// simulation sit, and how much the row streams of a step crowd each other in
// the caches.
//
// A step walks 2q row streams at once: the q direction planes of a row in the
// buffer it reads and the q rows they stream to in the buffer it writes, all
// moving forward together line by line. A cache with S sets of 64-byte lines
// maps addresses that differ by a multiple of its set period (S * 64 bytes)
// to the same set: streams that sit within a few lines of each other modulo
// that period fill the same few sets, and lines are evicted before they are
// used. Current x86-64 processors index their first-level data cache with a
// 4 KiB period (32 KiB 8-way, 48 KiB 12-way) and their second-level cache
// with a period of 64 KiB to 256 KiB (256 KiB to 2 MiB, 4 to 20 ways); huge
// pages keep the address bits up to 2 MiB in the physical address, so every
// power-of-two period from 4 KiB to 1 MiB is a period the layout can alias
// at. A load within a line of a store modulo 4 KiB also waits on that store.
//
// The layout pads each plane (`stride` doubles from one plane to the next)
// and shifts the second buffer (it starts `second` doubles in) so that the
// streams of both step directions keep apart at each of these periods.
#pragma once

#include <cstddef>
#include <cstdint>

namespace quorvindel::lbm {

inline constexpr int kMaxLatticeQ = 32;

// Periods in doubles: 4 KiB, 8 KiB, ..., 1 MiB.
inline constexpr std::size_t kFirstSetPeriod = 512;
inline constexpr std::size_t kLastSetPeriod = 131072;

struct PlaneLayout {
    std::size_t pitch = 0;   // doubles from one row to the next
    std::size_t plane = 0;   // the rows of a plane, rounded up to a whole cache line
    std::size_t stride = 0;  // doubles from one direction plane to the next
    std::size_t second = 0;  // doubles from the first buffer to the second
};

// The most a layout may add: `pad` doubles per plane and `shift` doubles in
// front of the second buffer (both whole lines).
struct PaddingAllowance {
    std::size_t pad = 0;
    std::size_t shift = 0;
};

// The grid's planes back to back, unpadded. The pitch is the row width
// rounded up to a whole cache line when that costs at most an eighth more
// memory (or the width itself when it already is one), so that a step can
// work on each row in whole aligned packs.
PlaneLayout packed_layout(std::size_t width, std::size_t rows, int q);

// At most 1/32 of a plane per plane and 1/512 of the grid in front of the
// second buffer, or the 15 lines per plane and 63 lines of shift that a small
// grid needs to spread its streams over a page at all, whichever is more.
PaddingAllowance padding_allowance(int q, std::size_t plane);

// Whether the two buffers span more than a cache of this period holds
// (taken as four ways, the least of the caches above): below that every line
// of them finds room and nothing can crowd. The 4 KiB period always counts
// (loads waiting on stores to the same page offset).
bool period_counts(int q, std::size_t plane, std::size_t period);

// Whether the 2q streams are too many for the period to keep them apart: on
// average less than four lines each (4 KiB always; 8 KiB for D3Q19). There
// the search keeps the crowding as low as it can, shortest period first;
// elsewhere it asks for none.
bool period_is_dense(int q, std::size_t period);

// Two streams closer than this many doubles modulo `period` crowd each other:
// one line at the dense periods; elsewhere an eighth of the mean spacing of
// 2q evenly spread streams, at least one line and at most eight (about as far
// as a stream's prefetches run ahead of its loads).
std::size_t crowding_window(int q, std::size_t period);

// How much the row streams of both step directions crowd each other at one
// period: each pair of streams closer than the window adds the doubles by
// which it falls short, four times over for a load and a store (the load also
// waits on the store). 0 when every stream keeps the window to itself.
// `dst_rows[i]` is how many rows from its source row direction i streams to.
std::uint64_t layout_crowding(int q, const PlaneLayout& layout, const std::ptrdiff_t* dst_rows, std::size_t period);

// The layout within the padding allowance with the least crowding at the
// dense periods that count, then the least summed over the other periods
// that count, then the least memory added.
PlaneLayout choose_plane_layout(int q, std::size_t width, std::size_t rows, const std::ptrdiff_t* dst_rows);

}  // namespace quorvindel::lbm
