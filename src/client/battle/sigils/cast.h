// Cast sigils: wherever a power lands, by a hero or by a unit, its sigil
// blooms on the ground in the caster's colour blended with the power's
// look, grows and fades over 1.1 s, and lingers faintly while a reveal or
// a burn lasts. A power aimed at an enemy unit also strikes a bolt into
// the target point with a flash of light where it lands.
#pragma once

#include <functional>
#include <optional>

#include "client/battle/bolts/bolts.h"
#include "client/battle/land/land.h"
#include "client/battle/particles/flare.h"
#include "client/battle/scene/scene.h"
#include "client/battle/sigils/sigils.h"
#include "client/config/game.h"
#include "client/net/match_info.h"
#include "client/net/resources.h"
#include "client/view/rotation.h"
#include "engine/engine.h"
#include "sim/ids.h"

namespace client::battle::sigils {

// The renderer, whichever headers came before.
namespace render = ::render;

struct Bloom {
    float born = 0;    // game clock seconds at the cast
    float linger = 0;  // seconds the power's lasting effect holds, 0 for none
    bool operator==(const Bloom&) const = default;
};

inline constexpr float bloom_s = 1.1f;
inline constexpr float fade_out_s = 0.6f;
inline constexpr float faint = 0.22f;
inline constexpr std::array<float, 4> strike_flash{3.0f, 3.6f, 6.0f, 1.0f};
inline constexpr std::uint32_t cast_tag = 0x99800BFFu;  // share 1, coloured, fade 0, grow 0.6

// A stand-in for the lightning strike of a cast: from, to (world), the
// target unit, the game clock and the bolt's brightness. Without it a cast
// strikes a bolt of the bolts module.
struct Striker {
    std::function<void(engine::Vec3, engine::Vec3, sim::ids::UnitId, float, float)> strike;
};

// A cast sigil's (fade, grow) t seconds after the cast, or nullopt once
// it is done.
std::optional<std::pair<float, float>> bloom_at(float t, float linger);

// The caster colour blended with the power's look, linear.
render::Color cast_colour(const data::model::GameData& data, const std::string& power,
                          const sim::ids::Owner& caster, std::uint8_t local_seat);

// The longest reveal or burn of the power, 0 when it has neither.
float linger_of(const data::model::GameData& data, const std::string& power);

void bloom(engine::Commands commands, engine::MessageReader<net::GameEvent> arrived, engine::Res<config::Game> game,
           engine::Res<net::MatchInfo> info, engine::Res<view::ViewRotation> rotation,
           engine::OptRes<land::Land> land, engine::Res<engine::Time> time, engine::Res<scene::Scene> scene,
           engine::ResMut<Sigils> sigils, engine::ResMut<engine::Assets<render::Mesh>> meshes,
           engine::ResMut<engine::Assets<SigilMaterial>> materials, engine::OptRes<Striker> striker,
           engine::OptRes<bolts::BoltLook> bolt_look, engine::MessageWriter<particles::Flare> flares);

void fade(engine::Commands commands, engine::Res<engine::Time> time,
          engine::Query<engine::Entity, const Bloom, const SigilInstance, const render::Mesh3d> blooms,
          engine::ResMut<engine::Assets<render::Mesh>> meshes,
          engine::ResMut<engine::Assets<SigilMaterial>> materials);

}  // namespace client::battle::sigils
