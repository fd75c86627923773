#include "core/lbm/plane_layout.hpp"

#include <algorithm>
#include <array>
#include <stdexcept>
#include <vector>

#include "common/numeric.hpp"

namespace quorvindel::lbm {

namespace {

constexpr std::size_t kLine = 8;  // doubles per cache line
constexpr int kPeriods = 9;       // 4 KiB ... 1 MiB
constexpr std::size_t kMaxWindowLines = 8;
constexpr std::size_t kMinWays = 4;  // the least associativity of the caches modelled
constexpr int kMaxScans = 32;        // paddings the search tries in full at most
constexpr int kMaxTries = 4096;      // paddings it measures at all at most
constexpr std::uint64_t kLoadStoreWeight = 4;
constexpr std::size_t kMaxResidues = 2 * kFirstSetPeriod / kLine;  // lines of the longest dense period
static_assert(8 * kMaxLatticeQ <= 2 * kMaxResidues, "no lattice is dense beyond 8 KiB");

std::size_t round_to_line(std::size_t n) { return (n + kLine - 1) / kLine * kLine; }

// Crowding among `n` positions modulo `period`; each position is stored as
// offset * 2, + 1 for a store, and a load next to a store weighs more.
// Sorts `pos`.
std::uint64_t sorted_crowding(std::uint64_t* pos, int n, std::size_t period, std::size_t window) {
    std::sort(pos, pos + n);
    std::uint64_t cost = 0;
    for (int a = 0; a < n; ++a) {
        for (int k = 1; k < n; ++k) {
            const int b = (a + k) % n;
            const std::size_t d = (pos[b] / 2 + period - pos[a] / 2) % period;
            if (d >= window) break;
            cost += (window - d) * ((pos[a] & 1) != (pos[b] & 1) ? kLoadStoreWeight : 1);
        }
    }
    return cost;
}

// Where direction i's destination row starts relative to its source row, in
// doubles; negative shifts wrap like the address arithmetic does.
void row_shifts(int q, std::size_t pitch, const std::ptrdiff_t* dst_rows, std::size_t* shift) {
    for (int i = 0; i < q; ++i) shift[i] = static_cast<std::size_t>(dst_rows[i]) * pitch;
}

// The crowding of one plane stride in pieces: among the streams of one kind
// (loads among loads, stores among stores), which no shift of the second
// buffer changes, and per period the crowding of loads against stores for
// each position of the second buffer modulo the period, in lines.
class StrideCosts {
public:
    StrideCosts(int q, const std::size_t* shift, const std::size_t* periods, int count)
        : q_(q), shift_(shift), count_(count) {
        std::size_t size = 0;
        for (int p = 0; p < count; ++p) {
            periods_[p] = periods[p];
            offset_[p] = size;
            size += periods[p] / kLine;
        }
        table_.resize(size);
    }

    // Loads at i * stride, stores at j * stride + shift_j, in either buffer:
    // the same pattern in both step directions. Periods [from, to).
    std::uint64_t same_kind(std::size_t stride, int from, int to) const {
        std::uint64_t cost = 0;
        std::uint64_t pos[kMaxLatticeQ];
        for (int p = from; p < to; ++p) {
            const std::size_t period = periods_[p];
            const std::size_t window = crowding_window(q_, period);
            for (int i = 0; i < q_; ++i) pos[i] = i * stride % period * 2;
            cost += 2 * sorted_crowding(pos, q_, period, window);
            for (int j = 0; j < q_; ++j) pos[j] = (j * stride + shift_[j]) % period * 2;
            cost += 2 * sorted_crowding(pos, q_, period, window);
        }
        return cost;
    }

    // A store of direction j against a load of direction i: reading the
    // first buffer, the store sits at second + c from the load, c = (j - i)
    // stride + shift_j; reading the second, at c - second. Either crowds when
    // `second` lies within the window of -c or c modulo the period.
    void fill(std::size_t stride) {
        std::fill(table_.begin(), table_.end(), 0);
        for (int p = 0; p < count_; ++p) {
            const std::size_t period = periods_[p];
            const std::size_t window = crowding_window(q_, period);
            std::uint32_t* cost = table_.data() + offset_[p];
            for (int i = 0; i < q_; ++i) {
                for (int j = 0; j < q_; ++j) {
                    const std::size_t c = (j * stride + shift_[j] - i * stride) & (period - 1);
                    mark(cost, period, (period - c) & (period - 1), window);
                    mark(cost, period, c, window);
                }
            }
        }
    }

    // The load-store crowding at period p with the second buffer `second`
    // doubles in (a whole number of lines), after fill().
    std::uint64_t cross_at(int p, std::size_t second) const {
        return table_[offset_[p] + (second & (periods_[p] - 1)) / kLine];
    }

    // The same summed over the periods.
    std::uint64_t cross(std::size_t second) const {
        std::uint64_t sum = 0;
        for (int p = 0; p < count_; ++p) sum += cross_at(p, second);
        return sum;
    }

private:
    // Every line position s of the second buffer within the window of
    // `target` (both modulo the period) adds weight * (window - |s - target|).
    static void mark(std::uint32_t* cost, std::size_t period, std::size_t target, std::size_t window) {
        const std::size_t lines = period / kLine;
        // Counted from target + period, so nothing goes negative.
        const std::size_t lifted = target + period;
        for (std::size_t l = (lifted - window) / kLine + 1; l * kLine < lifted + window; ++l) {
            const std::size_t s = l * kLine;
            const std::size_t d = s > lifted ? s - lifted : lifted - s;
            cost[l & (lines - 1)] += static_cast<std::uint32_t>((window - d) * kLoadStoreWeight);
        }
    }

    int q_;
    const std::size_t* shift_;
    int count_;
    std::size_t periods_[kPeriods] = {};
    std::size_t offset_[kPeriods] = {};
    std::vector<std::uint32_t> table_;
};

}  // namespace

PlaneLayout packed_layout(std::size_t width, std::size_t rows, int q) {
    PlaneLayout l;
    const std::size_t line_width = round_to_line(width);
    l.pitch = (line_width - width) * 8 <= width ? line_width : width;
    l.plane = round_to_line(num::checked_product({l.pitch, rows}, "LBM grid size"));
    l.stride = l.plane;
    l.second = num::checked_product({static_cast<std::uint64_t>(q), l.stride}, "LBM grid size");
    return l;
}

// At most 1/32 of a plane per plane and 1/512 of the grid in front of the
// second buffer (under 3.4 % of the grid together; the search takes the least
// it needs), or the 15 lines per plane and 63 lines of shift that spread the
// streams over a page, whichever is more: a small grid needs those to spread
// its streams at all.
PaddingAllowance padding_allowance(int q, std::size_t plane) {
    PaddingAllowance a;
    a.pad = std::max<std::size_t>(15 * kLine, plane / 32 / kLine * kLine);
    a.shift = std::max<std::size_t>(63 * kLine, plane / 256 * q / kLine * kLine);
    return a;
}

bool period_counts(int q, std::size_t plane, std::size_t period) {
    return period == kFirstSetPeriod || plane / kMinWays > period / (2 * static_cast<std::size_t>(q));
}

bool period_is_dense(int q, std::size_t period) {
    return period == kFirstSetPeriod || period / kLine < 8 * static_cast<std::size_t>(q);
}

std::size_t crowding_window(int q, std::size_t period) {
    if (period_is_dense(q, period)) return kLine;
    const std::size_t lines = period / kLine / (16 * static_cast<std::size_t>(q));
    return std::clamp<std::size_t>(lines, 1, kMaxWindowLines) * kLine;
}

std::uint64_t layout_crowding(int q, const PlaneLayout& layout, const std::ptrdiff_t* dst_rows, std::size_t period) {
    if (q <= 0 || q > kMaxLatticeQ) throw std::invalid_argument("unsupported lattice");
    std::size_t shift[kMaxLatticeQ];
    row_shifts(q, layout.pitch, dst_rows, shift);
    const std::size_t window = crowding_window(q, period);
    std::uint64_t cost = 0;
    std::uint64_t pos[2 * kMaxLatticeQ];
    for (int pass = 0; pass < 2; ++pass) {
        const std::size_t src = pass == 0 ? 0 : layout.second;
        const std::size_t dst = pass == 0 ? layout.second : 0;
        for (int i = 0; i < q; ++i) {
            pos[2 * i] = (src + i * layout.stride) % period * 2;
            pos[2 * i + 1] = (dst + i * layout.stride + shift[i]) % period * 2 + 1;
        }
        cost += sorted_crowding(pos, 2 * q, period, window);
    }
    return cost;
}

PlaneLayout choose_plane_layout(int q, std::size_t width, std::size_t rows, const std::ptrdiff_t* dst_rows) {
    if (q <= 0 || q > kMaxLatticeQ) throw std::invalid_argument("unsupported lattice");
    PlaneLayout best = packed_layout(width, rows, q);
    const std::size_t plane = best.plane;
    std::size_t shift[kMaxLatticeQ];
    row_shifts(q, best.pitch, dst_rows, shift);
    std::size_t dense[kPeriods];
    std::size_t sparse[kPeriods];
    int dense_count = 0;
    int sparse_count = 0;
    for (std::size_t period = kFirstSetPeriod; period <= kLastSetPeriod; period *= 2) {
        if (!period_counts(q, plane, period)) continue;
        if (period_is_dense(q, period))
            dense[dense_count++] = period;
        else
            sparse[sparse_count++] = period;
    }
    const PaddingAllowance allow = padding_allowance(q, plane);
    const std::size_t top = sparse_count ? sparse[sparse_count - 1] : dense[dense_count - 1];
    // Positions of the second buffer that differ modulo the longest period.
    const std::size_t shifts = std::min(allow.shift, top - kLine) / kLine + 1;

    // First the dense periods, shortest first: their crowding depends on the
    // padding and the shift modulo the longest of them only. Every layout
    // keeps to the least crowding found there: with a padding of r lines
    // modulo the period, the shifts residue_shifts[floor_from[r] ...
    // floor_from[r + 1]) modulo the period reach it.
    const std::size_t residues = dense[dense_count - 1] / kLine;
    std::vector<std::uint16_t> residue_shifts;
    std::array<std::size_t, kMaxResidues + 1> floor_from{};
    {
        StrideCosts costs(q, shift, dense, dense_count);
        const std::size_t pads = std::min(allow.pad / kLine + 1, residues);
        const std::size_t sh_count = std::min(shifts, residues);
        std::uint64_t least = static_cast<std::uint64_t>(-1);
        std::vector<std::uint64_t> key(residues * residues, static_cast<std::uint64_t>(-1));
        for (std::size_t pad = 0; pad < pads; ++pad) {
            const std::size_t stride = plane + pad * kLine;
            std::uint64_t same[kPeriods];
            for (int p = 0; p < dense_count; ++p) same[p] = costs.same_kind(stride, p, p + 1);
            costs.fill(stride);
            for (std::size_t sh = 0; sh < sh_count; ++sh) {
                std::uint64_t k = 0;  // the costs as digits, shortest period first
                for (int p = 0; p < dense_count; ++p)
                    k = (k << 32) +
                        std::min<std::uint64_t>(same[p] + costs.cross_at(p, q * stride + sh * kLine), 0xffffffffu);
                key[pad * residues + sh] = k;
                least = std::min(least, k);
            }
        }
        for (std::size_t r = 0; r < residues; ++r) {
            floor_from[r] = residue_shifts.size();
            for (std::size_t sh = 0; sh < residues; ++sh)
                if (key[r * residues + sh] == least) residue_shifts.push_back(static_cast<std::uint16_t>(sh));
        }
        floor_from[residues] = residue_shifts.size();
    }

    // Then the sparse periods, over the layouts allowed: paddings in
    // increasing order, each with every shift of the second buffer up to the
    // longest period. The least crowding summed over these periods wins, then
    // the least memory added (2 q pad + shift lines). The search ends when
    // nothing crowds and more padding would only add memory, or after
    // kMaxScans candidate paddings or kMaxTries paddings measured (a grid
    // whose streams cannot be spread at every period takes the best of
    // those).
    StrideCosts costs(q, shift, sparse, sparse_count);
    std::uint64_t best_cost = static_cast<std::uint64_t>(-1);
    std::size_t best_extra = static_cast<std::size_t>(-1);
    const std::size_t pads = allow.pad / kLine + 1;
    int scans = 0;
    int tries = 0;
    for (std::size_t pad = 0; pad < pads && scans < kMaxScans && tries < kMaxTries; ++pad) {
        const std::size_t extra_pad = 2 * q * pad;
        if (best_cost == 0 && extra_pad >= best_extra) break;
        const std::uint16_t* on_floor = residue_shifts.data() + floor_from[pad % residues];
        const std::size_t n_on_floor = floor_from[pad % residues + 1] - floor_from[pad % residues];
        if (n_on_floor == 0) continue;
        ++tries;
        const std::size_t stride = plane + pad * kLine;
        const std::uint64_t same = costs.same_kind(stride, 0, sparse_count);
        if (same > best_cost) continue;
        ++scans;
        costs.fill(stride);
        const std::size_t first = num::checked_product({static_cast<std::uint64_t>(q), stride}, "LBM grid size");
        for (std::size_t from = 0; from < shifts; from += residues) {
            for (std::size_t k = 0; k < n_on_floor && from + on_floor[k] < shifts; ++k) {
                const std::size_t sh = from + on_floor[k];
                const std::size_t extra = extra_pad + sh;
                if (best_cost == 0 && extra >= best_extra) break;
                const std::uint64_t cost = same + costs.cross(first + sh * kLine);
                if (cost < best_cost || (cost == best_cost && extra < best_extra)) {
                    best_cost = cost;
                    best_extra = extra;
                    best.stride = stride;
                    best.second = first + sh * kLine;
                }
            }
        }
    }
    return best;
}

}  // namespace quorvindel::lbm
