// The model names the island's dressing places: ring props and shops,
// rims, camp props and tables, trees. Plain data without the engine, so
// that the art tool's tests check every name against the pack it writes.
// A name beginning with an ASCII capital is an asset-pack model
// ("moba/models/{name}.glb"); any other name is a prop of the art library.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>
#include <utility>
#include <vector>

namespace client::island::props {

// The ring of props around each level's hub and the two shops.
struct RingModels {
    std::string_view top_kit, top_plain;    // the top level
    std::string_view low_kit, low_plain;    // levels below 4
    std::string_view high_kit, high_plain;  // levels from 4 on
};
const RingModels& ring_models();
inline constexpr std::string_view armory_model = "shop_armory";
inline constexpr std::string_view workshop_model = "shop_workshop";

// Rims: main pieces, the undead ground, the ivy over the edge.
struct Ivy {
    std::string_view name;
    bool flipped = false;
};
const std::vector<std::string_view>& rim_rocks();
const std::vector<std::string_view>& rim_plants();
const std::vector<std::string_view>& rim_undead();
const std::vector<Ivy>& rim_ivy();

// Camp props of a faction, with and without the asset pack.
struct CampRow {
    std::string_view faction;  // empty on the row of every other faction
    std::vector<std::string_view> kit, plain;
};
const std::vector<CampRow>& camp_rows();
// The faction's row, matched byte for byte; the last row otherwise.
const CampRow& camp_row(std::string_view faction);
// The large props placed apart and their footprint (m); none for others.
const float* camp_footprint(std::string_view name);

// One item of a camp table: offset in the table's own frame (m), a turn
// about the vertical axis (rad) and a uniform scale.
struct TableItem {
    std::string_view name;
    std::array<float, 3> offset{};
    float turn = 0;
    float scale = 1;
};
// The faction's table, matched byte for byte; none for other factions.
const std::vector<TableItem>* camp_table(std::string_view faction);
const std::vector<std::pair<std::string_view, std::vector<TableItem>>>& camp_tables();

// Trees of a disc: of a hub, of a shop pad, or of an island by faction.
enum class TreeDisc : unsigned char { hub, island, shop };
struct TreeRow {
    TreeDisc disc = TreeDisc::hub;
    std::string_view faction;  // islands only
    std::vector<std::string_view> trees;  // the k-th pick's model (the last for later picks)
    std::size_t most = 0;
    std::vector<std::string_view> undergrowth;
    float from = 0, to = 0;  // the tree's scale range
};
const std::vector<TreeRow>& tree_rows();
// The row of the disc (an island's faction matched byte for byte); none
// for an island of a faction without trees.
const TreeRow* tree_row(TreeDisc disc, std::string_view faction);

// Every name above, each once, in a fixed order.
std::vector<std::string_view> every_model();

}  // namespace client::island::props
