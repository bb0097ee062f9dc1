/*
 * Decides where reeds, pads and fish go, as plain records without touching the scene. spots scans
 * the whole land in a jittered grid and chooses by water depth, while pool_spots dresses the pond
 * behind each base, using bank_distance to find its edge. Positions and seeds follow from the
 * land, the bases and the view alone, so equal inputs give equal records in the same order.
 */
#include "client/battle/ponds/spots.h"

#include <array>
#include <cmath>

#include "client/battle/water/water.h"
#include "core/num.h"

namespace client::battle::ponds {

namespace {

using water::land_noise;

constexpr float cell_m = 1.4f;
constexpr float two_pi = 6.2831855f;

float ground(const land::Land& land, float x, float z) { return land.height_at(x, z); }

PondSpot record(Piece kind, float x, float y, float z, std::uint32_t seed) {
    return {static_cast<std::uint32_t>(kind), x, y, z, seed};
}

}  // namespace

std::vector<PondSpot> spots(const land::Land& land) {
    std::vector<PondSpot> out;
    // Fewer than two samples a side span no area; this also keeps side - 1 from going below zero.
    if (land.side < 2) return out;
    const float extent = static_cast<float>(land.side - 1) * land::Land::cell;
    const auto n = core::num::sat_cast<std::uint32_t>(extent / cell_m);
    for (std::uint32_t j = 0; j < n; ++j) {
        for (std::uint32_t k = 0; k < n; ++k) {
            // Also the seed of the piece's mesh and motion, so changing the factors reshapes the
            // dressing: row 2, column 3 gives 1954 + 393 = 2347.
            const std::uint32_t s = 977 * j + 131 * k;
            const float x = (static_cast<float>(k) + 0.5f) * cell_m + land.origin_x;
            const float z = (static_cast<float>(j) + 0.5f) * cell_m + land.origin_z;
            // Both jitters come from the cell's centre, not from each other.
            const float xj = x + 1.12f * (land_noise(0.73f * x + 1.11f, 0.73f * z + 1.11f, 3) - 0.5f);
            // For noise between 0 and 1 the shift is at most 0.56 m, less than the 0.7 m half
            // cell, so a spot stays in its own cell.
            const float zj = z + 1.12f * (land_noise(0.73f * x + 1.48f, 0.73f * z + 1.48f, 4) - 0.5f);
            const float g = ground(land, xj, zj);
            const float depth = water_m - g;
            // One draw decides all three cases, so their order matters. At 0.15 m of depth, c =
            // 0.2 gives a pad and c = 0.31 reeds. A pad takes any c below 0.3 up to 0.7 m, so fish
            // begin at that depth.
            const float c = land_noise(0.73f * xj + 1.85f, 0.73f * zj + 1.85f, 5);
            if (depth >= 0.1f && depth < 0.7f && c < 0.3f)
                out.push_back(record(Piece::pad, xj, water_m, zj, s));
            else if (depth >= -0.15f && depth < 0.2f && c < 0.32f)
                out.push_back(record(Piece::reeds, xj, std::fmax(g, reed_floor_m), zj, s));
            else if (depth > 0.55f && c < 0.05f)
                out.push_back(record(Piece::fish, xj, fish_depth_m, zj, s));
        }
    }
    return out;
}

// Walks outward from 3.5 m in steps of 0.25 m until the ground rises above -0.5. (c, s) and (ux,
// uz) must be unit vectors for the distances to be in metres.
float bank_distance(const land::Land& land, float px, float pz, float ux, float uz, float c, float s) {
    float rho = 3.5f;
    for (int step = 0;; ++step) {
        const float ox = rho * c, oz = rho * s;
        const float along = ox * ux + oz * uz;
        const float across = ox * uz - oz * ux;
        const float a = along / 1.45f;
        if (ground(land, px + ox, pz + oz) > -0.5f && std::sqrt(across * across + a * a) > 1.75f) return rho;
        // Ends the walk at 3.5 + 24 * 0.25 = 9.5 m even when no bank was met.
        if (step == 24) return rho;
        rho += 0.25f;
    }
}

std::vector<PondSpot> pool_spots(const config::Game& game, const view::ViewRotation& view, const land::Land& land) {
    if (!game.world) return {};
    return pool_spots(game.world->map().bases, view, land);
}

std::vector<PondSpot> pool_spots(std::span<const sim::map::Base> bases, const view::ViewRotation& view,
                                 const land::Land& land) {
    std::vector<PondSpot> out;
    for (std::size_t bi = 0; bi < bases.size(); ++bi) {
        const auto& base = bases[bi];
        const auto b = static_cast<std::uint32_t>(bi);
        const float fb = static_cast<float>(b);
        // Where the land model digs the pond: 11 m behind the wonder.
        const sim::Vec2 a = base.wonder, d{base.gate.x - a.x, base.gate.y - a.y};
        const float dl = std::sqrt(d.x * d.x + d.y * d.y);
        // With the wonder at (0, 0) and the gate at (0, 20) this is (0, -11). If both coincide
        // there is no direction, and the wonder's own place is used.
        const sim::Vec2 p = dl > 0 ? sim::Vec2{a.x - 11.0f * d.x / dl, a.y - 11.0f * d.y / dl} : a;
        const engine::Vec3 pw = view.to_world(p);
        const float px = pw.x, pz = pw.z;
        // The long axis: across the wonder-gate line, turned into the view.
        const engine::Vec3 tip = view.to_world({p.x - d.y, p.y + d.x});
        // Subtracting two mapped points leaves only the direction, whatever offset the view adds.
        float ux = tip.x - px, uz = tip.z - pz;
        const float ul = std::sqrt(ux * ux + uz * uz);
        // A zero or non-finite length would spoil the axis, so x stands in.
        if (ul > 0 && std::isfinite(ul)) ux /= ul, uz /= ul;
        else ux = 1, uz = 0;
        auto bank = [&](float theta) { return bank_distance(land, px, pz, ux, uz, std::cos(theta), std::sin(theta)); };

        for (std::uint32_t i = 0; i < 9; ++i) {
            const float fi = static_cast<float>(i);
            // One clump per ninth of the circle, shifted by up to 0.6 of a sector, so neighbours
            // stay at least 16 degrees apart for noise between 0 and 1.
            const float theta = two_pi * (0.6f * land_noise(3.1f * fb, 0.7f * fi, 1009 * b + i) + fi) / 9.0f;
            const float r = 0.98f * bank(theta);
            const float x = px + r * std::cos(theta), z = pz + r * std::sin(theta);
            // Within a base, reeds use seeds from 100, pads from 400 and fish from 600; the stride
            // of 1009 keeps bases apart.
            out.push_back(record(Piece::reeds, x, std::fmax(ground(land, x, z), reed_floor_m), z, 1009 * b + i + 100));
        }
        std::vector<std::array<float, 2>> pads;
        // At most 28 tries for 7 pads, so a crowded pond may end up with fewer.
        for (std::uint32_t m = 0; m < 28 && pads.size() < 7; ++m) {
            const float theta = two_pi * land_noise(3.1f * fb, 0.7f * static_cast<float>(m + 200), 1009 * b + m + 200);
            const float f = 0.15f + 0.6f * land_noise(3.1f * fb, 0.7f * static_cast<float>(m + 300), 1009 * b + m + 300);
            const float r = f * 0.98f * bank(theta);
            const float x = px + r * std::cos(theta), z = pz + r * std::sin(theta);
            bool crowded = false;
            // Measured between centres and only against this pond's pads.
            for (const auto& q : pads) crowded = crowded || std::hypot(q[0] - x, q[1] - z) < 0.85f;
            if (crowded) continue;
            pads.push_back({x, z});
            out.push_back(record(Piece::pad, x, water_m, z, 1009 * b + 400 + m));
        }
        for (std::uint32_t q = 0; q < 2; ++q) {
            const float theta = two_pi * land_noise(3.1f * fb, 0.7f * static_cast<float>(500 + q), 1009 * b + 500 + q);
            // Only the centre of the circle: with a swim radius of up to 1.7 m the fish stays
            // within 2.3 m of the pond's middle, inside the 3.5 m where the bank search starts.
            out.push_back(record(Piece::fish, px + 0.6f * std::cos(theta), fish_depth_m, pz + 0.6f * std::sin(theta),
                                 1009 * b + 600 + q));
        }
    }
    return out;
}

}  // namespace client::battle::ponds
