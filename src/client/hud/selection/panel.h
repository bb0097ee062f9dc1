// The selection panel in the lower left corner of the battle HUD: what is
// selected (name, second line, portrait square, hit-point bar and numbers,
// up to eight stat cells), one button per unit kind of the selection, and
// the crown row and posture row that other panels fill. `build` spawns it
// hidden on entering the match; `refresh` decides the summary each frame
// and writes only what changed (the bar's width excepted); `types` rebuilds
// the kind buttons when the kinds or counts change; `pick` focuses a kind.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>

#include "client/battle/camera/camera.h"
#include "client/battle/scene/scene.h"
#include "client/battle/units/selection.h"
#include "client/config/game.h"
#include "client/hud/hud.h"
#include "client/hud/icon/icons.h"
#include "client/hud/portrait/portrait.h"
#include "client/hud/selection/kinds.h"
#include "client/hud/selection/summary.h"
#include "client/hud/tooltip/tooltip.h"
#include "client/net/match_info.h"
#include "client/screens/fonts.h"
#include "client/theme/chisel/chisels.h"
#include "engine/engine.h"
#include "ui/node.h"
#include "ui/text/text.h"

namespace client::hud::selection {

struct SelectionPanel {};
// The row of kind buttons.
struct TypeRow {};
// The kind key of one kind button.
struct TypeButton {
    std::string kind;
    bool operator==(const TypeButton&) const = default;
};
// The index into the shown stat list of a cell, and of the icon inside it.
struct StatCell {
    std::uint32_t index = 0;
};
struct StatIcon {
    std::uint32_t index = 0;
};
struct HpFill {};
// The icon that stands in the portrait square for towers and gates.
struct StructureFace {};

// Which text a text node of the panel shows.
struct SelText {
    struct Title {
        bool operator==(const Title&) const = default;
    };
    struct Subtitle {
        bool operator==(const Subtitle&) const = default;
    };
    struct Health {
        bool operator==(const Health&) const = default;
    };
    struct Value {
        std::uint32_t index = 0;
        bool operator==(const Value&) const = default;
    };
    std::variant<Title, Subtitle, Health, Value> which;
    bool operator==(const SelText&) const = default;
};

inline constexpr std::uint32_t stat_cells = 8;

// The paint of the structure face: the stone colour's hue, painted.
icon::Paint face_paint();

// What the panel shows this frame, by the first case that applies.
struct Sources {
    const battle::scene::Scene& scene;
    const config::Game& game;
    const battle::units::Selection& selection;
    const Focus& focus;
    std::uint8_t local_seat = 0;
    bool island = false;  // exactly one battle camera, showing the island
    bool shop_open = false;
    const Inspected& inspected;
};
std::optional<Summary> decide(const Sources& in);

// The hit-point numbers: empty without a maximum, "hp / max" for one,
// "avg hp / max" of the rounded means for several.
std::string health_text(const Summary& s);
// The fill's width in percent of the bar.
float fill_percent(const Summary& s);

// The signature of the kind buttons: (kind, count) pairs, a bar, the focus.
std::string types_signature(const Kinds& kinds, const Focus& focus);

// Despawns the parent's children when the commands are applied.
void clear_children(engine::Commands& commands, engine::Entity parent);

// Spawns one stat cell under the grid.
engine::Entity stat_cell(engine::Commands& commands, engine::Entity grid, std::uint32_t index,
                         engine::Handle<icon::IconMaterial> material);

void build(engine::Commands commands, engine::Res<theme::chisel::Chisels> chisels,
           engine::OptRes<screens::Fonts> fonts, engine::OptRes<portrait::Portrait> portrait,
           engine::OptRes<icon::Icons> icons, engine::OptResMut<engine::Assets<icon::IconMaterial>> materials,
           engine::ResMut<Focus> focus);

void pick(engine::Query<const ui::Interaction, const TypeButton, engine::Changed<ui::Interaction>> buttons,
          engine::ResMut<Focus> focus);

void types(engine::Commands commands, engine::Res<battle::scene::Scene> scene, engine::Res<config::Game> game,
           engine::Res<battle::units::Selection> selection, engine::Res<Focus> focus,
           engine::Res<theme::chisel::Chisels> chisels,
           engine::Query<const battle::camera::RtsCamera> cameras, engine::OptResMut<icon::Icons> icons,
           engine::OptResMut<engine::Assets<icon::IconMaterial>> materials,
           engine::Query<engine::Entity, Signature, ui::Node, engine::With<TypeRow>> rows);

using PanelNodes = engine::Query<ui::Node, engine::With<SelectionPanel>>;
using CellNodes = engine::Query<const StatCell, ui::Node, tooltip::Tip, engine::Without<SelectionPanel>>;
using CellIcons = engine::Query<const StatIcon, const icon::IconNode>;
using FillNodes =
    engine::Query<ui::Node, engine::With<HpFill>, engine::Without<SelectionPanel>, engine::Without<StatCell>>;
using FaceNodes = engine::Query<ui::Node, const icon::IconNode, engine::With<StructureFace>,
                                engine::Without<SelectionPanel>, engine::Without<StatCell>, engine::Without<HpFill>>;
using TextNodes = engine::Query<const SelText, ui::text::Text>;

void refresh(engine::Res<battle::scene::Scene> scene, engine::Res<config::Game> game,
             engine::Res<battle::units::Selection> selection, engine::Res<Focus> focus,
             engine::OptRes<net::MatchInfo> info, engine::Query<const battle::camera::RtsCamera> cameras,
             engine::Res<ShopOpen> shop, engine::Res<Inspected> inspected, engine::OptRes<icon::Icons> icons,
             engine::OptResMut<engine::Assets<icon::IconMaterial>> materials, PanelNodes panels, CellNodes cells,
             CellIcons cell_icons, FillNodes fills, FaceNodes faces, TextNodes texts);

}  // namespace client::hud::selection
