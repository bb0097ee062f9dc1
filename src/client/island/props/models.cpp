/*
 * Holds the island's model names in constant tables and finds the row for a faction or disc. Each
 * table is a function-local static, built on first use and handed out by reference, so the
 * references and pointers returned here stay valid while the program runs normally. The names are
 * views of string literals and own nothing. every_model walks all the tables and gives each name
 * once, so a new table needs its own loop there or its names will be missing from the list.
 */
#include "client/island/props/models.h"

#include <algorithm>

namespace client::island::props {

const RingModels& ring_models() {
    // Filled by position: the kit and plain names for the top level, then for the low levels, then
    // for the high ones. All six have the same type, so a reordered struct would still compile and
    // swap models.
    static const RingModels m{"Column3A", "column", "Lantern1", "lamp_post", "Column3B", "column_broken"};
    return m;
}

const std::vector<std::string_view>& rim_rocks() {
    static const std::vector<std::string_view> v{"Rock_01", "Rock_02", "Rock_03", "Rock_04",
                                                 "Rock_05", "Rock_06", "Rock_07"};
    return v;
}

const std::vector<std::string_view>& rim_plants() {
    static const std::vector<std::string_view> v{"Plant_06", "Plant_07", "Bush_08", "Fern1",
                                                 "Plant_04", "Bush_02",  "Ground_Decal_grass1"};
    return v;
}

const std::vector<std::string_view>& rim_undead() {
    static const std::vector<std::string_view> v{"Ground_Decal_Leaves1", "Ground_Decal_Leaves2", "Rock_17B", "Bones_02"};
    return v;
}

const std::vector<Ivy>& rim_ivy() {
    // Ivy3 stands twice, so four entries name three models.
    static const std::vector<Ivy> v{{"Ivy3", false}, {"Ivy1", true}, {"Ivy5", true}, {"Ivy3", false}};
    return v;
}

const std::vector<CampRow>& camp_rows() {
    // kit and plain differ in length, eight names against five in the named rows, so an index into
    // one doesn't fit the other. A kit list may also hold art library props, such as grave_cross
    // and pumpkin for the undead.
    static const std::vector<CampRow> rows{
        {"orcs",
         {"Campfire", "Bones_04", "Tent1", "Rock_15", "Bones_02", "Fence2", "Banner", "Bones_05"},
         {"campfire", "rock_01", "fence", "barrel", "rock_03"}},
        {"undead",
         {"grave_cross", "Bones_05", "grave_wing", "Tree_Dead1", "pumpkin", "Bones_03", "grave_cross", "Tree_Dead3"},
         {"grave_cross", "pumpkin", "grave_wing", "fence", "pumpkin"}},
        {"elves",
         {"Crystal3", "Mushroom2A", "Crystal2", "Bush_06", "Crystal1", "Tree_Small_04", "Crystal4", "Mushroom4A"},
         {"crystal_3", "mushroom", "crystal_2", "bush_01", "crystal_1"}},
        {"dwarves",
         {"Campfire", "Lumber", "Prop_Barrel", "Rock_15", "Wagon_wagon", "Rock_14B", "Prop_Chest3", "Lumber"},
         {"campfire", "lumber", "barrel", "rock_01", "rock_03"}},
        {"western_kingdoms",
         {"Banner", "Lantern1", "Prop_Barrel", "Jar1A", "Prop_Chest1", "Prop_Cargo1", "Jar2B", "Prop_Cargo2"},
         {"banner", "lamp_post", "barrel", "fence", "barrel"}},
        {"", {"Prop_Barrel", "Fence1"}, {"barrel", "fence"}},
    };
    return rows;
}

const CampRow& camp_row(std::string_view faction) {
    const auto& rows = camp_rows();
    // Stops before the last row, which is the fallback and must stay last. "orcs" finds the first
    // row, while "Orcs" or an empty name gets the barrel and fence.
    for (std::size_t i = 0; i + 1 < rows.size(); ++i)
        if (rows[i].faction == faction) return rows[i];
    return rows.back();
}

const float* camp_footprint(std::string_view name) {
    // Static because their addresses are returned; a caller gets null for a prop without a
    // footprint, not a zero size.
    static const float tent = 1.75f, rock = 1.35f;
    if (name == "Tent1") return &tent;
    if (name == "Rock_15") return &rock;
    return nullptr;
}

const std::vector<std::pair<std::string_view, std::vector<TableItem>>>& camp_tables() {
    // The first item of each list is the table itself at the origin, and the heights after it
    // depend on that model: 0.7 m on the small table, 0.75 on the round one, 0.72 on the cloth.
    // Food on a plate sits 0.03 higher, as the orcs' apples at 0.73 do. Items at height 0, such as
    // the barrels, stand on the ground beside the table, 0.85 to 0.95 m to the side.
    static const std::vector<std::pair<std::string_view, std::vector<TableItem>>> tables{
        {"orcs",
         {{"pxl_table_small", {0, 0, 0}, 0, 1},
          {"pxl_plate", {-0.15f, 0.7f, 0.05f}, 0, 1.4f},
          {"pxl_apple", {-0.2f, 0.73f, 0.02f}, 0, 1},
          {"pxl_apple", {-0.1f, 0.73f, 0.1f}, 1.3f, 1},
          {"pxl_bottle_1", {0.25f, 0.7f, -0.2f}, 0, 1},
          {"pxl_cup_1", {0.3f, 0.7f, 0.15f}, 0.9f, 1},
          {"pxl_barrel", {-0.95f, 0, 0.15f}, 0.3f, 0.85f}}},
        {"elves",
         {{"pxl_table_round", {0, 0, 0}, 0, 1},
          {"pxl_elixir_1", {-0.15f, 0.75f, 0.12f}, 0, 1},
          {"pxl_elixir_2", {0.12f, 0.75f, 0.2f}, 0.5f, 1},
          {"pxl_elixir_3", {0.2f, 0.75f, -0.08f}, 1.1f, 1},
          {"pxl_book_1", {-0.1f, 0.75f, -0.2f}, 0.7f, 1},
          {"pxl_candlestick_3", {-0.28f, 0.75f, -0.02f}, 2.0f, 0.8f}}},
        {"undead",
         {{"pxl_table_small", {0, 0, 0}, 0, 1},
          {"pxl_book_3", {-0.2f, 0.7f, 0.05f}, 0.3f, 0.55f},
          {"pxl_scrolls", {0.28f, 0.7f, -0.12f}, 1.4f, 1},
          {"pxl_candlestick_3", {0.32f, 0.7f, 0.22f}, 0.2f, 0.8f},
          {"pxl_elixir_3", {0.05f, 0.7f, -0.25f}, 0, 0.9f}}},
        {"dwarves",
         {{"pxl_table_small", {0, 0, 0}, 0, 1},
          {"pxl_bottle_1", {-0.3f, 0.7f, -0.15f}, 0, 1},
          {"pxl_bottle_1", {-0.18f, 0.7f, -0.28f}, 0.7f, 0.9f},
          {"pxl_cup_1", {0.1f, 0.7f, 0.12f}, 0.3f, 1},
          {"pxl_cup_1", {0.28f, 0.7f, -0.05f}, 2.1f, 1},
          {"pxl_plate", {0.05f, 0.7f, -0.2f}, 0, 1},
          {"pxl_bread", {0.05f, 0.73f, -0.2f}, 0.4f, 0.8f},
          {"pxl_barrel_drink", {0.95f, 0, 0.1f}, 0.8f, 0.85f}}},
        {"western_kingdoms",
         {{"pxl_tablecloth_small", {0, 0, 0}, 0, 1},
          {"pxl_pie", {-0.18f, 0.72f, 0.05f}, 0.4f, 0.75f},
          {"pxl_bread", {0.24f, 0.72f, -0.18f}, 1.2f, 1},
          {"pxl_cup_1", {0.3f, 0.72f, 0.22f}, 0, 1},
          {"pxl_candlestick_1", {-0.38f, 0.72f, -0.28f}, 0.6f, 0.8f},
          {"pxl_basket", {0.85f, 0, 0.2f}, 0.6f, 0.8f}}},
    };
    return tables;
}

const std::vector<TableItem>* camp_table(std::string_view faction) {
    // Bound by reference, since the address of items is returned; a copy would be gone after the
    // loop.
    for (const auto& [name, items] : camp_tables())
        if (name == faction) return &items;
    // Unlike camp_row there is no fallback row, so callers must handle null.
    return nullptr;
}

const std::vector<TreeRow>& tree_rows() {
    // The number after the trees is the most to place, and it may exceed the models listed: the
    // hub allows two trees but names only Tree_09, so the second pick is Tree_09 again. The last
    // two numbers are the scale range, smaller first. There is no island row for the orcs.
    static const std::vector<TreeRow> rows{
        {TreeDisc::hub, "", {"Tree_09"}, 2, {"Bush_07", "Bush_08", "Plant_06", "Fern1"}, 0.55f, 0.70f},
        {TreeDisc::island, "elves", {"Tree_08", "Tree_02"}, 2, {"Bush_07", "Plant_05", "Fern1", "Plant_06"}, 0.65f, 0.80f},
        {TreeDisc::island, "undead", {"Tree_Dead2"}, 1, {"Plant_07", "Bush_06", "Fern1"}, 0.60f, 0.70f},
        {TreeDisc::island, "dwarves", {"Tree_05", "Tree_03"}, 2, {"Bush_04", "Plant_02", "Fern1", "Plant_07"}, 0.60f, 0.75f},
        {TreeDisc::island, "western_kingdoms", {"Tree_09", "Tree_01"}, 2, {"Bush_07", "Bush_08", "Plant_04", "Plant_06"}, 0.60f, 0.75f},
        {TreeDisc::shop, "", {"Tree_09"}, 1, {"Bush_07", "Plant_06"}, 0.50f, 0.60f},
    };
    return rows;
}

const TreeRow* tree_row(TreeDisc disc, std::string_view faction) {
    for (const auto& row : tree_rows())
        if (row.disc == disc && (disc != TreeDisc::island || row.faction == faction)) return &row;
    return nullptr;
}

std::vector<std::string_view> every_model() {
    std::vector<std::string_view> out;
    const auto add = [&](std::string_view n) {
        // A linear search keeps the order of first appearance, which a sorted set would lose.
        // Bones_02 enters with the undead rims and is skipped when the orcs' camp names it again.
        if (std::find(out.begin(), out.end(), n) == out.end()) out.push_back(n);
    };
    const auto& r = ring_models();
    // The two shop models are constants outside any table, so they are listed by hand.
    for (auto n : {r.top_kit, r.top_plain, r.low_kit, r.low_plain, r.high_kit, r.high_plain, armory_model, workshop_model})
        add(n);
    for (const auto* list : {&rim_rocks(), &rim_plants(), &rim_undead()})
        for (auto n : *list) add(n);
    for (const auto& ivy : rim_ivy()) add(ivy.name);
    // Both lists go in, whether or not the asset pack is present, so the result doesn't depend on
    // the installation.
    for (const auto& row : camp_rows()) {
        for (auto n : row.kit) add(n);
        for (auto n : row.plain) add(n);
    }
    for (const auto& [faction, items] : camp_tables())
        for (const auto& item : items) add(item.name);
    for (const auto& row : tree_rows()) {
        for (auto n : row.trees) add(n);
        for (auto n : row.undergrowth) add(n);
    }
    return out;
}

}  // namespace client::island::props
