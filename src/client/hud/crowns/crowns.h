// The crown row of the selection panel: with an own standing tower
// selected, one slot per crown of the game data offering to crown it, or
// the one crown being built or finished. The row is rebuilt only when what
// it shows changes; pressing an offer asks the match to crown the tower,
// which refuses what the player cannot afford or has not unlocked.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "client/battle/scene/scene.h"
#include "client/battle/units/selection.h"
#include "client/config/game.h"
#include "client/hud/hud.h"
#include "client/hud/icon/icons.h"
#include "client/hud/tooltip/tooltip.h"
#include "client/net/match_info.h"
#include "client/theme/chisel/chisels.h"
#include "engine/engine.h"
#include "ui/node.h"

namespace client::hud::crowns {

// Marks the crown row; the selection panel makes it with its Signature.
struct CrownRow {};

// What the row shows for the selection.
struct Crowning {
    struct Hidden {
        bool operator==(const Hidden&) const = default;
    };
    struct Offer {
        std::uint32_t level = 0;
        std::uint32_t gold = 0;  // whole gold
        bool operator==(const Offer&) const = default;
    };
    struct Building {
        std::string kind;
        std::uint32_t percent = 0;
        bool operator==(const Building&) const = default;
    };
    struct Ready {
        std::string kind;
        bool operator==(const Ready&) const = default;
    };
    std::variant<Hidden, Offer, Building, Ready> value;
    bool operator==(const Crowning&) const = default;
};

// Every variant and field with its value: the row's signature.
std::string debug_text(const Crowning& c);

// Hidden unless the local seat's standing tower (not a gate tower) is the
// selected building of the scene.
Crowning crowning(const battle::scene::Scene& scene, const battle::units::Selection& selection,
                  std::uint8_t local_seat);

// One slot as the row shows it.
struct SlotSpec {
    tooltip::Tip tip;
    std::optional<std::string> corner;
    std::optional<HudButton> button;
    std::string icon;
    icon::Paint paint;
    bool ready = false;
    bool operator==(const SlotSpec&) const = default;
};
std::vector<SlotSpec> slot_specs(const data::model::GameData& data, const Crowning& c);

// The icon of a crown kind: its own for "ballista", "tesla" and "arcane",
// else "tower".
std::string icon_of(std::string_view kind);

// A crown's title and description lines; the raw key and no lines for a
// key the data lacks.
std::pair<std::string, std::string> details(const data::model::GameData& data, const std::string& key);

// Spawns one slot under the row.
engine::Entity slot(engine::Commands& commands, engine::Entity row, const theme::chisel::Chisels& chisels,
                    const SlotSpec& spec, engine::Handle<icon::IconMaterial> material);

void slots(engine::Commands commands, engine::Res<battle::scene::Scene> scene, engine::Res<config::Game> game,
           engine::Res<battle::units::Selection> selection, engine::OptRes<net::MatchInfo> info,
           engine::Res<theme::chisel::Chisels> chisels, engine::OptResMut<icon::Icons> icons,
           engine::OptResMut<engine::Assets<icon::IconMaterial>> materials,
           engine::Query<engine::Entity, Signature, ui::Node, engine::With<CrownRow>> rows);

}  // namespace client::hud::crowns
