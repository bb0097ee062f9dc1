// Rims of rocks and plants along the edge of a hub or island disc, with
// ivy hanging over it, rocks hanging below it and four rocks floating
// beside it that bob while the island is in view. Everything follows the
// seed of the disc the rim borders, so every client builds the same rims.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "client/art/art.h"
#include "client/battle/camera/camera.h"
#include "client/island/ground/model.h"
#include "client/island/props/put.h"
#include "engine/engine.h"

namespace client::island::rims {

// A floating rock: the point it bobs around and its phase (rad, [0, 2π)).
struct Floater {
    std::array<float, 3> home{};
    float phase = 0;
    bool operator==(const Floater&) const = default;
};

struct Rim {
    std::vector<props::Piece> pieces;  // per position: main piece, ivy, hanging rock
    std::vector<std::pair<props::Piece, Floater>> floaters;
};

// The rim's value of a hash and a salt, in [0, 1).
float value(std::uint32_t h, std::uint32_t salt);

// The rim around `centre` with the bordered disc's radius and seed; no
// pieces within about ±21.6° of an opening (a horizontal unit vector).
Rim plan(engine::Vec3 centre, float radius, std::uint32_t seed, const std::vector<engine::Vec3>& openings,
         const std::vector<ground::Disc>& discs, bool undead);
// Spawns the planned rim (asset-pack props; the floaters with Floater).
void ring(engine::Commands& commands, engine::Vec3 centre, float radius, std::uint32_t seed,
          const std::vector<engine::Vec3>& openings, const std::vector<ground::Disc>& discs, bool undead);

// A floater's translation at real time t (s).
engine::Vec3 bobbed(const Floater& f, double t);
// While a battle camera shows the island: every floater at its place for
// the real clock's time (translation only).
void bob(engine::Res<engine::Time> time, engine::Query<const battle::camera::RtsCamera> cameras,
         engine::Query<const Floater, engine::Transform> floaters);

}  // namespace client::island::rims
