#include "sim/formation.h"

#include <algorithm>
#include <cmath>
#include <compare>
#include <cstddef>

#include "core/num.h"

namespace sim::formation {

namespace {

// v / |v|, or `fallback` when that is no finite direction.
Vec2 direction_or(Vec2 v, Vec2 fallback) {
    const float len = std::sqrt(v.x * v.x + v.y * v.y);
    if (!(len > 0.0f) || !std::isfinite(len)) return fallback;
    const Vec2 d{v.x / len, v.y / len};
    if (!std::isfinite(d.x) || !std::isfinite(d.y)) return fallback;
    return d;
}

std::vector<Member> by_rank(std::span<const Member> members) {
    std::vector<Member> sorted(members.begin(), members.end());
    std::stable_sort(sorted.begin(), sorted.end(), [](const Member& a, const Member& b) {
        if (a.rank != b.rank) return a.rank < b.rank;
        return a.id < b.id;
    });
    return sorted;
}

// The smallest g with g * g >= n. The float square root decides it;
// the correction only matters past 2^24 members, where the float of n can
// round below n and would leave members without a position.
std::size_t box_side(std::size_t n) {
    std::size_t g = core::num::sat_cast<std::size_t>(std::ceil(std::sqrt(static_cast<float>(n))));
    while (g * g < n) ++g;
    return g;
}

std::vector<Cell> box_cells(const std::vector<Member>& sorted, float s) {
    const std::size_t n = sorted.size();
    const std::size_t g = box_side(n);
    const float half = (static_cast<float>(g) - 1.0f) / 2.0f;
    std::vector<Vec2> positions;
    positions.reserve(g * g);
    for (std::size_t j = 0; j < g; ++j) {
        for (std::size_t i = 0; i < g; ++i) {
            positions.push_back({(static_cast<float>(i) - half) * s, (static_cast<float>(j) - half) * s});
        }
    }
    // Outside first, so the lowest ranks form the shell; equal distances
    // back to front, then left to right.
    std::stable_sort(positions.begin(), positions.end(), [](Vec2 a, Vec2 b) {
        const float la = a.x * a.x + a.y * a.y;
        const float lb = b.x * b.x + b.y * b.y;
        if (const auto c = core::num::total_cmp(la, lb); c != 0) return c > 0;
        if (const auto c = core::num::total_cmp(a.y, b.y); c != 0) return c < 0;
        return core::num::total_cmp(a.x, b.x) < 0;
    });
    std::vector<Cell> out;
    out.reserve(n);
    for (std::size_t k = 0; k < n; ++k) out.push_back({sorted[k].id, positions[k]});
    return out;
}

std::vector<Cell> row_cells(const std::vector<Member>& sorted, float s) {
    const std::size_t n = sorted.size();
    const float wide = std::ceil(std::sqrt(2.5f * static_cast<float>(n)));
    const std::size_t columns = std::min(n, std::max(core::num::sat_cast<std::size_t>(wide), std::size_t{4}));

    // Rows as [begin, end) ranges of the sorted members; a new rank always
    // opens a new row.
    struct Row {
        std::size_t begin = 0;
        std::size_t end = 0;
    };
    std::vector<Row> rows;
    for (std::size_t i = 0; i < n; ++i) {
        const bool new_rank = i == 0 || sorted[i].rank != sorted[i - 1].rank;
        if (new_rank || rows.back().end - rows.back().begin == columns) rows.push_back({i, i});
        rows.back().end = i + 1;
    }

    const float back = (static_cast<float>(rows.size()) - 1.0f) / 2.0f;
    std::vector<Cell> out;
    out.reserve(n);
    for (std::size_t a = 0; a < rows.size(); ++a) {
        const std::size_t k = rows[a].end - rows[a].begin;
        const float across = (static_cast<float>(k) - 1.0f) / 2.0f;
        const float y = (back - static_cast<float>(a)) * s;
        for (std::size_t f = 0; f < k; ++f) {
            out.push_back({sorted[rows[a].begin + f].id, {(static_cast<float>(f) - across) * s, y}});
        }
    }
    return out;
}

}  // namespace

float spacing(Formation formation, std::span<const Member> members) {
    float r_max = 0.0f;
    for (const Member& m : members) r_max = core::num::fmax(r_max, m.radius);
    float s = 2.0f * r_max + 0.5f;
    if (formation == Formation::Spread) s = s * 2.0f;
    return s;
}

std::vector<Cell> cells(Formation formation, std::span<const Member> members) {
    if (members.empty()) return {};
    const std::vector<Member> sorted = by_rank(members);
    const float s = spacing(formation, members);
    if (formation == Formation::Box) return box_cells(sorted, s);
    return row_cells(sorted, s);
}

std::vector<Cell> slots(Formation formation, std::span<const Member> members, Vec2 centre, Vec2 facing) {
    const Vec2 d = direction_or(facing, {0.0f, 1.0f});
    const Vec2 right{d.y, -d.x};
    std::vector<Cell> out = cells(formation, members);
    for (Cell& c : out) c.offset = centre + right * c.offset.x + d * c.offset.y;
    return out;
}

}  // namespace sim::formation
