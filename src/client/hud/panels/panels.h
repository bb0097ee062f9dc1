// The small in-match HUD pieces that are not panels of their own: the
// formation and stance bar inside the selection panel, the pulsing banner
// under the top bar, the alert feed of recent match events, the holder the
// level-up chooser fills and the tooltip panel, all built once on entering
// the match. The debug overlay is in debug.h.
//
//   if (auto text = panels::describe_with(event, info, &game.world->data())) feed(*text);
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "client/battle/camera/camera.h"
#include "client/battle/scene/scene.h"
#include "client/battle/units/selection.h"
#include "client/config/game.h"
#include "client/hud/hud.h"
#include "client/net/match_info.h"
#include "client/net/resources.h"
#include "client/screens/fonts.h"
#include "client/theme/chisel/chisels.h"
#include "data/model/game_data.h"
#include "engine/engine.h"
#include "sim/event.h"
#include "ui/node.h"

namespace client::hud::panels {

// Recent alert lines, oldest first, stamped with the engine clock's seconds.
struct Alerts {
    struct Line {
        float time = 0;
        std::string text;
        bool operator==(const Line&) const = default;
    };
    std::vector<Line> lines;
    bool operator==(const Alerts&) const = default;
};

// The alert feed's holder node.
struct AlertFeed {};

inline constexpr float alert_life_s = 8.0f;
inline constexpr float alert_fade_s = 1.5f;
inline constexpr std::size_t alerts_shown = 6;

void build(engine::Commands commands, engine::Res<theme::chisel::Chisels> chisels,
           engine::OptRes<screens::Fonts> fonts);

// One toggle of the formation and stance bar.
struct ToggleSpec {
    HudButton button;
    std::string label;
    bool active = false;
};
engine::Entity toggle(engine::Commands& commands, const theme::chisel::Chisels& chisels, engine::Entity parent,
                      const ToggleSpec& spec);

// The formation and stance the bar shows: the first selected unit (by id)
// that is in the scene and has a formation; none while the one battle camera
// shows the island.
std::optional<protocol::frame::Posture> subject(const battle::scene::Scene& scene,
                                                const battle::units::Selection& selection, bool island);
std::string posture_signature(const std::optional<protocol::frame::Posture>& posture);

void posture(engine::Commands commands, engine::Res<battle::scene::Scene> scene,
             engine::Res<battle::units::Selection> selection,
             engine::Query<const battle::camera::RtsCamera> cameras, engine::Res<theme::chisel::Chisels> chisels,
             engine::Query<engine::Entity, const HudList, Signature, ui::Node> lists);

// The banner's alpha at a match time in seconds: between 0.55 and 1.
float banner_alpha(double seconds);

void banner(engine::Res<battle::scene::Scene> scene, engine::Res<config::Game> game,
            engine::Query<const HudText, ui::text::Text, ui::text::TextColor> texts);

// The alert line of an event as the local seat sees it, or none. The names
// of powers, crowns and bosses come from the game data when it is given.
std::optional<std::string> describe_with(const sim::event::Event& event, const net::MatchInfo& info,
                                         const data::model::GameData* game);
std::optional<std::string> describe(const sim::event::Event& event, const net::MatchInfo& info);

// A shown line: the newest first, at most six, with its opacity.
struct Shown {
    float opacity = 1;
    std::string text;
    bool operator==(const Shown&) const = default;
};
std::vector<Shown> shown(const Alerts& alerts, float now);
// Changes when a line comes or goes or an opacity crosses a tenth.
std::string feed_signature(const std::vector<Shown>& lines);

void alerts(engine::Commands commands, engine::ResMut<Alerts> alerts, engine::MessageReader<net::GameEvent> events,
            engine::Res<net::MatchInfo> info, engine::Res<config::Game> game, engine::Res<engine::Time> time,
            engine::Res<theme::chisel::Chisels> chisels,
            engine::Query<engine::Entity, Signature, engine::With<AlertFeed>> feeds);

}  // namespace client::hud::panels
