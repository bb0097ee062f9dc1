// The mist's life: four forest banks that rise over a wooded site, hold for
// 90 to 200 s, fall, rest and rise again elsewhere; water and pool mists
// that breathe with a 23 s period and never vanish. The bank cycle runs on
// each client's own clock and draws from the mist's generator (sites.h).
// Densities reach the puffs only when they move past a threshold, and
// spawners are switched only on change, so an idle mist writes nothing.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "client/battle/fogbanks/effects.h"
#include "client/battle/fogbanks/sites.h"
#include "engine/engine.h"

namespace client::battle::fogbanks {

enum class Phase : std::uint8_t { Rest, Rise, Hold, Fall };
std::string_view name(Phase p);

// A forest bank: the site it occupies (none while resting), when its phase
// began and how long it lasts (clock seconds), its strength, the strength
// last handed to its puffs (-1 before the first) and its phase.
struct Bank {
    std::optional<std::size_t> spot;
    float since = 0;
    float span = 0;
    float density = 0;
    float fed = -1;
    Phase phase = Phase::Rest;
    friend bool operator==(const Bank&, const Bank&) = default;
};

// A water or pool mist: its breathing's phase offset (radians) and the
// strength last handed to its puffs.
struct WaterMist {
    float offset = 0;
    float fed = -1;
    friend bool operator==(const WaterMist&, const WaterMist&) = default;
};

// What one hand-over writes.
struct Feed {
    float density = 0;
    bool set_radius = false;
    float radius = 0;
};

// A bank as spawned: resting from time 0 for 8 to 40 s (one draw).
Bank resting(std::uint64_t& seed);

// One frame of one bank at clock `now`: its density, the end of its phase
// (drawing the next span, and on rising a free site and a radius; `used`
// holds the sites taken and gains the new one; `at` becomes the site), and
// the hand-over it owes, if any.
std::optional<Feed> turn(Bank& bank, std::vector<std::size_t>& used, std::span<const engine::Vec3> forest,
                         std::uint64_t& seed, float now, engine::Vec3& at);

// A breathing mist's strength at clock `now`: 0.3 to 1.0.
float breath(float offset, float now);

using Puffs = engine::Query<const Puff, rp::EffectProperties, rp::SpawnerState>;

// Hands a density to the puffs among `children` (others, and the gone, are
// skipped): tint = colour with its alpha times the density, the radius when
// asked, and the spawner on while the density is above 0.001.
void feed(std::span<const engine::Entity> children, Puffs& puffs, const Feed& f);

// The systems.
void cycle(engine::Res<engine::Time> time, engine::ResMut<FogSites> sites,
           engine::Query<Bank, engine::Transform, engine::Opt<const engine::Children>> banks, Puffs puffs);
void breathe(engine::Res<engine::Time> time, engine::Query<WaterMist, engine::Opt<const engine::Children>> mists,
             Puffs puffs);

}  // namespace client::battle::fogbanks
