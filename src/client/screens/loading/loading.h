// The loading veil over the first moments of a match: a column per seat
// (a hero card, a progress bar and its percentage), a title, the subtitle
// and a tip. While it is up the client measures how far its own battle is
// ready, shows that share on its own bar, reports it to the game server and
// fills the other seats' bars from the server's reports; it lifts once the
// share is 100 % and the match plays. The percentages the server reports
// are any byte: a bar shows at most 100 %.
//
//   app.add_systems(engine::OnEnter(AppState::InGame), ENGINE_SYSTEM(screens::loading::show));
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "client/art/art.h"
#include "client/art/root.h"
#include "client/battle/dressing/dressed.h"
#include "client/battle/scenery/scenery.h"
#include "client/config/game.h"
#include "client/hud/frame/frames.h"
#include "client/island/plugin.h"
#include "client/kit/kit.h"
#include "client/look/look.h"
#include "client/net/game_link.h"
#include "client/net/match_info.h"
#include "client/net/net_plugin.h"
#include "client/screens/fonts.h"
#include "client/screens/loading/veil.h"
#include "client/screens/warm/warm.h"
#include "engine/engine.h"
#include "render/image.h"

namespace client::screens::loading {

struct LoadProgress {
    float started = 0;           // real-clock seconds when the veil went up
    float settled = 0;           // seconds every source has been settled without a break
    std::uint32_t quiet_frames = 0;  // frames in a row at 100 % and playing that compiled nothing
    float playing = 0;           // seconds at 100 % while the match plays
    std::uint8_t shown = 0;      // the local percentage; never falls
    bool reported = false;
    std::uint8_t last_reported = 0;
    bool operator==(const LoadProgress&) const = default;
};

// On a seat's bar fill and on its percentage text: the seat number.
struct SeatBar {
    std::uint8_t seat = 0;
};
struct SeatPercent {
    std::uint8_t seat = 0;
};

// Per-seat percentages that the bars show instead while it exists (the
// screenshot studio's); the veil never lifts under it.
struct LoadingPreview {
    std::vector<std::uint8_t> seats;
};

// What the sources say in one frame.
struct Readiness {
    std::size_t present = 0;        // unit-model and prop glTFs loaded
    std::size_t total = 0;          // unit-model and prop glTFs asked for
    std::size_t kit_requested = 0;  // asset-pack models asked for
    std::size_t kit_prepared = 0;   // of those, prepared
    bool land = false;              // the asset-pack land is built, or there is none to build
    bool settled = false;           // every source is done
};

// 5 + 20 for the land + 60 x the share + 14 when settled, whole, 0..99.
std::uint8_t raw_percent(const Readiness& r);

inline constexpr float settle_hold_s = 0.6f;
inline constexpr float cap_after_s = 75.0f;
inline constexpr std::uint32_t quiet_needed = 10;
inline constexpr float playing_enough_s = 3.0f;

// The share and its target for one frame at `now` (real seconds) after a
// frame of `dt`: `shown` rises to the target and never falls.
void advance(LoadProgress& p, const Readiness& r, float now_s, float dt_s);
// Whether this frame's `shown` is to be reported: the first value, a rise of
// at least 5 over the last report, and always the final 100.
bool report_due(const LoadProgress& p);
// The lift's counters for one frame; true when the veil is to lift now.
bool lift_due(LoadProgress& p, bool frames_to_play, bool compiling, bool preview, float dt_s);

// The percentage a seat's bar shows: the preview's byte, else the local
// share for the local seat, else the server's report clamped to 100.
std::uint8_t seat_percent(std::uint8_t seat, const net::MatchInfo& info, const LoadProgress& progress,
                          const LoadingPreview* preview);

// The line under a veil card's name: the hero's name, or "No hero" without
// a hero or for a key the data lacks.
std::string hero_line(const data::model::GameData* data, const std::optional<std::string>& hero);

// The veil's title: "RETURNING TO THE BATTLE" while rejoining, else
// "THE HEROES GATHER".
const char* title(const net::MatchInfo& info);

// One seat's column under the parent: its hero card, the bar and "0%".
void player_card(engine::Commands& commands, engine::Entity parent, const protocol::game::SeatInfo& seat,
                 std::uint8_t local_seat, const config::Game& game, const Fonts& fonts,
                 const hud::frame::Frames& frames, engine::Assets<::render::Image>& images);

// On entering InGame: LoadProgress afresh and the veil.
void show(engine::Commands commands, engine::Res<net::MatchInfo> info, engine::Res<config::Game> game,
          engine::Res<Fonts> fonts, engine::Res<hud::frame::Frames> frames,
          engine::ResMut<engine::Assets<::render::Image>> images, engine::Res<engine::Time> time);

// The glTFs already seen loaded or failed with everything they depend on,
// so that a frame asks the asset server only about the others.
struct SettledHandles {
    std::unordered_set<engine::AssetId> ids;
};

// What the sources say: counts the art library and the kit, and asks the
// asset server about the handles not yet settled. Without an asset server
// (a client without art) nothing can be loading.
Readiness readiness(const art::Art& art, const art::GltfStore& gltfs, const kit::Kit& kit, bool land,
                    const engine::AssetServer* server, const look::Look* look, bool island_done,
                    bool battlefield_done, std::size_t warm_stop, std::size_t compiling, SettledHandles& settled);

// Every frame in InGame while LoadProgress exists: the share, the report to
// the server and the lift.
void measure(engine::Commands commands, engine::Res<art::Art> art, engine::Res<art::GltfStore> gltfs,
             engine::Res<kit::Kit> kit, engine::Res<art::ArtRoot> root, engine::OptRes<battle::scenery::KitLand> land,
             engine::OptRes<engine::AssetServer> server, engine::OptRes<look::Look> look,
             engine::Res<island::props::IslandDressed> island, engine::Res<battle::dressing::Dressed> dressing,
             engine::Res<warm::Warmup> warmup, engine::Res<warm::Compiling> compiling, engine::Res<engine::Time> time,
             engine::Res<net::Timeline> timeline, engine::OptResMut<net::GameLink> link,
             engine::Query<engine::Entity, engine::With<LoadingVeil>> veils, engine::OptRes<LoadingPreview> preview,
             engine::ResMut<LoadProgress> progress, engine::Local<SettledHandles> settled);

// Every frame in InGame while LoadProgress exists: every bar's width and
// percentage text.
void bars(engine::Res<net::MatchInfo> info, engine::Res<LoadProgress> progress, engine::OptRes<LoadingPreview> preview,
          engine::Query<const SeatBar, ui::Node> fills, engine::Query<const SeatPercent, ui::text::Text> texts);

// The run condition of measure and bars.
engine::Condition progress_exists();

}  // namespace client::screens::loading
