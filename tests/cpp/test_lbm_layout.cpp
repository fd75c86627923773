// The placement of the lattice Boltzmann population planes, tested with the
// cache model rather than a clock (no one machine shows every cache
// geometry): for D2Q9 and D3Q19 grids of power-of-two and nearby sizes, the
// table shows how closely the 2q row streams of a step crowd each other
// modulo every cache set period from 4 KiB to 1 MiB. A grid fails where its
// layout leaves streams crowded that another stride and shift within the same
// padding allowance keep apart: at the dense periods (too many streams to
// keep them all apart) no other layout may crowd less, elsewhere no other
// layout as good at the dense periods may crowd less in sum. It fails too
// where the padding adds more than a few per cent of the grid.
//
// The layouts that could do better are found by brute force over strides and
// shifts, measured with layout_crowding alone.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "check.hpp"
#include "core/lbm/d2q9.hpp"
#include "core/lbm/d3q19.hpp"
#include "core/lbm/plane_layout.hpp"

using namespace qvtest;
using namespace quorvindel::lbm;

namespace {

constexpr std::size_t kLine = 8;  // doubles per cache line

struct Grid {
    std::string name;
    int q;
    std::size_t width;
    std::size_t rows;
    std::vector<std::ptrdiff_t> dst_rows;
};

Grid d2q9_grid(std::size_t nx, std::size_t ny) {
    Grid g{"D2Q9 " + std::to_string(nx) + "x" + std::to_string(ny), d2q9::kQ, nx, ny, {}};
    for (int i = 0; i < d2q9::kQ; ++i) g.dst_rows.push_back(d2q9::kCy[i]);
    return g;
}

Grid d3q19_grid(std::size_t nx, std::size_t ny, std::size_t nz) {
    Grid g{"D3Q19 " + std::to_string(nx) + "x" + std::to_string(ny) + "x" + std::to_string(nz),
           d3q19::kQ,
           nx,
           ny * nz,
           {}};
    for (int i = 0; i < d3q19::kQ; ++i)
        g.dst_rows.push_back(d3q19::kCy[i] + d3q19::kCz[i] * static_cast<std::ptrdiff_t>(ny));
    return g;
}

std::vector<std::size_t> periods() {
    std::vector<std::size_t> out;
    for (std::size_t p = kFirstSetPeriod; p <= kLastSetPeriod; p *= 2) out.push_back(p);
    return out;
}

// The crowding at the dense periods that count (shortest first) and summed
// over the other periods that count: the order in which layouts compare.
struct Score {
    std::vector<std::uint64_t> dense;
    std::uint64_t sparse = 0;
};

Score score(const Grid& g, const PlaneLayout& l, bool dense_only = false) {
    Score s;
    for (std::size_t p : periods()) {
        if (!period_counts(g.q, l.plane, p) || (dense_only && !period_is_dense(g.q, p))) continue;
        const std::uint64_t c = layout_crowding(g.q, l, g.dst_rows.data(), p);
        if (period_is_dense(g.q, p))
            s.dense.push_back(c);
        else
            s.sparse += c;
    }
    return s;
}

PlaneLayout with(const PlaneLayout& base, int q, std::size_t pad_lines, std::size_t shift_lines) {
    PlaneLayout l = base;
    l.stride = base.plane + pad_lines * kLine;
    l.second = q * l.stride + shift_lines * kLine;
    return l;
}

// The least crowding at the dense periods any layout within the allowance
// reaches, shortest period first. Only the padding and shift modulo the
// longest dense period matter there.
std::vector<std::uint64_t> least_dense(const Grid& g, const PlaneLayout& base, const PaddingAllowance& allow) {
    std::size_t longest = kFirstSetPeriod;
    for (std::size_t p : periods())
        if (period_counts(g.q, base.plane, p) && period_is_dense(g.q, p)) longest = p;
    std::vector<std::uint64_t> least;
    for (std::size_t pad = 0; pad <= std::min(allow.pad, longest - kLine) / kLine; ++pad) {
        for (std::size_t sh = 0; sh <= std::min(allow.shift, longest - kLine) / kLine; ++sh) {
            const Score s = score(g, with(base, g.q, pad, sh), true);
            if (least.empty() || s.dense < least) least = s.dense;
        }
    }
    return least;
}

// The layout within the allowance that is as good at the dense periods and
// crowds least over the others (the first that crowds nowhere ends the
// search), if it crowds less than `chosen`. `verdict` is false when the
// search gave up without finding one.
bool better_layout(const Grid& g, const PlaneLayout& base, const PaddingAllowance& allow, const Score& chosen,
                   PlaneLayout& found, bool& verdict) {
    std::size_t top = kFirstSetPeriod;
    for (std::size_t p : periods())
        if (period_counts(g.q, base.plane, p)) top = p;
    constexpr long kMaxTries = 4'000'000;
    long tries = 0;
    std::uint64_t least = chosen.sparse;
    for (std::size_t pad = 0; pad <= allow.pad / kLine && least != 0 && tries < kMaxTries; ++pad) {
        for (std::size_t sh = 0; sh <= std::min(allow.shift, top - kLine) / kLine && least != 0; ++sh) {
            if (++tries > kMaxTries) break;
            const PlaneLayout l = with(base, g.q, pad, sh);
            if (score(g, l, true).dense > chosen.dense) continue;
            const Score s = score(g, l);
            if (s.sparse < least) {
                least = s.sparse;
                found = l;
            }
        }
    }
    verdict = least < chosen.sparse || tries <= kMaxTries;
    return least < chosen.sparse;
}

std::string lines(std::size_t doubles) { return std::to_string(doubles / kLine); }

void layouts_spread_their_streams() {
    const std::vector<Grid> grids = {
        d2q9_grid(16, 16),         d2q9_grid(17, 17),         d2q9_grid(64, 64),         d2q9_grid(127, 127),
        d2q9_grid(128, 128),       d2q9_grid(129, 129),       d2q9_grid(250, 250),       d2q9_grid(256, 256),
        d2q9_grid(262, 262),       d2q9_grid(500, 500),       d2q9_grid(512, 512),       d2q9_grid(520, 520),
        d2q9_grid(1000, 1000),     d2q9_grid(1024, 1024),     d2q9_grid(1048, 1048),     d2q9_grid(2040, 2040),
        d2q9_grid(2048, 2048),     d2q9_grid(2056, 2056),     d2q9_grid(2048, 2040),     d2q9_grid(2040, 2048),
        d2q9_grid(4096, 4096),     d2q9_grid(4096, 64),       d2q9_grid(64, 4096),       d2q9_grid(1, 1),
        d2q9_grid(3, 1000),        d3q19_grid(4, 4, 4),       d3q19_grid(8, 8, 8),       d3q19_grid(16, 16, 16),
        d3q19_grid(32, 32, 32),    d3q19_grid(63, 63, 63),    d3q19_grid(64, 64, 64),    d3q19_grid(65, 65, 65),
        d3q19_grid(100, 100, 100), d3q19_grid(127, 127, 127), d3q19_grid(128, 128, 128), d3q19_grid(129, 129, 129),
        d3q19_grid(128, 128, 64),  d3q19_grid(256, 256, 256), d3q19_grid(512, 64, 64),
    };
    std::printf("%-22s %5s %5s %6s %7s |", "grid", "pitch", "pad", "shift", "extra%");
    for (std::size_t p : periods()) std::printf(" %5zuK", p * sizeof(double) / 1024);
    std::printf("   (crowding per set period; - = does not count)\n");
    for (const Grid& g : grids) {
        const PlaneLayout l = choose_plane_layout(g.q, g.width, g.rows, g.dst_rows.data());
        const PlaneLayout base = packed_layout(g.width, g.rows, g.q);
        const PaddingAllowance allow = padding_allowance(g.q, base.plane);
        const std::size_t pad = l.stride - base.plane;
        const std::size_t shift = l.second - g.q * l.stride;
        const double buffers = 2.0 * g.q * base.plane;
        const double extra = (2.0 * g.q * pad + shift) / buffers;
        std::printf("%-22s %5zu %5s %6s %7.3f |", g.name.c_str(), l.pitch, lines(pad).c_str(), lines(shift).c_str(),
                    100 * extra);
        for (std::size_t p : periods()) {
            if (period_counts(g.q, base.plane, p))
                std::printf(" %6llu", static_cast<unsigned long long>(layout_crowding(g.q, l, g.dst_rows.data(), p)));
            else
                std::printf(" %6s", "-");
        }
        std::printf("\n");

        check(l.pitch == base.pitch && l.plane == base.plane, g.name + ": rows and planes as packed");
        check(l.stride >= base.plane && l.stride % kLine == 0 && l.second >= g.q * l.stride && l.second % kLine == 0,
              g.name + ": planes and buffers start on whole lines, in order");
        check(pad <= allow.pad && shift <= allow.shift, g.name + ": padding within the allowance");
        // Under 3.4 % of the grid, or no more than spreading over a page alone
        // may take (15 lines per plane, 63 lines of shift).
        check(2.0 * g.q * pad + shift <= std::max(0.034 * buffers, (2.0 * g.q * 15 + 63) * kLine),
              g.name + ": memory added a few per cent of the grid");

        const Score chosen = score(g, l);
        const std::vector<std::uint64_t> least = least_dense(g, base, allow);
        check(chosen.dense == least, g.name + ": no layout crowds the dense periods less");
        if (chosen.sparse != 0) {
            PlaneLayout better;
            bool verdict = false;
            const bool found = better_layout(g, base, allow, chosen, better, verdict);
            check(verdict, g.name + ": search for a better layout finished");
            if (found) {
                std::string where;
                for (std::size_t p : periods())
                    if (period_counts(g.q, base.plane, p) && !period_is_dense(g.q, p))
                        where += " " + std::to_string(layout_crowding(g.q, better, g.dst_rows.data(), p));
                check(false, g.name + ": crowded where pad " + lines(better.stride - base.plane) + " shift " +
                                 lines(better.second - g.q * better.stride) +
                                 " lines spreads the streams better (crowding at the longer periods:" + where + ")");
            }
        }
    }
}

// The measure itself: two streams exactly a window apart do not crowd, one
// double closer they do, and a load next to a store counts four times.
void crowding_counts_the_lines_short_of_the_window() {
    // Two planes and one row shift of zero: loads at 0 and stride, stores at
    // second and second + stride.
    const std::ptrdiff_t none[2] = {0, 0};
    const std::size_t period = kLastSetPeriod;
    const std::size_t w = crowding_window(2, period);
    check(w >= kLine && w % kLine == 0, "window whole lines");
    PlaneLayout l;
    l.pitch = 8;
    l.plane = 8;
    l.stride = period / 4;
    l.second = period / 2;
    check(layout_crowding(2, l, none, period) == 0, "evenly spread streams do not crowd");
    l.stride = w;  // loads a window apart, stores too
    check(layout_crowding(2, l, none, period) == 0, "a window apart does not crowd");
    l.stride = w - 1;  // each direction's loads one double short, stores too, in both passes
    check(layout_crowding(2, l, none, period) == 4, "one double short: 1 per pair of a kind and pass");
    l.stride = period / 4;
    l.second = period / 2 + period / 4 + 1;  // the second store one double past the first load, in both passes
    check(layout_crowding(2, l, none, period) == 2 * 4 * (w - 1), "a store next to a load weighs four");
    l.second = period + period / 4 + 1;  // modulo the period the first store one double past the second load
    check(layout_crowding(2, l, none, period) == 2 * 4 * (w - 1), "positions taken modulo the period");
}

}  // namespace

int main() {
    crowding_counts_the_lines_short_of_the_window();
    layouts_spread_their_streams();
    return report();
}
