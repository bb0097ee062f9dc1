/*
 * Turns the spot records into entities for one match. Land and pool records go into one list, and
 * each record's kind picks its mesh and whether it gets a Swim, a Drift or neither, which decides
 * the motion system that moves it. All random parameters come from the record's seed, so the same
 * records give the same dressing.
 */
#include "client/battle/ponds/ponds.h"

#include <array>
#include <cmath>

#include "client/battle/water/water.h"
#include "client/states/app_state.h"
#include "engine/state.h"
#include "render/components.h"

namespace client::battle::ponds {

namespace {

using water::land_noise;

constexpr float two_pi = 6.2831855f;

engine::DespawnOnExit<states::AppState> on_exit() { return {states::AppState::InGame}; }

// k picks an independent draw: 1 colour, 2 radius, 3 speed, 4 direction, 5 phase. A new property
// needs an unused k.
float fish_noise(const PondSpot& s, std::uint32_t k) {
    return land_noise(0.21f * static_cast<float>(s.seed), static_cast<float>(k), s.seed + k);
}

}  // namespace

Swim swim_of(const PondSpot& s) {
    float speed = 0.35f + 0.5f * fish_noise(s, 3);
    if (fish_noise(s, 4) >= 0.5f) speed = -speed;
    return {s.x, s.y, s.z, 0.5f + 1.2f * fish_noise(s, 2), speed, two_pi * fish_noise(s, 5)};
}

Drift drift_of(const PondSpot& s) {
    const float o = static_cast<float>(s.seed);
    // The 0.012 m lift exceeds the 0.008 m bob of drift_at, so a pad's origin stays at least 0.004
    // m above the record's height.
    return {s.x, s.y + 0.012f, s.z, two_pi * land_noise(0.7f * o, 0.7f * o, s.seed + 1),
            two_pi * land_noise(0.9f * o, 0.9f * o, s.seed + 2)};
}

std::size_t spawn(engine::Commands& commands, const scenery::Stores& stores, const config::Game& game,
                  const view::ViewRotation& view, const land::Land& land) {
    std::vector<PondSpot> records = spots(land);
    for (const PondSpot& s : pool_spots(game, view, land)) records.push_back(s);
    if (!stores.meshes || !stores.materials) return records.size();
    auto& meshes = *stores.meshes;
    const auto look = stores.materials->add(material());
    std::array<engine::Handle<::render::Mesh>, 3> fishes;
    // Fish differ only in colour and share three meshes; reeds and pads are shaped by their seed
    // and get a mesh per record.
    for (std::size_t i = 0; i < fishes.size(); ++i) fishes[i] = meshes.add(fish(fish_palette()[i]));
    const ::render::MeshMaterial<::render::StandardMaterial> shared{look};
    for (const PondSpot& s : records) {
        switch (static_cast<Piece>(s.kind)) {
            case Piece::fish: {
                // The remainder keeps the index valid: a noise of 0.5 gives 1, and a noise of
                // exactly 1 gives 3, which wraps to 0.
                const auto which = static_cast<std::size_t>(std::floor(3 * fish_noise(s, 1))) % 3;
                commands.spawn(::render::Mesh3d{fishes[which]}, shared, swim_of(s),
                               engine::Transform::from_translation({s.x, s.y, s.z}), engine::Visibility::inherited,
                               ::render::NotShadowCaster{}, on_exit());
                break;
            }
            case Piece::reeds:
                // Reeds carry no motion component, so this transform stays as set.
                commands.spawn(::render::Mesh3d{meshes.add(clump(s.seed))}, shared,
                               engine::Transform::from_translation({s.x, s.y, s.z}), engine::Visibility::inherited,
                               on_exit());
                break;
            case Piece::pad: {
                const Drift d = drift_of(s);
                commands.spawn(::render::Mesh3d{meshes.add(pad(s.seed))}, shared, d,
                               engine::Transform{{d.x, d.y, d.z}, engine::Quat::from_axis_angle({0, 1, 0}, d.yaw), {1, 1, 1}},
                               engine::Visibility::inherited, ::render::NotShadowCaster{}, on_exit());
                break;
            }
        }
    }
    return records.size();
}

}  // namespace client::battle::ponds
