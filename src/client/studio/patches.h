// The studio's scene patches: each frame, after the scene was rebuilt from
// the frozen timeline and before anything draws from it, the staging
// resources are written into the scene's copies of the frame (wrecked
// structures, conquered seats, menders, a crown, tower shots, trait marks,
// units in the woods, the hero level). A patch that changes the scene asks
// for a fresh copy of the frame at the next refresh, so that patches never
// pile up on a scene that the frozen timeline would otherwise keep.
//
//   client::studio::patch_zaps(scene, zapping, seat);   // the pure step
//   app.add_systems(Update, group(ENGINE_SYSTEM(show_wrecks), ...).chain());
#pragma once

#include <cstdint>

#include "client/battle/scene/scene.h"
#include "client/net/match_info.h"
#include "client/studio/staging.h"
#include "engine/engine.h"

namespace client::studio {

using battle::scene::Scene;

// The pure steps, with the player's seat where they need it.
void patch_wrecks(Scene& scene, const Wrecks& wrecks);
void patch_conquest(Scene& scene, const Conquered& conquered);
void patch_menders(Scene& scene, const Mending& mending);
void patch_crowns(Scene& scene, const Crowned& crowned, std::uint8_t seat);
void patch_zaps(Scene& scene, Zapping& zapping, std::uint8_t seat);
void patch_traits(Scene& scene, const Traits& traits, std::uint8_t seat);
void patch_woods(Scene& scene, const Woods& woods, std::uint8_t seat);
void patch_reach(Scene& scene, const Reach& reach, std::uint8_t seat);

// Makes the next refresh copy the frame again, whatever this frame made of
// the copy (a frozen timeline would otherwise keep the patched copy).
void recopy(Scene& scene);

// Projectile numbers of the studio's shots start here, above the match's own.
inline constexpr std::uint32_t first_shot = 900000;
// A crown takes this many ticks from start to ready.
inline constexpr std::uint64_t crown_ticks = 400;
// Ticks between two volleys while the match plays.
inline constexpr std::uint64_t volley_every = 12;

// The systems, chained in this order by the plugin.
void show_wrecks(engine::ResMut<Scene> scene, engine::Res<Wrecks> wrecks);
void show_conquest(engine::ResMut<Scene> scene, engine::Res<Conquered> conquered);
void show_menders(engine::ResMut<Scene> scene, engine::Res<Mending> mending);
void show_crowns(engine::ResMut<Scene> scene, engine::Res<Crowned> crowned, engine::OptRes<net::MatchInfo> info);
void show_zaps(engine::ResMut<Scene> scene, engine::ResMut<Zapping> zapping, engine::OptRes<net::MatchInfo> info);
void show_traits(engine::ResMut<Scene> scene, engine::Res<Traits> traits, engine::OptRes<net::MatchInfo> info);
void show_woods(engine::ResMut<Scene> scene, engine::Res<Woods> woods, engine::OptRes<net::MatchInfo> info);
void show_reach(engine::ResMut<Scene> scene, engine::Res<Reach> reach, engine::OptRes<net::MatchInfo> info);

}  // namespace client::studio
