// The top bar: a crest plate across the top of the battle HUD holding the
// left wing (gold, housing, hero status), the experience bar and the right
// wing (the shops and the clock), with the crown gem hanging from its
// middle. `build` spawns it on entering the match; `refresh` eases its
// gauges toward what `bar_state` says and writes its texts each frame.
//
//   app.add_systems(engine::OnEnter(AppState::InGame), ENGINE_SYSTEM(topbar::build));
//   app.add_systems(engine::Update, ENGINE_SYSTEM(topbar::refresh).run_if(in_game()));
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "client/battle/scene/scene.h"
#include "client/config/game.h"
#include "client/hud/crown/crown.h"
#include "client/hud/crown/layout.h"
#include "client/hud/frame/frames.h"
#include "client/hud/gauge/gauge.h"
#include "client/hud/hud.h"
#include "client/hud/icon/icons.h"
#include "client/hud/tooltip/tooltip.h"
#include "client/hud/topbar/state.h"
#include "client/net/match_info.h"
#include "client/net/resources.h"
#include "client/screens/fonts.h"
#include "engine/engine.h"
#include "ui/node.h"
#include "ui/text/text.h"

namespace client::hud::topbar {

// The top bar's animation state, kept between frames; zero at every build,
// so the first level seen in a match never flashes.
struct Gauge {
    float fill = 0;       // the fill shown, easing toward the bar state's
    float glow = 0;       // the bar's intensity
    float flash = 0;      // after a level-up, decaying to 0
    std::uint32_t level = 0;  // the level seen last frame; 0 before any
    float pulse = 0;      // rises while a level-up is ready
    float labels = 0;     // fade of the two labels beside the gem
    float bar_hover = 0;
    float gem_hover = 0;
    bool amber = false;   // the bar's amber hold look
    bool operator==(const Gauge&) const = default;
};

// Marks the experience bar node and the crest plate node.
struct XpChannel {};
struct CrestPlate {};

// What the refresh reads, gathered from its resources.
struct Sources {
    const battle::scene::Scene& scene;
    const config::Game& game;
    std::uint8_t local_seat = 0;
    float dt = 0;       // the frame's seconds
    double elapsed = 0;  // the clock's seconds
    bool xp_numbers = false;
    const crown::CrestLayout& layout;
};

// The stores of the top bar's materials (any may be missing).
struct TopMaterials {
    engine::Assets<gauge::GemMaterial>* gems = nullptr;
    engine::Assets<gauge::XpBarMaterial>* bars = nullptr;
    engine::Assets<gauge::HaloMaterial>* halos = nullptr;
    engine::Assets<icon::IconMaterial>* icons = nullptr;
    engine::Assets<gauge::CrestMaterial>* crests = nullptr;
};

// The two labels beside the gem this frame: the hold's words upper-cased,
// or the rate and the experience when the profile asks for numbers.
using Labels = std::optional<std::pair<std::string, std::string>>;

// Steps 2 to 8 of a frame: the level-change flash, the eased fill, the
// amber look, the glow, the pulse and the labels' fade; returns the labels.
Labels step(Gauge& gauge, const BarState& bar, const Sources& in);

// The tooltip the bar and the gem share.
tooltip::Tip tip_of(const BarState& bar, std::uint32_t level);

// What the avatar chip says of the hero avatar.
std::string avatar_text(const config::Game& game, const sim::state::AvatarState& avatar);

// Spawns the bar (removed on leaving the match) and zeroes the gauge.
void build(engine::Commands commands, engine::OptResMut<icon::Icons> icons, engine::OptRes<frame::Frames> frames,
           engine::OptRes<screens::Fonts> fonts, engine::OptResMut<engine::Assets<gauge::GemMaterial>> gems,
           engine::OptResMut<engine::Assets<gauge::XpBarMaterial>> bars,
           engine::OptResMut<engine::Assets<gauge::HaloMaterial>> halos,
           engine::OptResMut<engine::Assets<icon::IconMaterial>> icon_materials,
           engine::OptResMut<engine::Assets<gauge::CrestMaterial>> crests, engine::ResMut<Gauge> gauge,
           engine::Res<crown::CrestLayout> layout);

void refresh(engine::Res<battle::scene::Scene> scene, engine::Res<config::Game> game,
             engine::OptRes<net::MatchInfo> info, engine::Res<engine::Time> time,
             engine::OptRes<net::ProfileStore> store, engine::Res<crown::CrestLayout> layout,
             engine::ResMut<Gauge> gauge,
             engine::Query<const HudText, ui::text::Text, ui::text::TextColor, engine::Opt<ui::text::TextShadow>> texts,
             engine::Query<const gauge::XpBarNode, engine::Opt<const ui::Interaction>, engine::Opt<const ui::ComputedNode>,
                           tooltip::Tip, engine::With<XpChannel>>
                 bars,
             engine::Query<const gauge::GemNode, engine::Opt<const ui::Interaction>, tooltip::Tip,
                           engine::With<crown::Medallion>>
                 gems,
             engine::Query<const gauge::HaloNode, ui::UiTransform, engine::Visibility, engine::With<crown::LevelUpHalo>>
                 halos,
             engine::Query<const gauge::CrestNode, engine::With<CrestPlate>> crests,
             engine::OptResMut<engine::Assets<gauge::GemMaterial>> gem_store,
             engine::OptResMut<engine::Assets<gauge::XpBarMaterial>> bar_store,
             engine::OptResMut<engine::Assets<gauge::HaloMaterial>> halo_store,
             engine::OptResMut<engine::Assets<gauge::CrestMaterial>> crest_store);

}  // namespace client::hud::topbar
