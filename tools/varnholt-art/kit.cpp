/*
 * Turns a model name into a scene of cylinders, boxes, cones, spheres and cards: make picks a
 * recipe by the name's prefix, and the number at the name's end usually sets the size. Each recipe
 * draws through a Maker, which holds the scene and a random stream taken from the model's path, so
 * the order of draws within a recipe is part of the model's shape. When the shapes are done, make
 * gathers the materials they named. One material table serves both these glTF materials and
 * materials.json. add_kit runs the whole name list through this and puts the models, their sizes
 * and the material text into the pack.
 */
#include "kit.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <numbers>

#include <nlohmann/json.hpp>

namespace art {

namespace {

constexpr float pi = std::numbers::pi_v<float>;

// Both ends are included, and from > to gives an empty list. Width pads with zeros and never cuts:
// ("Tree_", 1, 9, "", 2) gives Tree_01 to Tree_09, while 13 at width 2 stays 13.
std::vector<std::string> numbered(const std::string& stem, int from, int to, const std::string& sep = "",
                                  int width = 0) {
    std::vector<std::string> out;
    for (int i = from; i <= to; ++i) {
        std::string n = std::to_string(i);
        while (static_cast<int>(n.size()) < width) n = "0" + n;
        out.push_back(stem + sep + n);
    }
    return out;
}

void append(std::vector<std::string>& a, const std::vector<std::string>& b) { a.insert(a.end(), b.begin(), b.end()); }

// The extra keys go into materials.json as they stand. gltf_material reads only cutoff, blend,
// additive, emission_colour and metallic from them, so the others do not affect the material it
// returns.
struct KitMaterial {
    const char* name;
    std::array<float, 4> colour;
    nlohmann::json extra;  // the material's other keys
};

// The pack's materials: colours are this project's own.
const std::vector<KitMaterial>& kit_material_table() {
    // The JSON library reads a braced list as an object when every element is a pair that starts
    // with a string, and as an array otherwise. So {{"cutoff", 0.4}, ...} becomes an object, while
    // {0.3, 0.65, 1.0} stays an array of three numbers.
    static const std::vector<KitMaterial> table{
        {"Tree_leaves", {0.28f, 0.5f, 0.2f, 1}, {{"cutoff", 0.4}, {"roughness", 0.85}}},
        {"Tree_bark", {0.36f, 0.25f, 0.16f, 1}, {{"roughness", 0.95}}},
        {"Bush_leaves", {0.3f, 0.46f, 0.18f, 1}, {{"cutoff", 0.45}}},
        {"Plants", {0.36f, 0.55f, 0.22f, 1}, {{"cutoff", 0.5}}},
        {"Ground_decals", {0.4f, 0.33f, 0.22f, 0.85f}, {{"blend", true}, {"roughness", 1.0}}},
        {"Stone_elements", {0.72f, 0.7f, 0.66f, 1},
         {{"base", "moba/textures/Stone_elements.dds"}, {"normal", "moba/textures/Stone_elements_n.dds"}, {"roughness", 0.85}}},
        {"Rocks", {0.6f, 0.58f, 0.55f, 1},
         {{"base", "moba/textures/Rocks.dds"}, {"normal", "moba/textures/Rocks_n.dds"}, {"roughness", 0.9}}},
        // Banner cloth in the team dye's green key, so that a dyed banner
        // shows its seat's colour.
        {"banner", {0.32f, 0.6f, 0.26f, 1}, {{"roughness", 0.9}}},
        {"Wood", {0.48f, 0.33f, 0.19f, 1}, {{"roughness", 0.9}}},
        {"Metal", {0.55f, 0.56f, 0.58f, 1}, {{"metallic", 0.8}, {"roughness", 0.4}, {"reflectance", 0.6}}},
        {"Cloth", {0.62f, 0.52f, 0.38f, 1}, {{"roughness", 0.95}}},
        {"Bones", {0.85f, 0.82f, 0.72f, 1}, {{"roughness", 0.7}}},
        {"Mushroom", {0.72f, 0.3f, 0.22f, 1}, {{"roughness", 0.6}}},
        {"Pottery", {0.66f, 0.42f, 0.28f, 1}, {{"roughness", 0.7}}},
        {"Crystal", {0.45f, 0.75f, 0.95f, 1}, {{"emission_colour", {0.3, 0.65, 1.0}}, {"roughness", 0.2}}},
        {"Runes", {0.3f, 0.3f, 0.32f, 1},
         {{"emission", "textures/runes.png"}, {"emission_colour", {0.5, 0.8, 1.0}}, {"cutoff", 0.3}}},
        {"Energy", {0.6f, 0.8f, 1.0f, 1}, {{"emission_colour", {0.6, 0.85, 1.0}}, {"tint", {1.0, 1.0, 1.0, 0.4}}}},
        {"Fire", {1.0f, 0.6f, 0.2f, 1}, {{"additive", true}, {"base", "moba/fx/Fire1_particle.png"}, {"emission_colour", {1.0, 0.55, 0.15}}}},
        {"Glow", {1.0f, 0.85f, 0.5f, 1}, {{"additive", true}, {"base", "moba/fx/Glow1.png"}}},
        {"Lightshafts", {1.0f, 0.95f, 0.8f, 0.5f}, {{"blend", true}, {"base", "moba/fx/Lightshafts.png"}}},
        {"Ground", {0.45f, 0.4f, 0.3f, 1},
         {{"base", "moba/textures/Ground_01.dds"}, {"normal", "moba/textures/Ground_01_n.dds"}, {"shader", 2}}},
    };
    return table;
}

// Searches the table from the top, so the first entry of a name wins. A name that is not in the
// table is no error: it gives a material with that name and default values.
Material gltf_material(const std::string& name) {
    for (const KitMaterial& m : kit_material_table())
        if (name == m.name) {
            Material g{name, m.colour};
            // The presence of a key decides here, not its value, and cutoff comes first: a
            // material with both cutoff and blend would be masked. Without any of the three keys
            // alpha keeps its default.
            if (m.extra.contains("cutoff")) {
                g.alpha = "MASK";
                g.cutoff = m.extra["cutoff"].get<float>();
            } else if (m.extra.contains("blend") || m.extra.contains("additive")) {
                g.alpha = "BLEND";
            }
            if (m.extra.contains("emission_colour"))
                for (int i = 0; i < 3; ++i) g.emissive[static_cast<std::size_t>(i)] = m.extra["emission_colour"][static_cast<std::size_t>(i)].get<float>();
            // This reads g.alpha, so it must come after the alpha mode is chosen. A material that
            // has blend alone, such as Ground_decals, stays single-sided.
            g.double_sided = name == "banner" || m.extra.contains("additive") || g.alpha == "MASK";
            if (m.extra.contains("metallic")) g.metallic = m.extra["metallic"].get<float>();
            return g;
        }
    return Material{name};
}

// Walks back over the digits at the very end of the name: Tree_07 gives 7. A name that ends in a
// letter has no such digits and gives 1, so Rock_14A counts as 1, not 14.
float num_suffix(const std::string& name) {
    std::size_t i = name.size();
    while (i > 0 && std::isdigit(static_cast<unsigned char>(name[i - 1]))) --i;
    return i < name.size() ? std::stof(name.substr(i)) : 1.0f;
}

// ---- families -------------------------------------------------------------

void tree(Maker& m, float height, bool pine, bool small) {
    // The height varies by a tenth either way, and every other measure of the tree is a share of
    // h, so its proportions hold at any size.
    float h = height * m.rng.range(0.9f, 1.1f);
    add_cylinder(m.prim("Tree_bark"), {0, 0, 0}, h * 0.45f, h * 0.045f, h * 0.03f, 7);
    if (pine) {
        // Each cone starts below the tip of the one under it, so no trunk shows between them. The
        // bases lie at 0.25, 0.47 and 0.69 of h and the tips at 0.75, 0.89 and 1.03; the trunk
        // ends at 0.45, inside the lowest cone.
        for (int i = 0; i < 3; ++i) {
            float y = h * (0.25f + 0.22f * static_cast<float>(i));
            add_cone(m.prim("Tree_leaves"), {0, y, 0}, h * (0.5f - 0.08f * static_cast<float>(i)),
                     h * (0.26f - 0.06f * static_cast<float>(i)), 8);
        }
    } else {
        int lumps = small ? 2 : 4;
        for (int i = 0; i < lumps; ++i) {
            // The first lump sits on the trunk's axis (d = 0) and the others stand off it at a
            // random angle. The first draws an angle too, though it has no effect on its place;
            // dropping that draw would change every lump after it.
            float a = m.rng.range(0, 2 * pi), d = h * (i == 0 ? 0.0f : 0.14f);
            float r = h * m.rng.range(0.2f, 0.28f);
            m.lump("Tree_leaves", {std::cos(a) * d, h * m.rng.range(0.58f, 0.72f), std::sin(a) * d}, {r, r * 0.85f, r}, 0.15f);
        }
    }
}

void dead_tree(Maker& m, bool fallen) {
    float h = m.rng.range(3.2f, 4.5f);
    Prim& bark = m.prim("Tree_bark");
    if (fallen) {
        // Cylinders are built upright along y, and a quarter turn about z lays this one along x.
        // The starting point is half the length off the origin for that reason.
        Pen side;
        side.turn = axis_angle({0, 0, 1}, pi / 2);
        add_cylinder(bark, {h * 0.5f, 0.25f, 0}, h, 0.25f, 0.18f, 8, side);
        add_cylinder(bark, {-h * 0.5f, 0, 0}, 0.5f, 0.3f, 0.25f, 8);  // stump
    } else {
        add_cylinder(bark, {0, 0, 0}, h, 0.2f, 0.05f, 7);
        // 2.1 radians is close to a third of a turn, so the three branches spread evenly round the
        // trunk. They start at 0.45, 0.6 and 0.75 of the height and lean 0.8 radians, about 46
        // degrees, from upright.
        for (int i = 0; i < 3; ++i) {
            Pen b;
            b.turn = axis_angle({std::cos(static_cast<float>(i) * 2.1f), 0, std::sin(static_cast<float>(i) * 2.1f)}, 0.8f);
            add_cylinder(bark, {0, h * (0.45f + 0.15f * static_cast<float>(i)), 0}, h * 0.3f, 0.06f, 0.02f, 5, b);
        }
    }
}

// A flat rock takes a fixed height and so makes one draw fewer, which shifts all later draws of
// that model.
void rock(Maker& m, float size, bool flat) {
    Vec3 r{size * m.rng.range(0.5f, 0.7f), size * (flat ? 0.25f : m.rng.range(0.35f, 0.55f)), size * m.rng.range(0.45f, 0.65f)};
    // The centre lies at 0.8 of the vertical radius, so the rock sinks a fifth of that radius into
    // the ground and shows no gap beneath.
    m.lump("Rocks", {0, r.y * 0.8f, 0}, r, 0.2f);
    // Only larger rocks get a second, half-size lump at their side. With make's size of 0.6 + 0.25
    // n, Rock_03 (1.35) has one lump and Rock_04 (1.6) has two.
    if (size > 1.5f) m.lump("Rocks", {r.x * 0.6f, r.y * 0.4f, r.z * 0.3f}, r * 0.5f, 0.25f);
}

// Spreads the cards over half a turn only, since a card's plane already reaches to both sides of
// the axis: three cards stand at 0, 60 and 120 degrees. A full turn would lay cards in the same
// plane when n is even.
void cards(Maker& m, const std::string& material, int n, float w, float h) {
    for (int i = 0; i < n; ++i) {
        Pen p;
        p.turn = axis_angle({0, 1, 0}, pi * static_cast<float>(i) / static_cast<float>(n));
        add_card(m.prim(material), {0, h * 0.5f, 0}, w, h, true, p);
    }
}

// The cap spans 0.53 to 0.97 of h and the stem ends at 0.7, so the stem's top is hidden inside the
// cap.
void mushroom(Maker& m, float h) {
    add_cylinder(m.prim("Bones"), {0, 0, 0}, h * 0.7f, h * 0.12f, h * 0.09f, 6);
    add_sphere(m.prim("Mushroom"), {0, h * 0.75f, 0}, {h * 0.35f, h * 0.22f, h * 0.35f}, 8, 4);
}

void column(Maker& m, float h, bool broken) {
    Prim& p = m.prim("Stone_elements");
    add_box(p, {0, 0.15f, 0}, {0.9f, 0.3f, 0.9f});
    // A whole shaft fills the space between the two 0.3 slabs: at h = 3.5 it runs from 0.3 to 3.2,
    // where the upper slab begins. A broken one is half of h long and has no upper slab.
    add_cylinder(p, {0, 0.3f, 0}, broken ? h * 0.5f : h - 0.6f, 0.32f, 0.28f, 10);
    if (!broken) add_box(p, {0, h - 0.15f, 0}, {0.9f, 0.3f, 0.9f});
}

void wall_piece(Maker& m, const std::string& material, float length, float height, float depth) {
    Prim& p = m.prim(material);
    // Courses of blocks (or planks) along x, centred on the origin, as long
    // and as high as the piece is laid by.
    int courses = std::max(2, static_cast<int>(height / 0.5f));
    // The course count is rounded down and the height shared out again, so the courses always add
    // up to the full height: 2.2 gives 4 courses of 0.55. The random depth makes the faces uneven
    // but never exceeds the depth asked for.
    float ch = height / static_cast<float>(courses);
    for (int c = 0; c < courses; ++c) {
        add_box(p, {0, ch * (static_cast<float>(c) + 0.5f), 0}, {length, ch, depth * m.rng.range(0.92f, 1.0f)});
    }
}

// The cap sits on top of h, not within it, so the whole post is 0.16 higher: a height of 2.6 gives
// 2.76.
void post(Maker& m, const std::string& material, float w, float h) {
    add_box(m.prim(material), {0, h * 0.5f, 0}, {w, h, w});
    add_box(m.prim(material), {0, h + 0.08f, 0}, {w * 1.2f, 0.16f, w * 1.2f});
}

// A tower base of separate courses, a ring and merlons, none sharing a
// corner with the next (each reaches 1 cm into it), so that a damaged
// tower sheds them one by one.
void tower_base(Maker& m, float width, float height, int style) {
    // The parts share out the height: the foot takes 0 to 0.15, three courses 0.15 to 0.9, the
    // ring 0.9 to 0.95 and the merlons the rest. Changing one share means moving all the parts
    // above it.
    constexpr float overlap = 0.01f;
    Prim& p = m.prim("Stone_elements");
    add_cylinder(p, {0, 0, 0}, height * 0.15f + overlap, width * 0.5f, width * 0.5f, 12);
    constexpr int courses = 3;
    for (int i = 0; i < courses; ++i) {
        // f0 and f1 are the course's lower and upper ends as shares of the shaft. One course's f1
        // is the next one's f0, so heights and radii meet from course to course while the shaft
        // tapers from 0.44 to 0.4 of the width.
        const float f0 = static_cast<float>(i) / courses, f1 = static_cast<float>(i + 1) / courses;
        const float y0 = height * (0.15f + 0.75f * f0), y1 = height * (0.15f + 0.75f * f1);
        add_cylinder(p, {0, y0, 0}, y1 - y0 + overlap, width * (0.44f - 0.04f * f0), width * (0.44f - 0.04f * f1), 12);
    }
    add_cylinder(p, {0, height * 0.9f, 0}, height * 0.05f + overlap, width * 0.48f, width * 0.48f, 12);
    for (int i = 0; i < 8; ++i) {
        // The half step puts the merlons at 22.5, 67.5 degrees and so on, which leaves the four
        // axis directions open.
        const float a = 2 * pi * (static_cast<float>(i) + 0.5f) / 8;
        add_box(p, {std::sin(a) * width * 0.41f, height * 0.975f, std::cos(a) * width * 0.41f},
                {width * 0.12f, height * 0.05f, width * 0.12f});
    }
    // The callers count style differently: Tower_Base1_ passes 0 to 2, so only its third model
    // gets this wooden panel, while Tower_Base2_ passes the name's number, so its second and third
    // do.
    if (style > 1) add_box(m.prim("Wood"), {0, height * 0.5f, width * 0.42f}, {0.4f, 0.7f, 0.1f});
}

// Any kind other than Crossbow and Tesla builds the crystal. Shapes put on a named node are placed
// relative to that node: with Pivot at 0.3, a box at 0.25 ends up 0.55 above the ground.
void turret(Maker& m, const std::string& kind) {
    add_cylinder(m.prim("Stone_elements"), {0, 0, 0}, 0.3f, 0.7f, 0.6f, 10);
    if (kind == "Crossbow") {
        int pivot = m.node("Pivot", {0, 0.3f, 0});
        add_box(m.prim("Wood", pivot), {0, 0.25f, 0.1f}, {0.16f, 0.16f, 1.2f});
        add_box(m.prim("Wood", pivot), {0, 0.1f, 0}, {0.5f, 0.2f, 0.5f});
        add_box(m.prim("Metal", pivot), {0, 0.3f, 0.6f}, {1.4f, 0.08f, 0.08f});
    } else if (kind == "Tesla") {
        add_cylinder(m.prim("Metal"), {0, 0.3f, 0}, 1.2f, 0.12f, 0.08f, 8);
        for (int i = 0; i < 3; ++i)
            add_cylinder(m.prim("Metal"), {0, 0.6f + 0.3f * static_cast<float>(i), 0}, 0.06f, 0.3f, 0.3f, 10);
        // The ball reaches down to 1.45 and the rod ends at 1.5, so the two overlap and the ball
        // does not float.
        add_sphere(m.prim("Energy"), {0, 1.65f, 0}, {0.2f, 0.2f, 0.2f}, 8, 5);
    } else {  // Crystal
        int crystal = m.node("Crystal", {0, 1.1f, 0});
        add_cone(m.prim("Crystal", crystal), {0, 0, 0}, 0.45f, 0.22f, 6);
        // A half turn about x points the second cone downwards. Both bases lie at the node's
        // origin with the same radius and side count, so they close into one gem, 0.45 up and 0.35
        // down.
        Pen down;
        down.turn = axis_angle({1, 0, 0}, pi);
        add_cone(m.prim("Crystal", crystal), {0, 0, 0}, 0.35f, 0.22f, 6, down);
        int ring = m.node("Ring", {0, 1.1f, 0});
        for (int i = 0; i < 12; ++i) {
            float a = 2 * pi * static_cast<float>(i) / 12;
            Pen seg;
            // Each segment is turned by the same angle that places it, which keeps its long side
            // along the ring. Twelve pieces of 0.3 make 3.6, a little more than the circumference
            // of about 3.46 at radius 0.55, so the ring has no gaps.
            seg.turn = axis_angle({0, 1, 0}, a);
            add_box(m.prim("Metal", ring), {std::sin(a) * 0.55f, 0, std::cos(a) * 0.55f}, {0.3f, 0.05f, 0.05f}, seg);
        }
    }
}

void banner(Maker& m) {
    // The plinth stays below 0.6 m; pole and cloth rise above it.
    Prim& stone = m.prim("Stone_elements");
    add_box(stone, {0, 0.15f, 0}, {0.9f, 0.3f, 0.9f});
    add_box(stone, {0, 0.45f, 0}, {0.6f, 0.26f, 0.6f});
    add_cylinder(m.prim("Wood"), {0, 0.62f, 0}, 3.0f, 0.05f, 0.04f, 6);
    // The cloth's top edge, 2.6 + 0.7 = 3.3, is at the centre of the crossbar below. In z it runs
    // from 0.02 to 0.82, so it hangs to one side of the pole.
    add_box(m.prim("banner"), {0, 2.6f, 0.42f}, {0.04f, 1.4f, 0.8f});
    add_box(m.prim("Wood"), {0, 3.3f, 0.42f}, {0.06f, 0.06f, 0.9f});
}

void barricade(Maker& m) {
    // Pieces, each of crossed slanted spikes and one upright stake.
    for (int i = 0; i < 3; ++i) {
        // Each piece is a node of its own, numbered from 1, at x = -1.3, 0 and 1.3. The shapes
        // below are placed relative to it and so are the same for all three.
        int n = m.node("Barricade_piece" + std::to_string(i + 1), {static_cast<float>(i - 1) * 1.3f, 0, 0});
        Prim& w = m.prim("Wood", n);
        // The step of 2 skips zero: s is -1 and then 1, which mirrors both the offset and the
        // slant so that the spikes cross.
        for (int s = -1; s <= 1; s += 2) {
            Pen slant;
            slant.turn = axis_angle({1, 0, 0}, 0.7f * static_cast<float>(s));
            add_cylinder(w, {0.3f * static_cast<float>(s), 0.0f, 0}, 1.3f, 0.07f, 0.02f, 6, slant);
        }
        add_cylinder(w, {0, 0, 0.35f}, 1.4f, 0.08f, 0.03f, 6);  // the stake
    }
}

void tent(Maker& m, bool trunk) {
    std::vector<std::array<float, 2>> gable{{-1.2f, 0}, {1.2f, 0}, {0, 1.8f}};
    add_extrusion(m.prim("Cloth"), gable, -1.4f, 1.4f, {0, 0, 0});
    // The trunk here is a wooden chest-sized box beside the tent, not part of a tree.
    if (trunk) add_box(m.prim("Wood"), {1.6f, 0.3f, 0.6f}, {0.9f, 0.6f, 0.6f});
}

// make ends here for every name that none of its tests match. A misspelt name therefore raises no
// error but comes out as light shafts.
void effect(Maker& m, const std::string& name) {
    if (name == "Fire_and_Light") {
        cards(m, "Fire", 3, 0.8f, 1.2f);
        add_sphere(m.prim("Glow"), {0, 0.6f, 0}, {0.5f, 0.5f, 0.5f}, 8, 4);
    } else if (name == "Sparks") {
        for (int i = 0; i < 8; ++i)
            add_box(m.prim("Fire"), {m.rng.range(-0.4f, 0.4f), m.rng.range(0.2f, 1.5f), m.rng.range(-0.4f, 0.4f)}, {0.04f, 0.04f, 0.04f});
    } else {
        cards(m, "Lightshafts", 2, 2.0f, 6.0f);
    }
}

Scene make(const std::string& name) {
    // The same path under which add_kit stores the model. It picks the random stream, so a changed
    // folder or name gives the model different random shapes.
    Maker m("moba/models/" + name + ".glb");
    float n = num_suffix(name);
    auto starts = [&](const char* p) { return name.rfind(p, 0) == 0; };
    // The first match wins, so a longer prefix must be tested before a shorter one that it starts
    // with: Tree_Pine before Tree_, Brickwall_debris before Brickwall, Fence_elements before
    // Fence. Plain Tree_ names turn into pines above 6: Tree_07 is a pine of about 8.3.
    if (starts("Tree_Pine")) tree(m, 7 + n, true, false);
    else if (starts("Tree_Small") || starts("Tree_small")) tree(m, 2.5f + 0.3f * n, false, true);
    else if (starts("Tree_Dead")) dead_tree(m, false);
    else if (starts("Tree_Fall")) dead_tree(m, true);
    else if (starts("Tree_")) tree(m, 5.5f + 0.4f * n, n > 6, false);
    else if (starts("Rock_")) rock(m, 0.6f + 0.25f * n, name.back() == 'C');
    else if (starts("Bush_")) {
        for (int i = 0; i < 3; ++i)
            m.lump("Bush_leaves", {m.rng.range(-0.4f, 0.4f), 0.45f, m.rng.range(-0.4f, 0.4f)}, {0.5f, 0.4f, 0.5f}, 0.2f);
    } else if (starts("Plant_")) cards(m, "Plants", 3, 0.7f, 0.5f + 0.1f * n);
    else if (starts("Fern")) cards(m, "Plants", 4, 1.1f, 0.6f);
    else if (starts("Ivy")) add_card(m.prim("Plants"), {0, 1.0f, 0.02f}, 1.2f, 2.0f, true);
    else if (starts("Mushroom")) mushroom(m, 0.3f + 0.1f * n);
    else if (starts("Trunk_")) {
        Pen side;
        side.turn = axis_angle({0, 0, 1}, pi / 2);
        // The axis lies at 0.3, the radius of the thicker end, so that the trunk rests on the
        // ground.
        add_cylinder(m.prim("Tree_bark"), {0.9f, 0.3f, 0}, 1.8f, 0.3f, 0.26f, 8, side);
    } else if (starts("Bones_")) {
        for (int i = 0; i < 4; ++i) {
            Pen side;
            // The fixed 0.1 keeps the axis from having zero length when both draws are near zero.
            // The axis is mostly close to level, and a quarter turn about it lays the bone down.
            side.turn = axis_angle({m.rng.range(-1, 1), 0.1f, m.rng.range(-1, 1)}, pi / 2);
            add_cylinder(m.prim("Bones"), {m.rng.range(-0.4f, 0.4f), 0.05f, m.rng.range(-0.4f, 0.4f)}, 0.5f, 0.04f, 0.04f, 5, side);
        }
        add_sphere(m.prim("Bones"), {0, 0.12f, 0}, {0.14f, 0.12f, 0.16f}, 6, 4);
    } else if (starts("Ground_Decal")) add_card(m.prim("Ground_decals"), {0, 0.02f, 0}, 2.5f, 2.5f, false);
    else if (starts("Column")) column(m, 3.5f, name.back() == 'B' || name.back() == 'C');
    else if (starts("Block")) add_box(m.prim("Stone_elements"), {0, 0.4f, 0}, {1.0f + 0.2f * n, 0.8f, 0.8f});
    else if (starts("Brickwall_debris")) {
        for (int i = 0; i < 5; ++i)
            add_box(m.prim("Stone_elements"), {m.rng.range(-0.8f, 0.8f), 0.12f, m.rng.range(-0.6f, 0.6f)}, {0.4f, 0.22f, 0.25f});
    } else if (starts("Brickwall")) wall_piece(m, "Stone_elements", 3.0f, 1.6f + 0.2f * n, 0.4f);
    else if (starts("Floor")) add_box(m.prim("Stone_elements"), {0, 0.05f, 0}, {2.0f, 0.1f, 2.0f});
    else if (starts("Stair_el")) {
        // Each step is raised by its own height, 0.2, and set back by its own depth, 0.3, so
        // neighbouring steps meet at an edge and the top of the fourth is at 0.8.
        for (int i = 0; i < 4; ++i)
            add_box(m.prim("Stone_elements"), {0, 0.1f + 0.2f * static_cast<float>(i), 0.3f * static_cast<float>(i)}, {2.0f, 0.2f, 0.3f});
    } else if (starts("Rune_")) add_cylinder(m.prim("Runes"), {0, 0, 0}, 0.05f, 0.6f, 0.6f, 12);
    else if (starts("Crystal")) {
        for (int i = 0; i < 3; ++i) {
            Pen t;
            t.turn = axis_angle({m.rng.range(-1, 1), 0, m.rng.range(-1, 1)}, m.rng.range(0.0f, 0.4f));
            add_cone(m.prim("Crystal"), {m.rng.range(-0.2f, 0.2f), 0, m.rng.range(-0.2f, 0.2f)}, 0.8f + 0.15f * n, 0.18f, 6, t);
        }
    } else if (starts("Jar")) add_cylinder(m.prim("Pottery"), {0, 0, 0}, 0.7f, 0.25f, 0.15f, 10);
    else if (name == "Stone_wall1") wall_piece(m, "Stone_elements", 3.44f, 2.2f, 0.7f);
    else if (name == "Stone_wall1_pillar") post(m, "Stone_elements", 0.9f, 2.6f);
    else if (name == "Wall_Stone_el2") wall_piece(m, "Stone_elements", 2.48f, 2.13f, 0.5f);
    else if (name == "Wall_Stone_el1") post(m, "Stone_elements", 0.7f, 2.3f);
    else if (name == "Wall_sf_el2") wall_piece(m, "Stone_elements", 2.37f, 1.52f, 0.45f);
    else if (name == "Wall_wood_el2") wall_piece(m, "Wood", 2.45f, 2.05f, 0.25f);
    else if (name == "Wall_wood_el1") post(m, "Wood", 0.35f, 2.2f);
    else if (starts("Tower_Base1_")) {
        const float width[3] = {2.12f, 2.14f, 2.13f}, height[3] = {2.89f, 2.91f, 2.91f};
        // The names end in 1 to 3, which become the index 0 to 2; the index also serves as the
        // style.
        int i = static_cast<int>(n) - 1;
        tower_base(m, width[i], height[i], i);
    } else if (starts("Tower_Base2_")) {
        // The battlefield puts a tower's crown where the stretched column
        // of a base of these sizes ends; a taller base would bury it.
        const float height[3] = {2.91f, 2.91f, 3.04f};
        // Only the height's index is clamped; the style is the name's number as it is.
        tower_base(m, 2.29f, height[std::clamp(static_cast<int>(n) - 1, 0, 2)], static_cast<int>(n));
    }
    else if (starts("Tow_Crossbow")) turret(m, "Crossbow");
    else if (starts("Tow_Tesla")) turret(m, "Tesla");
    else if (starts("Tow_Crystal")) turret(m, "Crystal");
    else if (name == "Campfire") {
        for (int i = 0; i < 6; ++i) {
            float a = 2 * pi * static_cast<float>(i) / 6;
            add_sphere(m.prim("Rocks"), {std::cos(a) * 0.5f, 0.08f, std::sin(a) * 0.5f}, {0.14f, 0.1f, 0.14f}, 6, 4);
        }
        Pen log;
        log.turn = axis_angle({0, 0, 1}, 1.1f);
        add_cylinder(m.prim("Wood"), {0, 0.2f, 0}, 0.6f, 0.06f, 0.06f, 6, log);
    } else if (name == "Tent1" || name == "Tent1_trunk") tent(m, name == "Tent1_trunk");
    else if (starts("Fence_elements")) add_box(m.prim("Wood"), {0, 0.5f, 0}, {0.12f, 1.0f, 0.12f});
    else if (starts("Fence")) {
        for (int i = -1; i <= 1; ++i) add_box(m.prim("Wood"), {static_cast<float>(i) * 0.9f, 0.5f, 0}, {0.1f, 1.0f, 0.1f});
        // The rails are 2.0 long and the outer posts end at 0.95 on either side, so the rails
        // stick out by 0.05 at both ends.
        add_box(m.prim("Wood"), {0, 0.7f, 0}, {2.0f, 0.08f, 0.05f});
        add_box(m.prim("Wood"), {0, 0.35f, 0}, {2.0f, 0.08f, 0.05f});
    } else if (name == "Lantern1") {
        add_cylinder(m.prim("Wood"), {0, 0, 0}, 2.0f, 0.05f, 0.05f, 6);
        add_box(m.prim("Metal"), {0, 2.1f, 0}, {0.25f, 0.3f, 0.25f});
        add_sphere(m.prim("Glow"), {0, 2.1f, 0}, {0.1f, 0.12f, 0.1f}, 6, 4);
    } else if (name == "Lumber") {
        Pen side;
        side.turn = axis_angle({0, 0, 1}, pi / 2);
        // i / 3 is a whole-number division and gives the layer, i % 3 the place within it: two
        // layers of three logs. The layers are 0.2 apart and the logs 0.22 thick, so the upper
        // ones press slightly into the lower.
        for (int i = 0; i < 6; ++i)
            add_cylinder(m.prim("Wood"), {1.0f, 0.12f + 0.2f * static_cast<float>(i / 3), static_cast<float>(i % 3) * 0.24f - 0.24f},
                         2.0f, 0.11f, 0.11f, 6, side);
    } else if (name == "Banner") banner(m);
    else if (name == "Barricade1") barricade(m);
    else if (name == "Prop_Barrel") add_cylinder(m.prim("Wood"), {0, 0, 0}, 0.9f, 0.32f, 0.32f, 10);
    else if (starts("Prop_Cargo")) add_box(m.prim("Wood"), {0, 0.35f, 0}, {0.8f + 0.1f * n, 0.7f, 0.7f});
    else if (starts("Prop_Chest")) {
        add_box(m.prim("Wood"), {0, 0.25f, 0}, {0.8f, 0.5f, 0.5f});
        // The band is 0.01 larger than the box on each side, so its faces never share a plane with
        // the wood and cannot flicker against it.
        add_box(m.prim("Metal"), {0, 0.52f, 0}, {0.82f, 0.06f, 0.52f});
    } else if (name == "Prop_Sword") {
        add_box(m.prim("Metal"), {0, 0.5f, 0}, {0.06f, 0.9f, 0.015f});
        add_box(m.prim("Wood"), {0, 1.0f, 0}, {0.2f, 0.04f, 0.04f});
    } else if (name == "Prop_shield") add_cylinder(m.prim("Wood"), {0, 0, 0}, 0.05f, 0.4f, 0.4f, 12);
    else if (starts("Wagon_")) {
        if (name == "Wagon_wagon") {
            add_box(m.prim("Wood"), {0, 0.7f, 0}, {1.4f, 0.5f, 2.6f});
            Pen wheel;
            wheel.turn = axis_angle({0, 0, 1}, pi / 2);
            for (int i = 0; i < 4; ++i)
                add_cylinder(m.prim("Wood"), {i % 2 ? 0.72f : -0.82f, 0.45f, i < 2 ? -0.9f : 0.9f}, 0.1f, 0.45f, 0.45f, 12, wheel);
        } else if (name == "Wagon_Tracks1") {
            for (int i = -1; i <= 1; i += 2) add_box(m.prim("Metal"), {static_cast<float>(i) * 0.6f, 0.05f, 0}, {0.1f, 0.1f, 4.0f});
        } else if (name == "Wagon_gate1") {
            // A timber portal: two deep posts and a lintel round an opening
            // 1.7 m wide, 2.03 m high and 1.9 m deep, just larger than the
            // dark tunnel the battlefield puts behind the doorway (1.68 by
            // 2 m), which shows through it and hides inside the frame.
            for (int i = -1; i <= 1; i += 2)
                add_box(m.prim("Wood"), {static_cast<float>(i) * 1.0f, 1.215f, 0}, {0.3f, 2.43f, 1.9f});
            // The posts' inner faces are at 1.0 - 0.15 = 0.85 on either side, which gives the 1.7
            // opening. The lintel spans 2.03 to 2.43, ending level with the posts, so moving or
            // resizing any of these boxes changes the opening.
            add_box(m.prim("Wood"), {0, 2.23f, 0}, {2.3f, 0.4f, 1.9f});
        } else {
            // Wagon_beam1 and Wagon_pickaxe both come here and get the same plain post.
            add_box(m.prim("Wood"), {0, 0.6f, 0}, {0.2f, 1.2f, 0.2f});
        }
    } else effect(m, name);
    // Runs after all shapes exist, since only then is it known which materials the model uses. A
    // material used on several nodes comes up once for each, as Wood does for the three barricade
    // pieces.
    for (const Node& nd : m.s.nodes)
        for (const Prim& p : nd.prims) m.s.material(gltf_material(p.material));
    // A member of a local object is not moved by a plain return, so without std::move the whole
    // scene would be copied.
    return std::move(m.s);
}

}  // namespace

// Finds the node's primitive for this material or adds one, so that shapes of the same material on
// a node share a primitive. Node 0 is the root that the constructor adds; any other index must
// come from node(). Callers finish with the reference before they ask for another material or
// node, as adding one may move the stored primitives.
Prim& Maker::prim(const std::string& material, int node) {
    auto& prims = s.nodes[static_cast<std::size_t>(node)].prims;
    for (Prim& p : prims)
        if (p.material == material) return p;
    return prims.emplace_back(Prim{material});
}

int Maker::node(const std::string& name, Vec3 at, int parent) { return s.add_node(name, parent, at); }

void Maker::lump(const std::string& material, Vec3 c, Vec3 r, float rough, int node) {
    // Every lump takes 97 draws from the stream, whatever its size, so a lump added in the middle
    // of a recipe changes everything random after it.
    std::vector<float> bumps(97);
    for (float& b : bumps) b = rng.range(-rough, rough);
    add_sphere(prim(material, node), c, r, 9, 6, {}, bumps);
}

// A name added here also needs a matching test in make, or it is built as light shafts. Its ending
// matters too, since make takes sizes and variants from the last digits or letter.
std::vector<std::string> kit_names() {
    std::vector<std::string> n;
    append(n, numbered("Tree_", 1, 9, "", 2));
    append(n, numbered("Tree_Pine_", 1, 5));
    append(n, numbered("Tree_Small_", 1, 4, "", 2));
    // The small s here is the reason why make tests for both Tree_Small and Tree_small.
    n.push_back("Tree_small_05");
    append(n, numbered("Tree_Dead", 1, 3));
    append(n, numbered("Tree_Fall", 1, 5));
    append(n, numbered("Rock_", 1, 13, "", 2));
    // The lettered rocks all count as number 1 and get size 0.85, and those ending in C are the
    // flat ones. Rock_15 and Rock_16 keep their numbers and are far larger, 4.35 and 4.6.
    append(n, {"Rock_14A", "Rock_14B", "Rock_14C", "Rock_15", "Rock_16", "Rock_17A", "Rock_17B", "Rock_17C"});
    append(n, numbered("Bush_", 1, 9, "", 2));
    append(n, numbered("Plant_", 1, 7, "", 2));
    n.push_back("Fern1");
    append(n, numbered("Ivy", 1, 5));
    append(n, {"Mushroom1", "Mushroom1B", "Mushroom2A", "Mushroom3A", "Mushroom3B", "Mushroom4A"});
    append(n, numbered("Trunk_", 1, 3, "", 2));
    append(n, numbered("Bones_", 1, 5, "", 2));
    append(n, numbered("Ground_Decal", 1, 3));
    append(n, {"Ground_Decal_Leaves1", "Ground_Decal_Leaves2", "Ground_Decal_grass1"});
    append(n, {"Column1", "Column2", "Column3A", "Column3B", "Column3C", "Block1", "Block3", "Block4", "Brickwall1",
               "Brickwall3", "Brickwall_debris1", "Brickwall_debris2"});
    append(n, numbered("Floor", 1, 6));
    append(n, numbered("Stair_el", 1, 8));
    append(n, numbered("Rune_", 1, 6, "", 2));
    append(n, numbered("Crystal", 1, 5));
    append(n, {"Jar1A", "Jar1B", "Jar2A", "Jar2B"});
    append(n, {"Stone_wall1", "Stone_wall1_pillar", "Wall_Stone_el1", "Wall_Stone_el2", "Wall_sf_el2", "Wall_wood_el1",
               "Wall_wood_el2"});
    append(n, numbered("Tower_Base1_", 1, 3));
    append(n, numbered("Tower_Base2_", 1, 3));
    append(n, numbered("Tow_Crossbow", 1, 3));
    append(n, numbered("Tow_Tesla", 1, 3));
    append(n, numbered("Tow_Crystal", 1, 3));
    append(n, {"Campfire", "Tent1", "Tent1_trunk"});
    append(n, numbered("Fence", 1, 3));
    append(n, {"Fence_elements1", "Fence_elements2", "Lantern1", "Lumber", "Banner", "Barricade1", "Prop_Barrel"});
    append(n, numbered("Prop_Cargo", 1, 3));
    append(n, numbered("Prop_Chest", 1, 3));
    append(n, {"Prop_Sword", "Prop_shield", "Wagon_wagon", "Wagon_gate1", "Wagon_beam1", "Wagon_Tracks1", "Wagon_pickaxe"});
    // The last three names take the same path through effect, which draws nothing random for them,
    // so their shapes are identical.
    append(n, {"Fire_and_Light", "Sparks", "Lightshafts_Magic", "Lightshafts_day", "Lightshafts_moon"});
    return n;
}

Scene build_kit_model(const std::string& name) { return make(name); }

std::string kit_materials() {
    nlohmann::json j = nlohmann::json::object();
    for (const KitMaterial& m : kit_material_table()) {
        // Works on a copy, so that the shared table, which gltf_material reads too, never gains
        // the colour key. The JSON object sorts its keys, so the order of the table does not show
        // in the text.
        nlohmann::json e = m.extra;
        e["colour"] = {m.colour[0], m.colour[1], m.colour[2], m.colour[3]};
        j[m.name] = e;
    }
    return j.dump(2) + "\n";
}

namespace {
// Rounds to four decimals in double, not float. A float written directly would show its binary
// error: 2.12f would come out as 2.119999885559082 instead of 2.12.
nlohmann::json triple(Vec3 v) {
    auto r = [](float x) { return std::round(static_cast<double>(x) * 10000.0) / 10000.0; };
    return nlohmann::json::array({r(v.x), r(v.y), r(v.z)});
}
}  // namespace

void add_kit(Pack& pack) {
    nlohmann::json sizes = nlohmann::json::object();
    for (const std::string& name : kit_names()) {
        // The file and the box come from the same scene, so the listed size always belongs to the
        // model as written. Floor1, for example, gets size 2, 0.1, 2 and low -1, 0, -1.
        Scene s = build_kit_model(name);
        pack.put("moba/models/" + name + ".glb", write_glb(s));
        // The box's lowest corner too: the kit sheet frames each model by
        // its box, and few models are centred on their origin.
        const Bounds b = scene_bounds(s);
        sizes[name] = {{"size", triple(b.size())}, {"low", triple(b.lo)}};
    }
    pack.put("moba/models.json", sizes.dump(2) + "\n");
    pack.put("moba/materials.json", kit_materials());
}

}  // namespace art
