/*
 * Builds low-polygon models for a fixed list of names out of boxes, cylinders, cones, spheres and
 * lumps, and packs each as a .glb with a small JSON file giving its size. The name alone chooses
 * the shape: build_prop tries whole names and prefixes, then hands the rest to small_prop, which
 * looks for words inside the name. Shapes are added under material names, and the materials
 * themselves are filled in last, from the names the scene turned out to use. Sizes are in metres
 * with y up, and most models stand on y = 0.
 */
#include "props.h"

#include <cmath>
#include <numbers>

#include <nlohmann/json.hpp>

#include "kit.h"

namespace art {

namespace {

constexpr float pi = std::numbers::pi_v<float>;

Material colour(const std::string& name, float r, float g, float b, float rough = 0.85f, float metal = 0.0f) {
    return Material{name, {r, g, b, 1}, rough, metal};
}

// Must run after the geometry is built, because it goes through the primitives and registers only
// the materials they name. A name that is neither in the table nor one of the two handled below is
// passed over without an error.
void register_materials(Scene& s) {
    const Material table[] = {
        colour("stone", 0.62f, 0.6f, 0.56f), colour("dark_stone", 0.36f, 0.35f, 0.34f), colour("wood", 0.45f, 0.3f, 0.17f),
        colour("roof", 0.5f, 0.2f, 0.15f),   colour("metal", 0.55f, 0.55f, 0.58f, 0.4f, 0.8f), colour("gold", 0.8f, 0.62f, 0.2f, 0.35f, 0.9f),
        colour("leaves", 0.27f, 0.48f, 0.2f), colour("bark", 0.35f, 0.24f, 0.15f), colour("cloth", 0.7f, 0.62f, 0.48f),
        // Green-keyed, so that the team dye paints a banner in its seat's colour.
        colour("team_cloth", 0.22f, 0.6f, 0.24f),
        colour("food", 0.75f, 0.35f, 0.15f), colour("glass", 0.5f, 0.75f, 0.7f, 0.15f),
    };
    for (const Node& nd : s.nodes)
        for (const Prim& p : nd.prims)
            for (const Material& m : table)
                if (m.name == p.material) s.material(m);
    // These two carry a second colour, which the colour helper has no argument for, so they are
    // written out in full.
    for (const Node& nd : s.nodes)
        for (const Prim& p : nd.prims)
            if (p.material == "crystal") s.material({"crystal", {0.5f, 0.8f, 1.0f, 1}, 0.2f, 0.0f, {0.3f, 0.6f, 1.0f}});
            else if (p.material == "flame") s.material({"flame", {1.0f, 0.6f, 0.2f, 1}, 1.0f, 0.0f, {1.0f, 0.5f, 0.1f}});
}

// Towers and the wonder are built of separate blocks (courses, merlons,
// tiers) that share no corner, so that a damaged structure can shed them
// one by one. Each block reaches 2 cm into the next, leaving no gap.
constexpr float overlap = 0.02f;

// Stacks four courses that narrow to 85% of the radius, then a ring of eight merlons and a roof.
// For h = 7 and r = 1.6 a course is 1.75 m high, the top radius is 1.36 m and the tip of the roof
// is at 7.6 + 2.24 = 9.84 m.
void tower(Maker& m, float h, float r) {
    constexpr int courses = 4;
    for (int i = 0; i < courses; ++i) {
        const float y0 = h * static_cast<float>(i) / courses, y1 = h * static_cast<float>(i + 1) / courses;
        // Both radii are taken from the heights along the whole tower, so the top of one course is
        // as wide as the foot of the next and the side runs straight.
        const float r0 = r * (1.0f - 0.15f * y0 / h), r1 = r * (1.0f - 0.15f * y1 / h);
        // The last course gets no overlap; there the merlons reach down into it instead.
        add_cylinder(m.prim("stone"), {0, y0, 0}, y1 - y0 + (i + 1 < courses ? overlap : 0.0f), r0, r1, 12);
    }
    for (int i = 0; i < 8; ++i) {
        float a = 2 * pi * static_cast<float>(i) / 8;
        // Boxes are placed by their centre, so this one starts 2 cm below the top of the wall. The
        // ring's radius of 0.85 r is that of the wall at its top.
        add_box(m.prim("stone"), {std::sin(a) * r * 0.85f, h + 0.3f - overlap, std::cos(a) * r * 0.85f}, {0.5f, 0.6f, 0.5f});
    }
    add_cone(m.prim("roof"), {0, h + 0.6f, 0}, r * 1.4f, r * 1.05f, 12);
}

void wonder(Maker& m) {
    // m.prim may add a primitive and move the others, so every block asks
    // for its own.
    // The base tier: three by three blocks of an 8 m square, 2 m high.
    for (int i = 0; i < 3; ++i)
        for (int k = 0; k < 3; ++k) {
            // Centres at -2.67, 0 and 2.67. Each block is 2 cm wider than its share, so neighbours
            // run 2 cm into each other and the outside grows by 1 cm a side.
            const float x = (static_cast<float>(i) - 1) * 8.0f / 3, z = (static_cast<float>(k) - 1) * 8.0f / 3;
            add_box(m.prim("stone"), {x, 1.0f, z}, {8.0f / 3 + overlap, 2.0f, 8.0f / 3 + overlap});
        }
    // The second tier: two by two blocks of a 6 m square.
    for (int i = 0; i < 2; ++i)
        for (int k = 0; k < 2; ++k)
            add_box(m.prim("stone"), {(static_cast<float>(i) - 0.5f) * 3, 3.0f, (static_cast<float>(k) - 0.5f) * 3},
                    {3.0f + overlap, 2.0f, 3.0f + overlap});
    // Pinnacles on the base tier's corners and steps before its sides.
    for (int i = 0; i < 4; ++i) {
        // Counts through the four corners: the lowest bit of i picks the side in x, the next one
        // the side in z.
        const float sx = i % 2 == 0 ? -1.0f : 1.0f, sz = i < 2 ? -1.0f : 1.0f;
        add_box(m.prim("dark_stone"), {sx * 3.5f, 2.6f - overlap, sz * 3.5f}, {0.8f, 1.2f, 0.8f});
        const float a = pi * 0.5f * static_cast<float>(i);
        // Turns a quarter for each side, and the absolute cosine and sine swap width and depth
        // with it: at i = 0 the step lies at z = 4.5 and is 3 m by 1 m, at i = 1 it lies at x =
        // 4.5 and is 1 m by 3 m.
        add_box(m.prim("stone"), {std::sin(a) * 4.5f, 0.25f, std::cos(a) * 4.5f}, {std::abs(std::cos(a)) * 2 + 1.0f, 0.5f, std::abs(std::sin(a)) * 2 + 1.0f});
    }
    // The gold spire in two pieces, and the crystal above it.
    add_cylinder(m.prim("gold"), {0, 4.0f, 0}, 2.5f + overlap, 2.5f, 1.25f, 4);
    // Starts with the radius the piece below ends on, 1.25, and the same four sides, so the two
    // read as one spire with its tip at 9 m.
    add_cone(m.prim("gold"), {0, 6.5f, 0}, 2.5f, 1.25f, 4);
    // Reaches from 8.8 to 10.4 m, so its lower end covers the tip of the spire.
    add_sphere(m.prim("crystal"), {0, 9.6f, 0}, {0.6f, 0.8f, 0.6f}, 8, 5);
}

// Looks for words anywhere in the name, and the first test that matches decides, so the order of
// the branches is part of the choice. A name that matches none becomes a plain 0.4 m wooden box,
// which means a new or misspelt name gives no error.
void small_prop(Maker& m, const std::string& n) {
    auto has = [&](const char* s) { return n.find(s) != std::string::npos; };
    if (has("apple") || has("potatoes")) {
        // The offset grows with i: the first one lies at the centre, where a single apple ends up,
        // and the fifth at most 0.24 m away along each axis.
        for (int i = 0; i < (has("apple") ? 1 : 5); ++i)
            add_sphere(m.prim("food"), {m.rng.range(-0.06f, 0.06f) * static_cast<float>(i), 0.05f, m.rng.range(-0.06f, 0.06f) * static_cast<float>(i)},
                       {0.05f, 0.05f, 0.05f}, 6, 4);
    } else if (has("barrel")) {
        add_cylinder(m.prim("wood"), {0, 0, 0}, 0.9f, 0.3f, 0.3f, 10);
        if (has("drink")) add_cylinder(m.prim("metal"), {0.3f, 0.3f, 0}, 0.06f, 0.04f, 0.04f, 6);
    } else if (has("basket")) add_cylinder(m.prim("wood"), {0, 0, 0}, 0.3f, 0.2f, 0.26f, 10);
    else if (has("book")) {
        // The suffix is the count: "pxl_book_3" stacks three books with their centres at 3, 9 and
        // 15 cm.
        int count = has("_3") ? 3 : 1;
        for (int i = 0; i < count; ++i) add_box(m.prim("cloth"), {0, 0.03f + 0.06f * static_cast<float>(i), 0}, {0.22f, 0.05f, 0.16f});
    } else if (has("bottle") || has("elixir")) {
        add_cylinder(m.prim("glass"), {0, 0, 0}, 0.18f, 0.06f, 0.05f, 8);
        add_cylinder(m.prim("glass"), {0, 0.18f, 0}, 0.08f, 0.02f, 0.02f, 6);
    } else if (has("bread") || has("pie")) add_sphere(m.prim("food"), {0, 0.05f, 0}, {0.15f, 0.06f, 0.1f}, 8, 4);
    else if (has("candlestick")) {
        int count = has("_3") ? 3 : 1;
        add_cylinder(m.prim("gold"), {0, 0, 0}, 0.25f, 0.08f, 0.02f, 8);
        // Integer division centres the row: three candles stand at -0.1, 0 and 0.1, and a single
        // one at 0, because 1 / 2 is 0.
        for (int i = 0; i < count; ++i) add_cylinder(m.prim("cloth"), {static_cast<float>(i - count / 2) * 0.1f, 0.25f, 0}, 0.12f, 0.015f, 0.015f, 6);
    } else if (has("cart")) {
        add_box(m.prim("wood"), {0, 0.6f, 0}, {1.0f, 0.4f, 1.6f});
        Pen wheel;
        wheel.turn = axis_angle({0, 0, 1}, pi / 2);
        add_cylinder(m.prim("wood"), {0.55f, 0.4f, 0}, 0.08f, 0.4f, 0.4f, 12, wheel);
        add_cylinder(m.prim("wood"), {-0.63f, 0.4f, 0}, 0.08f, 0.4f, 0.4f, 12, wheel);
    } else if (has("cup") || has("jug")) add_cylinder(m.prim("metal"), {0, 0, 0}, has("jug") ? 0.3f : 0.1f, 0.05f, 0.06f, 8);
    else if (has("flower") || has("sunflower")) {
        float h = has("sunflower") ? 1.4f : 0.3f;
        add_cylinder(m.prim("leaves"), {0, 0, 0}, h, 0.01f, 0.01f, 5);
        // The head is sized from the stem, so the same line serves both heights: 0.17 m in radius
        // on the tall flower, under 4 cm on the small one.
        add_sphere(m.prim("food"), {0, h, 0}, {h * 0.12f, h * 0.05f, h * 0.12f}, 8, 4);
    } else if (has("mushroom")) {
        add_cylinder(m.prim("cloth"), {0, 0, 0}, 0.1f, 0.02f, 0.02f, 6);
        add_sphere(m.prim("food"), {0, 0.1f, 0}, {0.06f, 0.04f, 0.06f}, 6, 4);
    } else if (has("plate")) add_cylinder(m.prim("metal"), {0, 0, 0}, 0.02f, 0.12f, 0.14f, 12);
    else if (has("scrolls")) {
        Pen side;
        // The quarter turn lays the cylinder from its start towards minus x, so one that is 0.3
        // long and starts at 0.15 lies centred on the origin.
        side.turn = axis_angle({0, 0, 1}, pi / 2);
        for (int i = 0; i < 3; ++i) add_cylinder(m.prim("cloth"), {0.15f, 0.03f, static_cast<float>(i) * 0.07f}, 0.3f, 0.03f, 0.03f, 6, side);
    } else if (has("table")) {
        float r = has("round") ? 0.6f : 0.4f;
        add_cylinder(m.prim("wood"), {0, 0.72f, 0}, 0.05f, r, r, 12);
        add_cylinder(m.prim("wood"), {0, 0, 0}, 0.72f, 0.06f, 0.06f, 6);
    } else if (has("tablecloth")) add_box(m.prim("cloth"), {0, 0.01f, 0}, {0.8f, 0.02f, 0.8f});
    else add_box(m.prim("wood"), {0, 0.2f, 0}, {0.4f, 0.4f, 0.4f});
}

}  // namespace

// Each pair is a folder and a name, and together they make the path in the pack. A name added here
// also needs a branch in build_prop or a word that small_prop knows, or it comes out as the plain
// box.
std::vector<std::pair<std::string, std::string>> prop_names() {
    std::vector<std::pair<std::string, std::string>> n;
    for (const char* s : {"tower", "wonder", "gate_post", "gate_tower", "gate_leaf_l", "gate_leaf_r", "town_wall", "town_tower", "wall"})
        n.emplace_back("structures", s);
    for (const char* s : {"tree_01", "tree_02", "tree_03", "tree_04", "pine_01", "pine_02", "pine_03", "rock_01", "rock_02",
                          "rock_03", "rock_04", "bush_01", "bush_02", "bush_03", "mushroom", "pumpkin", "crystal_1",
                          "crystal_2", "crystal_3"})
        n.emplace_back("nature", s);
    for (const char* s :
         {"shop_armory", "shop_workshop", "banner", "lamp_post", "campfire", "shrine_crystal", "column", "column_broken",
          "fence", "barrel", "grave_cross", "grave_wing", "lumber", "pxl_apple", "pxl_barrel", "pxl_barrel_drink",
          "pxl_basket", "pxl_book_1", "pxl_book_3", "pxl_bottle_1", "pxl_bread", "pxl_candlestick_1",
          "pxl_candlestick_3", "pxl_cart", "pxl_cup_1", "pxl_elixir_1", "pxl_elixir_2", "pxl_elixir_3", "pxl_flower_1",
          "pxl_flower_7", "pxl_jug", "pxl_mushroom_1", "pxl_mushroom_2", "pxl_pie", "pxl_plate", "pxl_potatoes",
          "pxl_scrolls", "pxl_sunflower", "pxl_table_round", "pxl_table_small", "pxl_tablecloth_small"})
        n.emplace_back("props", s);
    return n;
}

Scene build_prop(const std::string& folder, const std::string& n) {
    // The path seeds the maker's random numbers, so a prop looks the same on every run, while
    // tree_01 and tree_02 differ although they share their code.
    Maker m(folder + "/" + n + ".glb");
    // True only for a match at the very start, so "shrine_crystal" is not taken for one of the
    // "crystal_" props.
    auto starts = [&](const char* p) { return n.rfind(p, 0) == 0; };
    if (n == "tower") tower(m, 7.0f, 1.6f);
    else if (n == "wonder") wonder(m);
    else if (n == "gate_post") add_box(m.prim("stone"), {0, 1.6f, 0}, {1.2f, 3.2f, 1.2f});
    else if (n == "gate_tower") tower(m, 5.0f, 1.5f);
    else if (n == "gate_leaf_l" || n == "gate_leaf_r") {
        // A leaf hangs from its hinge at the origin and reaches inwards.
        float dir = n == "gate_leaf_l" ? 1.0f : -1.0f;
        add_box(m.prim("wood"), {dir * 1.5f, 1.6f, 0}, {3.0f, 3.2f, 0.25f});
        // The straps sit 5 mm deep in the front of the leaf and stand out 3.5 cm, so the two
        // surfaces never lie in one plane and flicker.
        for (float y : {0.6f, 2.6f}) add_box(m.prim("metal"), {dir * 1.5f, y, 0.14f}, {3.0f, 0.15f, 0.04f});
    } else if (n == "town_wall") {
        // The reference may be kept here because the wall uses one material; asking the maker for
        // another primitive while holding it could leave it dangling.
        Prim& p = m.prim("stone");
        add_box(p, {0, 1.8f, 0}, {9.484f, 3.6f, 1.6f});
        // The first merlon is centred half its width in from the end, at -4.292, and the sixth
        // comes to about 4.30 at the other end. They stand on the wall's top at 3.6 m.
        for (int i = 0; i < 6; ++i) add_box(p, {-4.742f + 0.45f + static_cast<float>(i) * 1.7187f, 3.9f, 0}, {0.9f, 0.6f, 1.6f});
    } else if (n == "town_tower") tower(m, 6.0f, 1.5f);
    else if (n == "wall") add_box(m.prim("stone"), {0, 1.2f, 0}, {4.0f, 2.4f, 1.0f});
    else if (starts("tree_") || starts("pine_")) {
        // One height drives every other measure, so a tree scales as a whole. At h = 6 the trunk
        // ends at 3 m and a pine's cone runs from 1.8 to 6.3 m, hiding the top of the trunk.
        float h = 5.0f + m.rng.range(0, 1.5f);
        add_cylinder(m.prim("bark"), {0, 0, 0}, h * 0.5f, 0.22f, 0.15f, 7);
        if (starts("pine_")) add_cone(m.prim("leaves"), {0, h * 0.3f, 0}, h * 0.75f, h * 0.22f, 8);
        else m.lump("leaves", {0, h * 0.68f, 0}, {h * 0.28f, h * 0.25f, h * 0.28f}, 0.15f);
    } else if (starts("rock_")) m.lump("dark_stone", {0, 0.5f, 0}, {0.9f, 0.6f, 0.8f}, 0.2f);
    else if (starts("bush_")) m.lump("leaves", {0, 0.45f, 0}, {0.6f, 0.45f, 0.6f}, 0.2f);
    else if (n == "mushroom") {
        add_cylinder(m.prim("cloth"), {0, 0, 0}, 0.4f, 0.08f, 0.06f, 6);
        add_sphere(m.prim("roof"), {0, 0.45f, 0}, {0.3f, 0.16f, 0.3f}, 8, 4);
    } else if (n == "pumpkin") add_sphere(m.prim("food"), {0, 0.25f, 0}, {0.35f, 0.25f, 0.35f}, 10, 6);
    else if (starts("crystal_")) add_cone(m.prim("crystal"), {0, 0, 0}, 1.2f, 0.3f, 6);
    else if (starts("shop_")) {
        add_box(m.prim("wood"), {0, 1.5f, 0}, {4, 3, 3});
        // The gable in x and y, drawn out along z. It is 0.3 m wider than the walls on each side
        // and 0.2 m longer at each end, which makes the eaves; the ridge is at 4.6 m.
        std::vector<std::array<float, 2>> roof{{-2.3f, 0}, {2.3f, 0}, {0, 1.6f}};
        add_extrusion(m.prim("roof"), roof, -1.7f, 1.7f, {0, 3.0f, 0});
        if (n == "shop_armory") add_box(m.prim("metal"), {0, 1.0f, 1.6f}, {0.8f, 1.2f, 0.1f});
        else add_cylinder(m.prim("dark_stone"), {1.4f, 3.0f, 0.8f}, 1.6f, 0.25f, 0.2f, 8);  // chimney
    } else if (n == "banner") {
        add_cylinder(m.prim("wood"), {0, 0, 0}, 3.0f, 0.05f, 0.04f, 6);
        // The cloth begins 2.5 cm from the middle of the pole, inside its radius, so that it hangs
        // on without a gap.
        add_box(m.prim("team_cloth"), {0, 2.3f, 0.4f}, {0.04f, 1.2f, 0.75f});
    } else if (n == "lamp_post") {
        add_cylinder(m.prim("metal"), {0, 0, 0}, 2.4f, 0.06f, 0.05f, 6);
        add_sphere(m.prim("flame"), {0, 2.5f, 0}, {0.14f, 0.16f, 0.14f}, 6, 4);
    } else if (n == "campfire") {
        for (int i = 0; i < 3; ++i) {
            Pen log;
            // Steps of 2.1 radians are close to a third of a turn, so the three logs lean out
            // evenly, each tilted 1.2 radians from upright.
            log.turn = axis_angle({std::cos(static_cast<float>(i) * 2.1f), 0, std::sin(static_cast<float>(i) * 2.1f)}, 1.2f);
            add_cylinder(m.prim("wood"), {0, 0.15f, 0}, 0.7f, 0.06f, 0.06f, 6, log);
        }
        add_cone(m.prim("flame"), {0, 0.1f, 0}, 0.7f, 0.25f, 6);
    } else if (n == "shrine_crystal") {
        add_cylinder(m.prim("stone"), {0, 0, 0}, 0.6f, 1.0f, 0.8f, 8);
        add_cone(m.prim("crystal"), {0, 0.6f, 0}, 1.8f, 0.35f, 6);
    } else if (n == "column" || n == "column_broken") {
        add_cylinder(m.prim("stone"), {0, 0, 0}, n == "column" ? 4.0f : 1.8f, 0.4f, 0.35f, 10);
    } else if (n == "fence") {
        // Three posts at -0.9, 0 and 0.9; the rail is 2 m long and so sticks out a little past the
        // outer ones.
        for (int i = -1; i <= 1; ++i) add_box(m.prim("wood"), {static_cast<float>(i) * 0.9f, 0.5f, 0}, {0.1f, 1.0f, 0.1f});
        add_box(m.prim("wood"), {0, 0.7f, 0}, {2.0f, 0.08f, 0.05f});
    } else if (n == "barrel") add_cylinder(m.prim("wood"), {0, 0, 0}, 0.9f, 0.32f, 0.32f, 10);
    else if (n == "grave_cross") {
        add_box(m.prim("dark_stone"), {0, 0.55f, 0}, {0.12f, 1.1f, 0.12f});
        add_box(m.prim("dark_stone"), {0, 0.8f, 0}, {0.55f, 0.12f, 0.12f});
    } else if (n == "grave_wing") {
        add_box(m.prim("dark_stone"), {0, 0.2f, 0}, {0.6f, 0.4f, 0.3f});
        // Like the shop's gable, this outline runs counter-clockwise. It starts at the top of the
        // foot, 0.4 m up, and is 8 cm thick.
        std::vector<std::array<float, 2>> wing{{0, 0}, {0.5f, 0.3f}, {0.4f, 0.9f}, {0, 0.6f}};
        add_extrusion(m.prim("stone"), wing, -0.04f, 0.04f, {0, 0.4f, 0});
    } else if (n == "lumber") {
        Pen side;
        side.turn = axis_angle({0, 0, 1}, pi / 2);
        // Three logs at the bottom and two on top: i / 3 is the row and i % 3 the place in it. The
        // rows are 0.18 apart, one log's diameter, so the upper ones rest on the lower.
        for (int i = 0; i < 5; ++i) add_cylinder(m.prim("wood"), {0.9f, 0.1f + 0.18f * static_cast<float>(i / 3), static_cast<float>(i % 3) * 0.2f - 0.2f}, 1.8f, 0.09f, 0.09f, 6, side);
    } else small_prop(m, n);
    // Has to stay behind all the branches above, as it can only register names that are already in
    // the scene.
    register_materials(m.s);
    // A member is not moved out on return by itself, so without the move the whole scene would be
    // copied.
    return std::move(m.s);
}

// The size is measured on the finished scene instead of being written down per prop, so it follows
// any change to a shape.
void add_props(Pack& pack) {
    for (const auto& [folder, name] : prop_names()) {
        Scene s = build_prop(folder, name);
        Vec3 size = scene_bounds(s).size();
        // Rounds to a tenth of a millimetre, and in double: a float such as 0.1f would otherwise
        // be printed as 0.10000000149011612.
        auto r = [](float v) { return std::round(static_cast<double>(v) * 10000.0) / 10000.0; };
        nlohmann::json side{{"size", {r(size.x), r(size.y), r(size.z)}}};
        pack.put(folder + "/" + name + ".glb", write_glb(s));
        pack.put(folder + "/" + name + ".json", side.dump(2) + "\n");
    }
}

}  // namespace art
