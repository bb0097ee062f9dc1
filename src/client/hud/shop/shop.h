// The upgrade shop: the modal over the battle that lists every line of the
// open shop (armory or siege workshop) with its tiers, costs, level needs
// and research under way, shows the seat's gold and buys a line's next
// tier on a double click of its name or any of its tier icons. The rows
// are rebuilt only when the signature of what they show changes; gold,
// research bars, clocks and sweeps are written in place between rebuilds.
// The match decides whether a purchase is allowed.
//
//   const auto views = shop::line_views(data.upgrades, Shop::Armory, scene.frame->own, scene.frame->tick);
//   const std::string sig = shop::signature(Shop::Armory, views, shop::affordable(views, gold));
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "client/battle/scene/scene.h"
#include "client/config/game.h"
#include "client/hud/hud.h"
#include "client/hud/icon/icons.h"
#include "client/net/game_link.h"
#include "client/screens/fonts.h"
#include "client/theme/chisel/chisels.h"
#include "data/model/world/upgrades.h"
#include "engine/engine.h"
#include "sim/state/player.h"
#include "sim/state/shop.h"
#include "ui/node.h"
#include "ui/text/text.h"

namespace client::hud::shop {

using sim::state::Shop;
using data::model::world::UpgradeStat;
using data::model::world::UpgradeTarget;

// The modal's root.
struct ShopModal {};

// What a pressable node of the shop stands for: a tab showing a shop, or a
// row name or tier icon of a line (by its id in the shop's table).
struct ShopButton {
    struct Tab {
        Shop shop{};
        bool operator==(const Tab&) const = default;
    };
    struct Line {
        std::string id;
        bool operator==(const Line&) const = default;
    };
    std::variant<Tab, Line> value;
    bool operator==(const ShopButton&) const = default;
};

// The text that shows the seat's gold.
struct ShopGold {};

// A tier icon being researched or queued: its material is its own, so that
// `progress` can sweep it.
struct Sweep {
    std::string line;
    bool operator==(const Sweep&) const = default;
};
// The fill of a line's research bar.
struct ResearchBar {
    std::string line;
    bool operator==(const ResearchBar&) const = default;
};
// The text of a line's remaining research time.
struct ResearchClock {
    std::string line;
    bool operator==(const ResearchClock&) const = default;
};

enum class TierState : std::uint8_t { Owned, Researching, Queued, Next, Locked };

struct Tier {
    std::uint32_t cost = 0;   // gold
    std::uint32_t level = 0;  // hero level needed
    TierState state = TierState::Locked;
    bool operator==(const Tier&) const = default;
};

// One line as the shop shows it this frame.
struct LineView {
    std::string id;    // the key in the shop's table
    std::string name;  // shown
    std::string icon;  // atlas icon
    std::vector<Tier> tiers;
    std::uint32_t owned = 0;
    std::vector<std::pair<UpgradeStat, float>> effects;  // stat, per-tier amount
    UpgradeTarget target = UpgradeTarget::Units;
    std::optional<float> research_s;  // of the next tier
    bool operator==(const LineView&) const = default;
};

// "armory.armor": the key of a line in the seat's upgrades and research.
std::string line_key(Shop shop, std::string_view id);

// "armor", "vitality" and "attack" (for "weapons") by id, else by target.
std::string icon_of(std::string_view id, UpgradeTarget target);

// The open shop's lines in id order for the seat; a research entry whose
// start is later than `newest_tick` is queued, else running.
std::vector<LineView> line_views(const data::model::world::Upgrades& upgrades, Shop shop,
                                 const sim::state::PlayerState& me, std::uint64_t newest_tick);

// Per view: a next tier exists and the gold reaches its cost.
std::vector<bool> affordable(const std::vector<LineView>& views, float gold);

// Readable forms, every field with its value; the signature is made of them.
std::string debug_text(TierState s);
std::string debug_text(const Tier& t);
std::string debug_text(const LineView& v);
std::string signature(Shop shop, const std::vector<LineView>& views, const std::vector<bool>& flags);

// Whole gold, "{:.0}".
std::string gold_text(float gold);

// Where one research stands at play head `now` (ticks): what is left, and
// the share of it (1 at the start and while queued, 0 at the finish).
struct Progress {
    double remaining = 0;  // ticks
    float share = 1;
    bool operator==(const Progress&) const = default;
};
Progress progress_of(const sim::state::Research& research, double now);
// "{:.0} s" of the whole seconds left, rounded up, at `tick_rate` ticks a
// second (at least 1).
std::string clock_text(double remaining_ticks, std::uint32_t tick_rate);

// The double-click memory: the line and real time of the last first click.
struct Clicks {
    std::optional<std::pair<std::string, double>> last;
};
// A press on a line at real time `now`: true when it completes a double
// click (the same line at most 0.4 s after the first), which also forgets
// the first click; otherwise it becomes the new first click.
bool double_click(Clicks& clicks, std::string_view line, double now);

inline constexpr double double_click_s = 0.4;

// The hidden root and its empty panel.
void build(engine::Commands commands, engine::Res<theme::chisel::Chisels> chisels);

// Shows, hides and rebuilds the modal for the open shop.
void refresh(engine::Commands commands, engine::Res<battle::scene::Scene> scene, engine::Res<config::Game> game,
             engine::Res<ShopOpen> open, engine::Res<theme::chisel::Chisels> chisels,
             engine::OptRes<screens::Fonts> fonts, engine::OptResMut<icon::Icons> icons,
             engine::OptResMut<engine::Assets<icon::IconMaterial>> materials,
             engine::Query<engine::Entity, ui::Node, Signature, engine::With<ShopModal>> roots,
             engine::Query<const engine::Children, engine::With<ShopModal>> panels,
             engine::Query<const ShopGold, ui::text::Text> golds);

// Moves the research bars, clocks and sweeps of the open shop.
void progress(engine::Res<battle::scene::Scene> scene, engine::Res<config::Game> game, engine::Res<ShopOpen> open,
              engine::OptResMut<engine::Assets<icon::IconMaterial>> materials,
              engine::Query<const Sweep, const icon::IconNode> sweeps,
              engine::Query<const ResearchBar, ui::Node> bars,
              engine::Query<const ResearchClock, ui::text::Text> clocks);

// Tabs switch the shop; a double click on a line buys its next tier.
void press(engine::Query<const ui::Interaction, const ShopButton, engine::Changed<ui::Interaction>> buttons,
           engine::Res<engine::Time> time, engine::ResMut<ShopOpen> open, engine::OptResMut<net::GameLink> link,
           engine::Local<Clicks> clicks);

// One tab button under the parent.
engine::Entity tab(engine::Commands& commands, engine::Entity parent, std::string_view label, Shop shop, bool active,
                   const screens::Fonts& fonts);

}  // namespace client::hud::shop
