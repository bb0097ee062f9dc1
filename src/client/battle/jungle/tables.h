// The jungle's name tables, in the order their passes index them.
#pragma once

#include <array>
#include <string_view>

namespace client::battle::jungle::tables {

// The views point at string literals, which live as long as the program, so copies of a name may
// be kept freely.
inline constexpr std::array<std::string_view, 5> pines{"Tree_Pine_1", "Tree_Pine_2", "Tree_Pine_3", "Tree_Pine_4",
                                                       "Tree_Pine_5"};
inline constexpr std::array<std::string_view, 6> trees{"Tree_01", "Tree_02", "Tree_04",
                                                       "Tree_06", "Tree_08", "Tree_Small_04"};
// Shares no name with trees. Tree_03 stands twice, so an even choice of index takes it two times
// in five.
inline constexpr std::array<std::string_view, 5> trees_b{"Tree_03", "Tree_05", "Tree_07", "Tree_Small_03", "Tree_03"};
inline constexpr std::array<std::string_view, 3> small_trees{"Tree_Small_01", "Tree_Small_02", "Tree_small_05"};
// Holds Tree_Fall1 and Tree_Fall3 as well as standing dead trees; the other fallen trunks are in
// logs, with no overlap.
inline constexpr std::array<std::string_view, 5> dead_trees{"Tree_Dead1", "Tree_Dead2", "Tree_Dead3", "Tree_Fall1",
                                                            "Tree_Fall3"};
inline constexpr std::array<std::string_view, 9> rocks{"Rock_01", "Rock_02", "Rock_03", "Rock_04", "Rock_05",
                                                       "Rock_06", "Rock_07", "Rock_11", "Rock_12"};
// No model is in both rocks and big_rocks.
inline constexpr std::array<std::string_view, 9> big_rocks{"Rock_08",  "Rock_09",  "Rock_10", "Rock_13", "Rock_14A",
                                                           "Rock_14B", "Rock_14C", "Rock_15", "Rock_16"};
// A subset of big_rocks, so a renamed model must be changed in both.
inline constexpr std::array<std::string_view, 4> edge_rocks{"Rock_14A", "Rock_14B", "Rock_15", "Rock_16"};
inline constexpr std::array<std::string_view, 3> river_stones{"Rock_17A", "Rock_17B", "Rock_17C"};
// The river stones in another order, with a leaf decal among them.
inline constexpr std::array<std::string_view, 4> open_stones{"Rock_17B", "Rock_17C", "Ground_Decal_Leaves1",
                                                             "Rock_17A"};
inline constexpr std::array<std::string_view, 9> bushes{"Bush_01", "Bush_02", "Bush_03", "Bush_04", "Bush_05",
                                                        "Bush_06", "Bush_07", "Bush_08", "Bush_09"};
inline constexpr std::array<std::string_view, 6> plants{"Plant_01", "Plant_02", "Plant_03",
                                                        "Plant_04", "Plant_05", "Fern1"};
// The three entries of grass in the same order, then the fern.
inline constexpr std::array<std::string_view, 4> tufts{"Plant_06", "Plant_07", "Ground_Decal_grass1", "Fern1"};
inline constexpr std::array<std::string_view, 3> grass{"Plant_06", "Plant_07", "Ground_Decal_grass1"};
inline constexpr std::array<std::string_view, 6> mushrooms{"Mushroom1",  "Mushroom2A", "Mushroom3A",
                                                           "Mushroom3B", "Mushroom4A", "Mushroom1B"};
inline constexpr std::array<std::string_view, 4> leaves{"Ground_Decal_Leaves1", "Ground_Decal_Leaves2", "Ground_Decal3",
                                                        "Rock_17B"};

// One paving stone; stone_run multiplies thickness by the stone's size before sinking it.
struct Floor {
    std::string_view name;
    float thickness;  // metres: how deep the stone sinks to lie flush
};
// stone_run scales a fraction by a literal 5 to index this. A sixth entry would not be chosen
// until that factor grows too.
inline constexpr std::array<Floor, 5> floors{
    {{"Floor1", 0.164f}, {"Floor2", 0.208f}, {"Floor3", 0.17f}, {"Floor4", 0.17f}, {"Floor5", 0.204f}}};
// Indexed modulo a literal 3 in fences, so a shorter table would be read past its end.
inline constexpr std::array<std::string_view, 3> fence_names{"Fence1", "Fence2", "Fence3"};
// Consecutive spot numbers alternate between the two; the literal 2 in fences must match the size.
inline constexpr std::array<std::string_view, 2> fence_elements{"Fence_elements1", "Fence_elements2"};

// The order decides which crystal a cell gets, so sorting the names would change the scenery.
// crystal_pass scales its pick by 5, the size of the table.
inline constexpr std::array<std::string_view, 5> crystals{"Crystal1", "Crystal2", "Crystal5", "Crystal3", "Crystal4"};
// log_pass scales its pick by 3, the size of the table.
inline constexpr std::array<std::string_view, 3> logs{"Tree_Fall2", "Tree_Fall4", "Tree_Fall5"};
// The second entry goes to cells with g1 of 0.5 or more. That same number sets the size, so
// Plant_07 comes out the larger.
inline constexpr std::array<std::string_view, 2> weeds{"Plant_06", "Plant_07"};

}  // namespace client::battle::jungle::tables
