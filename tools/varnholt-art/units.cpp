/*
 * Turns the game data into unit art: animated models built from simple solids, a small JSON file
 * beside each one, and a set of team-coloured textures per faction. add_units drives it all:
 * unit_requests lists the models to make, build_figure builds each scene, and side_file and
 * team_texture supply the rest. While a figure is being built, its state sits in one Builder that
 * the helper functions fill in. The order there is fixed: the skeleton comes first, since geometry
 * looks up its joints by name, and the clips come last. Looks and noise come from hashes and
 * seeded generators, not from a clock or global state, so the same data gives the same art.
 */
#include "units.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <numbers>
#include <set>

#include <nlohmann/json.hpp>

#include "image.h"

namespace art {

using data::model::unit::ModelClass;

namespace {

constexpr float pi = std::numbers::pi_v<float>;
constexpr float deg = pi / 180.0f;

// The shared texture layout: eight fields of 32 x 32 texels in a 128 x 64
// image, four across and two down.
enum Field { Cloth, Trim, Metal, Leather, Skin, Wood, Hide, Dark };
// Gives the centre of a field, 16 texels from its nearest border, so texture filtering does not
// pull in the neighbouring colour. Skin is 4, so column 0 and row 1, which gives (0.125, 0.75).
// The order of the enum is therefore the layout, and the field table in team_texture must follow
// it.
std::array<float, 2> field_uv(Field f) {
    int c = static_cast<int>(f) % 4, r = static_cast<int>(f) / 4;
    return {(static_cast<float>(c) + 0.5f) / 4.0f, (static_cast<float>(r) + 0.5f) / 2.0f};
}

bool mounted(ModelClass c) {
    return c == ModelClass::LightCavalry || c == ModelClass::HeavyCavalry || c == ModelClass::CavalryArcher ||
           c == ModelClass::MountedMage;
}

// A faction's look, taken from its key so that every faction differs and
// none needs tuning by hand.
struct Palette {
    float hue = 0;         // 0..1, the faction's trim and metal tint
    int crest = 0;         // 0 fin, 1 spike, 2 ball
    int shield_shape = 0;  // 0 round, 1 kite, 2 square
    bool axes = false;     // prefers axes to swords
};
// Each trait reads a different stretch of one hash, so hue, crest, shield and weapon choice vary
// independently. Changing the hash or a shift restyles every faction at once. build_figure and
// team_texture both call this, which keeps a model's own colours and its textures on the same hue.
Palette palette_of(const std::string& faction) {
    std::uint64_t h = data::fingerprint::fnv1a(faction);
    Palette p;
    p.hue = static_cast<float>(h % 1000) / 1000.0f;
    p.crest = static_cast<int>((h >> 12) % 3);
    p.shield_shape = static_cast<int>((h >> 20) % 3);
    p.axes = ((h >> 28) & 1) != 0;
    return p;
}

// Expects h in 0..1. Each channel is a clamped ramp around the hue circle, then mixed towards
// white by s and scaled by v. With h = 0, s = 0.45 and v = 0.7 the ramps clamp to 1, 0 and 0,
// giving (0.7, 0.385, 0.385), a soft red.
std::array<float, 3> hsv(float h, float s, float v) {
    float r = std::fabs(h * 6 - 3) - 1, g = 2 - std::fabs(h * 6 - 2), b = 2 - std::fabs(h * 6 - 4);
    auto c = [&](float x) { return v * (1 - s + s * std::clamp(x, 0.0f, 1.0f)); };
    return {c(r), c(g), c(b)};
}

// The returned word picks the geometry in weapon and also ends the node's name, as in
// weapon_sword. Any word weapon does not test for is built as a staff, so a new kind needs a
// branch there too.
std::string weapon_kind(ModelClass c, const Palette& p) {
    switch (c) {
        case ModelClass::LightInfantry: return p.axes ? "axe" : "sword";
        case ModelClass::HeavyInfantry: return p.axes ? "hammer" : "sword";
        case ModelClass::Spearman: return "spear";
        case ModelClass::Archer:
        case ModelClass::CavalryArcher: return "bow";
        case ModelClass::Mage:
        case ModelClass::Priest:
        case ModelClass::MountedMage: return "staff";
        case ModelClass::LightCavalry: return p.axes ? "axe" : "sword";
        case ModelClass::HeavyCavalry: return "lance";
        case ModelClass::Siege: return "hammer";
        case ModelClass::Worker: return "axe";
    }
    // Reached only by a value outside the listed classes, as each case returns.
    return "sword";
}

bool carries_shield(ModelClass c) {
    return c == ModelClass::LightInfantry || c == ModelClass::HeavyInfantry || c == ModelClass::Spearman ||
           c == ModelClass::HeavyCavalry || c == ModelClass::LightCavalry;
}

// The figure under construction: skeleton joints by name and the skinned
// body's primitives by material.
struct Builder {
    Figure fig;
    // Refers to this object's own fig. A copied Builder would still point at the original's scene,
    // so Builders are passed by reference and not copied.
    Scene& s = fig.scene;
    std::map<std::string, int> joint_of;  // node name -> joint index
    std::map<std::string, Prim> parts;    // material -> primitive
    // Measurements in the helpers are written for a figure of scale 1 and multiplied by this where
    // the geometry is made.
    float k = 1.0f;                       // the unit's scale

    // Adds a joint given its position in the whole figure, at scale 1, and stores it as an offset
    // from its parent. The parent must have been added already. Plain subtraction is enough
    // because joints are created without a rotation.
    int joint(const std::string& name, const std::string& parent, Vec3 global) {
        int parent_node = parent.empty() ? -1 : s.find(parent);
        Vec3 parent_pos = parent_node < 0 ? Vec3{} : rest_global(s, parent_node).t;
        // Offsets to the hundredth of a millimetre: short exact numbers in
        // the file rather than a float subtraction's 0.099999964.
        auto round_off = [](float v) { return std::round(v * 1e5f) / 1e5f; };
        // The parent's position comes from the scene and is already scaled, so only the new point
        // is multiplied. At k = 2 the spine at 1.05 above a pelvis at 0.95 gives 2.1 - 1.9 = 0.2.
        Vec3 local = global * k - parent_pos;
        int n = s.add_node(name, parent_node, {round_off(local.x), round_off(local.y), round_off(local.z)});
        // This is the place in the joint list, which vertices refer to, and not the node index n.
        // It must be read before the push_back below, while the list's size is still the new
        // joint's place.
        joint_of[name] = static_cast<int>(s.joints.size());
        s.joints.push_back(n);
        return n;
    }
    Pen pen(const std::string& j, Field f) const {
        Pen p;
        // at() throws for a joint that was not added, so a misspelt name stops the build instead
        // of binding to the wrong joint. The cast leaves room for at most 256 joints.
        p.joint = static_cast<std::uint8_t>(joint_of.at(j));
        p.uv = field_uv(f);
        return p;
    }
    Prim& part(const std::string& material) {
        // An existing primitive is kept and returned, so solids of one material gather into a
        // single primitive. References into a std::map stay valid when other materials are added.
        auto [it, fresh] = parts.try_emplace(material, Prim{material});
        return it->second;
    }
    void box(const std::string& mat, const std::string& j, Field f, Vec3 c, Vec3 size, Quat turn = {}) {
        Pen p = pen(j, f);
        p.turn = turn;
        add_box(part(mat), c * k, size * k, p);
    }
    void cyl(const std::string& mat, const std::string& j, Field f, Vec3 base, float h, float r0, float r1) {
        add_cylinder(part(mat), base * k, h * k, r0 * k, r1 * k, 6, pen(j, f));
    }
    void ball(const std::string& mat, const std::string& j, Field f, Vec3 c, Vec3 r, int sides = 6) {
        add_sphere(part(mat), c * k, r * k, sides, sides / 2 + 1, pen(j, f));
    }
};

// ---- skeleton -------------------------------------------------------------

struct Rig {
    float hip = 0.95f;  // pelvis height of a standing figure
    float leg = 0.84f;  // hip joint to foot joint
    bool riding = false;
};

// Builds a standing figure when lift is 0 and a rider raised by lift otherwise. The pelvis hangs
// from Bip001 and not from the mount, so moving the mount's joints leaves the rider still, while
// turning Bip001 carries both. Girth moves each arm outwards by its full amount.
void human_skeleton(Builder& b, float lift, float girth) {
    const float y = lift;
    b.joint("Bip001 Pelvis", "Bip001", {0, 0.95f + y, 0});
    b.joint("Bip001 Spine", "Bip001 Pelvis", {0, 1.05f + y, 0});
    b.joint("Bip001 Spine1", "Bip001 Spine", {0, 1.25f + y, 0});
    b.joint("Bip001 Neck", "Bip001 Spine1", {0, 1.5f + y, 0});
    b.joint("Bip001 Head", "Bip001 Neck", {0, 1.58f + y, 0});
    // An end marker above the skull: human_body fixes the crest to it, and the golem skips it by
    // the Nub in its name.
    b.joint("Bip001 HeadNub", "Bip001 Head", {0, 1.8f + y, 0});
    for (int side = 0; side < 2; ++side) {
        std::string L = side == 0 ? "L" : "R";
        float x = side == 0 ? 1.0f : -1.0f;  // facing +z, the left hand is on +x
        float sx = (0.22f + girth) * x;
        b.joint("Bip001 " + L + " UpperArm", "Bip001 Spine1", {sx, 1.45f + y, 0});
        b.joint("Bip001 " + L + " Forearm", "Bip001 " + L + " UpperArm", {sx, 1.17f + y, 0});
        b.joint("Bip001 " + L + " Hand", "Bip001 " + L + " Forearm", {sx, 0.92f + y, 0});
        float lx = 0.1f * x;
        if (lift > 0) {  // a rider's legs hang down the mount's flanks
            // The calf and foot sit 0.32 from the middle, outside the mount's half width of 0.25,
            // so the legs do not sink into its flanks.
            b.joint("Bip001 " + L + " Thigh", "Bip001 Pelvis", {lx * 2.6f, 0.92f + y, 0});
            b.joint("Bip001 " + L + " Calf", "Bip001 " + L + " Thigh", {lx * 3.2f, 0.62f + y, 0.05f});
            b.joint("Bip001 " + L + " Foot", "Bip001 " + L + " Calf", {lx * 3.2f, 0.3f + y, 0});
        } else {
            // Hip to foot is 0.92 - 0.08 = 0.84. add_clips repeats that length to work out the
            // ground speed, so the two must change together.
            b.joint("Bip001 " + L + " Thigh", "Bip001 Pelvis", {lx, 0.92f + y, 0});
            b.joint("Bip001 " + L + " Calf", "Bip001 " + L + " Thigh", {lx, 0.5f + y, 0});
            b.joint("Bip001 " + L + " Foot", "Bip001 " + L + " Calf", {lx, 0.08f + y, 0});
        }
    }
}

// The order carries meaning wherever these are indexed: 0 and 1 are the front pair, 2 and 3 the
// hind pair, and even numbers lie on +x, the left.
const char* mount_legs[4] = {"FL", "FR", "BL", "BR"};

void mount_skeleton(Builder& b) {
    b.joint("Mount Pelvis", "Bip001", {0, 1.05f, -0.5f});
    b.joint("Mount Spine", "Mount Pelvis", {0, 1.1f, 0.3f});
    b.joint("Mount Neck", "Mount Spine", {0, 1.3f, 0.7f});
    b.joint("Mount Head", "Mount Neck", {0, 1.65f, 0.95f});
    for (int i = 0; i < 4; ++i) {
        float x = (i % 2 == 0) ? 0.2f : -0.2f;
        float z = i < 2 ? 0.55f : -0.55f;
        std::string n = std::string("Mount ") + mount_legs[i];
        std::string parent = i < 2 ? "Mount Spine" : "Mount Pelvis";
        // Hip to foot is 1.0 - 0.05 = 0.95, the mount's leg length in add_clips. Front legs hang
        // from the spine and hind legs from the pelvis, so a movement of the pelvis reaches all
        // four, the spine being its child.
        b.joint(n + " Thigh", parent, {x, 1.0f, z});
        b.joint(n + " Calf", n + " Thigh", {x, 0.5f, z});
        b.joint(n + " Foot", n + " Calf", {x, 0.05f, z});
    }
}

// ---- body parts -----------------------------------------------------------

void human_body(Builder& b, ModelClass cls, const Palette& pal, float lift, float girth) {
    const float y = lift;
    bool heavy = cls == ModelClass::HeavyInfantry || cls == ModelClass::HeavyCavalry;
    bool robe = cls == ModelClass::Mage || cls == ModelClass::Priest || cls == ModelClass::MountedMage;
    // Both shoulders move out by girth, so the torso widens by twice that. Its half width of 0.18
    // + girth reaches past the arm's inner side at 0.165 + girth, which leaves no gap at any
    // girth.
    float w = 0.36f + girth * 2;
    b.box("body", "Bip001 Spine1", Cloth, {0, 1.3f + y, 0}, {w, 0.42f, 0.22f + girth});
    b.box("body", "Bip001 Spine", Trim, {0, 1.08f + y, 0}, {w - 0.04f, 0.12f, 0.2f + girth});  // belt
    b.box("body", "Bip001 Pelvis", Cloth, {0, 0.95f + y, 0}, {w - 0.06f, 0.16f, 0.2f});
    // Spans heights 0.12 to 0.97 and follows the pelvis alone, so it does not swing with the legs.
    // A rider gets none, as this shape encloses standing legs.
    if (robe && lift == 0) b.cyl("body", "Bip001 Pelvis", Cloth, {0, 0.12f, 0}, 0.85f, 0.3f, 0.17f);  // skirt of the robe
    for (int side = 0; side < 2; ++side) {
        std::string L = side == 0 ? "L" : "R";
        float x = side == 0 ? 1.0f : -1.0f;
        float sx = (0.22f + girth) * x;
        b.box("body", "Bip001 " + L + " UpperArm", Cloth, {sx, 1.3f + y, 0}, {0.11f, 0.3f, 0.11f});
        b.box("body", "Bip001 " + L + " Forearm", Leather, {sx, 1.04f + y, 0}, {0.1f, 0.26f, 0.1f});
        b.box("skin", "Bip001 " + L + " Hand", Skin, {sx, 0.87f + y, 0.01f}, {0.08f, 0.1f, 0.08f});
        b.box("pads", "Bip001 " + L + " UpperArm", Trim, {sx * 1.05f, 1.45f + y, 0}, {0.17f, 0.09f, 0.17f});
        if (lift > 0) {
            float lx = 0.1f * x;
            // A rider's thigh points forward, so the box's long side of 0.34 runs along z, where a
            // standing thigh has its 0.4 along y.
            b.box("body", "Bip001 " + L + " Thigh", Cloth, {lx * 2.2f, 0.86f + y, 0.08f}, {0.13f, 0.14f, 0.34f});
            b.box("body", "Bip001 " + L + " Calf", Leather, {lx * 3.2f, 0.46f + y, 0.05f}, {0.1f, 0.32f, 0.11f});
            b.box("body", "Bip001 " + L + " Foot", Leather, {lx * 3.2f, 0.27f + y, 0.06f}, {0.1f, 0.07f, 0.2f});
        } else {
            float lx = 0.1f * x;
            b.box("body", "Bip001 " + L + " Thigh", Cloth, {lx, 0.71f, 0}, {0.14f, 0.4f, 0.14f});
            b.box("body", "Bip001 " + L + " Calf", Leather, {lx, 0.3f, 0}, {0.11f, 0.4f, 0.12f});
            b.box("body", "Bip001 " + L + " Foot", Leather, {lx, 0.04f, 0.05f}, {0.11f, 0.08f, 0.24f});
        }
    }
    // Head, hair or hood (shown while unarmoured), helmet with the faction's crest.
    b.ball("skin", "Bip001 Head", Skin, {0, 1.68f + y, 0.01f}, {0.11f, 0.13f, 0.12f});
    // Hair and helmet occupy the same place on the head and are told apart only by material, bare
    // and helm, so the two must stay separate primitives.
    b.ball("bare", "Bip001 Head", robe ? Cloth : Leather, {0, 1.73f + y, -0.01f}, {0.12f, 0.1f, 0.125f});
    b.cyl("helm", "Bip001 Head", Metal, {0, 1.66f + y, 0}, heavy ? 0.16f : 0.12f, 0.135f, 0.11f);
    b.ball("helm", "Bip001 Head", Metal, {0, 1.78f + y, 0}, {0.12f, 0.07f, 0.12f});
    switch (pal.crest) {
        case 0: b.box("helm", "Bip001 HeadNub", Trim, {0, 1.88f + y, -0.02f}, {0.03f, 0.08f, 0.2f}); break;
        case 1: b.cyl("helm", "Bip001 HeadNub", Metal, {0, 1.84f + y, 0}, 0.1f, 0.025f, 0.0f); break;
        default: b.ball("helm", "Bip001 HeadNub", Trim, {0, 1.87f + y, 0}, {0.04f, 0.04f, 0.04f}, 6); break;
    }
    // The breastplate is shifted forward and is 4 cm wider and deeper than the torso, so its front
    // stands 4 cm clear of the cloth and does not flicker against it.
    if (heavy) b.box("pads", "Bip001 Spine1", Metal, {0, 1.33f + y, 0.02f}, {w + 0.04f, 0.3f, 0.26f + girth});
    if (carries_shield(cls)) {
        // On the left forearm, facing out; its outline is the faction's.
        std::string j = "Bip001 L Forearm";
        float sx = (0.22f + girth + 0.08f);
        Vec3 c{sx, 1.05f + y, 0.05f};
        Quat face = axis_angle({0, 1, 0}, pi / 2);
        switch (pal.shield_shape) {
            case 0: {
                Pen p = b.pen(j, Cloth);
                // A quarter turn about z lays the cylinder's axis along x, so its flat faces look
                // sideways from the arm.
                p.turn = axis_angle({0, 0, 1}, pi / 2);
                add_cylinder(b.part("shield"), (c - Vec3{0.02f, 0, 0}) * b.k, 0.04f * b.k, 0.24f * b.k, 0.24f * b.k, 10, p);
                b.box("shield", j, Trim, c + Vec3{0.03f, 0, 0}, {0.02f, 0.06f, 0.06f});  // boss
                break;
            }
            case 1: {
                // The outline is drawn upright in x and y with its point at the bottom. The turn
                // about y then sets its thickness along x and its width along z.
                std::vector<std::array<float, 2>> kite{{0, -0.34f}, {0.2f, 0.05f}, {0.17f, 0.22f}, {-0.17f, 0.22f}, {-0.2f, 0.05f}};
                Pen p = b.pen(j, Cloth);
                p.turn = face;
                add_extrusion(b.part("shield"), kite, -0.02f * b.k, 0.02f * b.k, c * b.k, p);
                for (auto& v : b.part("shield").vertices) (void)v;
                break;
            }
            default: b.box("shield", j, Cloth, c, {0.04f, 0.44f, 0.36f}); break;
        }
        // The stripe's outer face is 3 cm from the shield's centre, against 2 cm for the square
        // shield's own face, so it shows as a raised band.
        b.box("shield", j, Trim, c + Vec3{0.025f, 0, 0}, {0.01f, 0.44f, 0.05f});  // the outline's stripe
    }
}

// A beast wears the body material and the Cloth field, so it takes the team's colour. An ordinary
// mount has its own material and hide, and it alone gets the tail and saddle cloth.
void mount_body(Builder& b, bool beast) {
    const std::string m = beast ? "body" : "mount";
    Field f = beast ? Cloth : Hide;
    // Reaches forward to z = 0.05, while the spine's box starts at -0.05. The overlap hides the
    // seam when the two joints move apart.
    b.box(m, "Mount Pelvis", f, {0, 1.05f, -0.35f}, {0.5f, 0.5f, 0.8f});
    b.box(m, "Mount Spine", f, {0, 1.1f, 0.3f}, {0.48f, 0.52f, 0.7f});
    b.box(m, "Mount Neck", f, {0, 1.45f, 0.78f}, {0.22f, 0.5f, 0.24f}, axis_angle({1, 0, 0}, 0.5f));
    b.box(m, "Mount Head", f, {0, 1.68f, 1.05f}, {0.2f, 0.22f, 0.5f});
    for (int i = 0; i < 4; ++i) {
        float x = (i % 2 == 0) ? 0.2f : -0.2f;
        float z = i < 2 ? 0.55f : -0.55f;
        std::string n = std::string("Mount ") + mount_legs[i];
        b.box(m, n + " Thigh", f, {x, 0.78f, z}, {0.14f, 0.48f, 0.18f});
        b.box(m, n + " Calf", f, {x, 0.3f, z}, {0.1f, 0.5f, 0.1f});
        b.box(m, n + " Foot", Dark, {x, 0.04f, z + 0.02f}, {0.12f, 0.08f, 0.14f});
    }
    if (!beast) {
        b.box("mount", "Mount Pelvis", Dark, {0, 1.15f, -0.8f}, {0.08f, 0.5f, 0.1f}, axis_angle({1, 0, 0}, -0.5f));  // tail
        b.box("mount", "Mount Spine", Trim, {0, 1.37f, 0.05f}, {0.52f, 0.06f, 0.45f});  // saddle cloth
    }
}

// The weapon node: origin at the grip, tip at the far end of its longest axis.
void weapon(Builder& b, const std::string& kind) {
    int hand = b.s.find("Bip001 R Hand");
    int holder = b.s.add_node("R_hand_container", hand, Vec3{0, -0.04f, 0.02f} * b.k);
    int node = b.s.add_node("weapon_" + kind, holder);
    Prim p{"weapon"};
    Pen wood;
    wood.uv = field_uv(Wood);
    Pen metal;
    metal.uv = field_uv(Metal);
    float k = b.k;
    // Held pointing forward (+z) and up; the longest axis is +y.
    if (kind == "sword") {
        add_box(p, Vec3{0, -0.06f, 0} * k, Vec3{0.035f, 0.14f, 0.035f} * k, wood);
        add_box(p, Vec3{0, 0.02f, 0} * k, Vec3{0.16f, 0.03f, 0.04f} * k, metal);
        add_box(p, Vec3{0, 0.39f, 0} * k, Vec3{0.06f, 0.7f, 0.015f} * k, metal);
        add_cone(p, Vec3{0, 0.74f, 0} * k, 0.1f * k, 0.035f * k, 4, metal);
    } else if (kind == "axe") {
        add_cylinder(p, Vec3{0, -0.15f, 0} * k, 0.85f * k, 0.02f * k, 0.02f * k, 6, wood);
        std::vector<std::array<float, 2>> blade{{0, 0}, {0.2f, -0.1f}, {0.22f, 0.1f}, {0.0f, 0.06f}};
        add_extrusion(p, blade, -0.012f * k, 0.012f * k, Vec3{0.01f, 0.55f, 0} * k, metal);
    } else if (kind == "hammer") {
        add_cylinder(p, Vec3{0, -0.15f, 0} * k, 0.85f * k, 0.022f * k, 0.022f * k, 6, wood);
        add_box(p, Vec3{0, 0.62f, 0} * k, Vec3{0.26f, 0.12f, 0.12f} * k, metal);
    } else if (kind == "spear" || kind == "lance") {
        // The shaft starts 0.4 below the grip, so its top is at len - 0.4, where the point begins.
        // A spear ends at 1.6 + 0.22 = 1.82 and a lance at 2.2 + 0.22 = 2.42.
        float len = kind == "lance" ? 2.6f : 2.0f;
        add_cylinder(p, Vec3{0, -0.4f, 0} * k, len * k, 0.022f * k, 0.018f * k, 6, wood);
        add_cone(p, Vec3{0, (len - 0.4f) * k, 0}, 0.22f * k, 0.045f * k, 4, metal);
        if (kind == "lance") add_cone(p, Vec3{0, 0.1f, 0} * k, 0.3f * k, 0.08f * k, 8, metal);  // vamplate
    } else if (kind == "bow") {
        // A bent stave drawn as a chain of short boxes, gripped below its
        // middle, so the upper limb is the longer and its end is the tip.
        const float up = 0.35f;
        // Eleven boxes, with a running from -1 to 1. The curve 1 - a * a is 1 at the middle and 0
        // at the ends, so the middle is set back 0.12 and both ends meet the line of the string.
        // With the shift of 0.35 the stave's centres run from -0.27 to 0.97.
        for (int i = -5; i <= 5; ++i) {
            float a = static_cast<float>(i) / 5.0f;
            Pen seg = wood;
            seg.turn = axis_angle({1, 0, 0}, -a * 0.45f);
            add_box(p, Vec3{0, a * 0.62f + up, -0.12f * (1 - a * a)} * k, Vec3{0.025f, 0.13f, 0.03f} * k, seg);
        }
        add_box(p, Vec3{0, up, -0.005f} * k, Vec3{0.006f, 1.22f, 0.006f} * k, metal);  // string
        add_cone(p, Vec3{0, 0.66f + up, 0} * k, 0.08f * k, 0.015f * k, 4, wood);
    } else {  // staff
        add_cylinder(p, Vec3{0, -0.7f, 0} * k, 1.75f * k, 0.025f * k, 0.02f * k, 6, wood);
        add_sphere(p, Vec3{0, 1.12f, 0} * k, Vec3{0.06f, 0.07f, 0.06f} * k, 6, 4, metal);
    }
    b.s.nodes[static_cast<std::size_t>(node)].prims.push_back(std::move(p));
}

// The bag and the wood are separate nodes on the spine, each with its own primitive, so they ride
// rigidly on the back and can be handled one at a time.
void worker_extras(Builder& b) {
    int spine = b.s.find("Bip001 Spine1");
    int bag = b.s.add_node("xtra_bag", spine, Vec3{0, 0.0f, -0.2f} * b.k);
    Prim p{"body"};
    Pen leather;
    leather.uv = field_uv(Leather);
    add_box(p, Vec3{0, 0, 0}, Vec3{0.3f, 0.36f, 0.16f} * b.k, leather);
    add_box(p, Vec3{0, 0.19f, 0} * b.k, Vec3{0.32f, 0.05f, 0.18f} * b.k, leather);
    b.s.nodes[static_cast<std::size_t>(bag)].prims.push_back(std::move(p));
    int wood = b.s.add_node("xtra_wood", spine, Vec3{0, 0.1f, -0.3f} * b.k);
    Prim w{"wood"};
    Pen bark;
    bark.uv = field_uv(Wood);
    bark.turn = axis_angle({0, 0, 1}, pi / 2);
    for (int i = 0; i < 5; ++i) {
        // Logs 0 to 2 stack upwards and 3 and 4 start a second pile behind them in z. The step of
        // 0.07 is twice the log's radius, so neighbours just touch.
        float x = 0, y = static_cast<float>(i % 3) * 0.07f, z = static_cast<float>(i / 3) * 0.07f;
        add_cylinder(w, Vec3{x - 0.35f, y, z} * b.k, 0.7f * b.k, 0.035f * b.k, 0.035f * b.k, 6, bark);
    }
    b.s.nodes[static_cast<std::size_t>(wood)].prims.push_back(std::move(w));
}

void siege_engine(Builder& b) {
    int root = b.s.find("Bip001");
    // Hung from the root, so the steps and swings of the body do not shake it, but the death clip,
    // which turns the root, tips it over with the crew.
    int engine = b.s.add_node("engine", root, Vec3{0, 0, 0.9f} * b.k);
    Prim p{"engine"};
    Pen wood;
    wood.uv = field_uv(Wood);
    Pen iron;
    iron.uv = field_uv(Metal);
    float k = b.k;
    add_box(p, Vec3{0, 0.45f, 0.6f} * k, Vec3{1.1f, 0.18f, 1.8f} * k, wood);  // bed
    for (int i = 0; i < 4; ++i) {
        Pen wheel = wood;
        wheel.turn = axis_angle({0, 0, 1}, pi / 2);
        float x = (i % 2 ? 0.62f : -0.72f), z = (i < 2 ? 0.0f : 1.2f);
        // The axle's height equals the wheel's radius of 0.32, so the rim rests on the ground.
        add_cylinder(p, Vec3{x, 0.32f, z} * k, 0.1f * k, 0.32f * k, 0.32f * k, 10, wheel);
    }
    add_box(p, Vec3{0.45f, 0.95f, 0.9f} * k, Vec3{0.1f, 0.9f, 0.1f} * k, wood);
    add_box(p, Vec3{-0.45f, 0.95f, 0.9f} * k, Vec3{0.1f, 0.9f, 0.1f} * k, wood);
    Pen arm = wood;
    arm.turn = axis_angle({1, 0, 0}, -0.6f);
    add_box(p, Vec3{0, 1.1f, 0.5f} * k, Vec3{0.09f, 0.09f, 1.5f} * k, arm);
    add_sphere(p, Vec3{0, 1.5f, -0.1f} * k, Vec3{0.16f, 0.12f, 0.16f} * k, 6, 4, iron);
    b.s.nodes[static_cast<std::size_t>(engine)].prims.push_back(std::move(p));
}

// Only the dragon gets anything here; other bodies pass through unchanged.
void beast_extras(Builder& b, Body body) {
    if (body == Body::Dragon) {
        // Wings on the mount's spine, a tail and horns.
        for (int side = 0; side < 2; ++side) {
            float x = side == 0 ? 1.0f : -1.0f;
            std::vector<std::array<float, 2>> wing{{0, 0}, {1.3f * x, 0.5f}, {1.6f * x, 0.1f}, {1.0f * x, -0.2f}, {0.4f * x, -0.15f}};
            // Mirroring x reverses the direction in which the outline is wound. Reversing the
            // points after the first restores it, so both wings have the same winding.
            if (x < 0) std::reverse(wing.begin() + 1, wing.end());
            Pen p = b.pen("Mount Spine", Trim);
            // The outline is drawn in x and y; this quarter turn lays it flat, so its y becomes
            // the direction the dragon faces.
            p.turn = axis_angle({1, 0, 0}, pi / 2);
            add_extrusion(b.part("pads"), wing, -0.02f * b.k, 0.02f * b.k, Vec3{0.2f * x, 1.4f, 0.2f} * b.k, p);
        }
        Pen t = b.pen("Mount Pelvis", Cloth);
        // A quarter turn points the cone straight back, and the further 0.3 radians tilt it about
        // 17 degrees below level.
        t.turn = axis_angle({1, 0, 0}, -pi / 2 - 0.3f);
        add_cone(b.part("body"), Vec3{0, 1.0f, -0.75f} * b.k, 1.2f * b.k, 0.16f * b.k, 6, t);
        // The horns borrow the weapon material and are skinned with the body, which is why
        // build_figure's list of body materials includes weapon.
        b.cyl("weapon", "Mount Head", Metal, {0.07f, 1.78f, 1.0f}, 0.2f, 0.03f, 0.0f);
        b.cyl("weapon", "Mount Head", Metal, {-0.07f, 1.78f, 1.0f}, 0.2f, 0.03f, 0.0f);
    }
}

// ---- clips ----------------------------------------------------------------

// A pose: rotations of some joints and the translation of one, at time t.
struct Pose {
    // Rotations replace the joint's own, while moves are offsets from its rest position at scale
    // 1; sample adds the rest and the scale.
    std::map<std::string, Quat> turn;
    std::map<std::string, Vec3> move;
};
using PoseFn = std::function<Pose(float phase)>;  // phase in 0..1 over the clip

Quat rx(float a) { return axis_angle({1, 0, 0}, a); }
Quat rz(float a) { return axis_angle({0, 0, 1}, a); }

// Samples the pose at the given phases (0 to 1, rising). A looping clip
// ends on a copy of its first key, so it closes exactly.
Clip sample(const Builder& b, const std::string& name, float seconds, const std::vector<float>& phases, bool loop,
            const PoseFn& fn) {
    Clip c{name, {}};
    std::map<std::string, Channel> rot, pos;
    for (std::size_t i = 0; i < phases.size(); ++i) {
        float ph = phases[i];
        // Only the pose wraps, not the time: the last key of a one second walk sits at 1.0 s but
        // holds the pose of phase 0. Evaluating phase 1 itself would leave a tiny jump, because a
        // float sine of 2 pi is not exactly 0.
        Pose p = fn(loop && i + 1 == phases.size() ? phases.front() : ph);
        for (auto& [j, q] : p.turn) {
            Channel& ch = rot[j];
            ch.node = b.s.find(j);
            ch.rotation = true;
            ch.times.push_back(ph * seconds);
            ch.values.insert(ch.values.end(), {q.x, q.y, q.z, q.w});
        }
        for (auto& [j, v] : p.move) {
            Channel& ch = pos[j];
            ch.node = b.s.find(j);
            ch.rotation = false;
            ch.times.push_back(ph * seconds);
            // An animated translation replaces the node's own in the file format, so the rest
            // offset has to be part of each key or the joint would jump to its parent.
            Vec3 rest = b.s.nodes[static_cast<std::size_t>(ch.node)].t;
            Vec3 at = rest + v * b.k;
            ch.values.insert(ch.values.end(), {at.x, at.y, at.z});
        }
    }
    // The maps are ordered by joint name, so channels come out in the same order on each run. A
    // joint that both turns and moves, such as the root in death, gets two channels.
    for (auto& [j, ch] : rot) c.channels.push_back(std::move(ch));
    for (auto& [j, ch] : pos) c.channels.push_back(std::move(ch));
    return c;
}

// Phases 0, 1/n, ..., 1, with `extra` phases merged in at their places.
std::vector<float> phases(int n, std::vector<float> extra = {}) {
    std::vector<float> out;
    for (int i = 0; i <= n; ++i) out.push_back(static_cast<float>(i) / static_cast<float>(n));
    for (float e : extra)
        if (std::find(out.begin(), out.end(), e) == out.end()) out.push_back(e);
    std::sort(out.begin(), out.end());
    return out;
}

struct Gait {
    // One whole cycle, which is two steps.
    float seconds;
    // Half of the arc: the thigh travels from -swing to +swing.
    float swing;  // thigh amplitude, radians
    float knee;   // the knee's bend while the leg swings forward
    float arms;
};

// Legs of a biped: the thigh swings by A sin(phase); the knee bends only
// while the leg swings forward, and is straight at both ends of the swing,
// so the foot's reach is the straight leg's.
void legs(Pose& p, const std::string& prefix, const char* l, const char* r, float ph, const Gait& g) {
    for (int side = 0; side < 2; ++side) {
        // The second leg runs half a cycle behind the first, so one is at its foremost when the
        // other is at its rearmost.
        float phi = 2 * pi * ph + (side ? pi : 0.0f);
        std::string n = prefix + (side ? r : l);
        p.turn[n + " Thigh"] = rx(-g.swing * std::sin(phi));
        p.turn[n + " Calf"] = rx(g.knee * std::max(0.0f, -std::cos(phi)) * std::max(0.0f, -std::cos(phi)));
    }
}

// Writes the two ground speeds and the impact phase into the figure, then adds idle, walk, run,
// attack and death. All five name human joints even for a riderless beast, so the human skeleton
// must exist for each figure.
void add_clips(Builder& b, bool horse, bool rider, ModelClass cls) {
    (void)cls;
    Rig rig;
    float leg = horse ? 0.95f : 0.84f;  // hip joint to foot joint, at scale 1
    Gait walk = horse ? Gait{1.1f, 20 * deg, 0.5f, 0.1f} : Gait{1.0f, 24 * deg, 0.6f, 0.35f};
    Gait run = horse ? Gait{0.55f, 34 * deg, 0.9f, 0.2f} : Gait{0.62f, 38 * deg, 1.2f, 0.8f};
    // During the stance half of a cycle the foot travels the straight leg's
    // whole reach, 2 L sin A, so the ground speed is 4 L sin A / T.
    b.fig.walk_mps = 4 * leg * b.k * std::sin(walk.swing) / walk.seconds;
    b.fig.run_mps = 4 * leg * b.k * std::sin(run.swing) / run.seconds;
    // A fraction of the attack clip. The clip below is keyed from this same value, so moving it
    // moves the blow as well.
    b.fig.attack_impact = 0.45f;

    auto gait_pose = [&b, horse, rider](const Gait& g) {
        return [&b, horse, rider, g](float ph) {
            Pose p;
            if (horse) {
                for (int i = 0; i < 4; ++i) {
                    // Front left and back right share a phase and the other two are half a cycle
                    // away, so the legs move in diagonal pairs as in a trot.
                    float phi = 2 * pi * ph + ((i == 0 || i == 3) ? 0.0f : pi);
                    std::string n = std::string("Mount ") + mount_legs[i];
                    p.turn[n + " Thigh"] = rx(-g.swing * std::sin(phi));
                    float bend = std::max(0.0f, -std::cos(phi));
                    // Squaring the bend makes it start and stop smoothly. Front and hind legs fold
                    // in opposite directions.
                    p.turn[n + " Calf"] = rx((i < 2 ? 1.0f : -1.0f) * g.knee * bend * bend);
                }
                // Rises and falls twice per cycle, once for each diagonal pair.
                p.move["Mount Pelvis"] = {0, 0.03f * std::sin(4 * pi * ph), 0};
            } else {
                legs(p, "Bip001 ", "L", "R", ph, g);
                p.move["Bip001 Pelvis"] = {0, -0.03f * std::fabs(std::cos(2 * pi * ph)), 0};
            }
            if (rider || !horse) {
                // Each arm swings against the leg on its own side, and the weapon arm only half as
                // far. A beast without a rider skips this.
                p.turn["Bip001 L UpperArm"] = rx(g.arms * std::sin(2 * pi * ph));
                p.turn["Bip001 R UpperArm"] = rx(-g.arms * std::sin(2 * pi * ph) * 0.5f);
            }
            (void)b;
            return p;
        };
    };
    auto& clips = b.s.clips;
    clips.push_back(sample(b, "idle", 2.4f, phases(8), true, [&](float ph) {
        Pose p;
        float s = std::sin(2 * pi * ph);
        p.turn["Bip001 Spine1"] = rx(0.03f * s);
        p.turn["Bip001 Head"] = axis_angle({0, 1, 0}, 0.1f * std::sin(2 * pi * ph));
        p.turn["Bip001 L UpperArm"] = rz(0.05f + 0.03f * s);
        if (horse) p.turn["Mount Neck"] = rx(0.08f * s);
        return p;
    }));
    clips.push_back(sample(b, "walk", walk.seconds, phases(12), true, gait_pose(walk)));
    clips.push_back(sample(b, "run", run.seconds, phases(12), true, gait_pose(run)));
    float impact = b.fig.attack_impact;
    // The start and the end of the strike, phases 0.315 and 0.45, lie between the even tenths.
    // Without keys of their own, interpolation would cut off the peak and blur the moment of
    // impact.
    clips.push_back(sample(b, "attack", 1.0f, phases(10, {impact * 0.7f, impact}), false, [impact, horse](float ph) {
        Pose p;
        // Raise the arm, swing it down to its lowest at the impact, recover.
        float a;
        // The arm goes from 0 to -1.9 radians at phase 0.315, sweeps 2.4 radians to 0.5 at 0.45,
        // and eases back to 0 at the end. Neighbouring pieces agree where they meet, so the arm
        // does not jump.
        if (ph < impact * 0.7f) a = -1.9f * (ph / (impact * 0.7f));
        else if (ph < impact) a = -1.9f + 2.4f * ((ph - impact * 0.7f) / (impact * 0.3f));
        else a = 0.5f * (1 - (ph - impact) / (1 - impact));
        p.turn["Bip001 R UpperArm"] = rx(a);
        // Bends only while the arm is raised, when a is negative, and is straight again at the
        // impact.
        p.turn["Bip001 R Forearm"] = rx(std::min(0.0f, a) * 0.3f);
        p.turn["Bip001 Spine1"] = axis_angle({0, 1, 0}, -0.25f * std::sin(pi * ph));
        if (horse) p.turn["Mount Neck"] = rx(-0.1f * std::sin(pi * ph));
        return p;
    }));
    clips.push_back(sample(b, "death", 1.2f, phases(8), false, [horse](float ph) {
        Pose p;
        // Fast at first and slowing to a stop: half way through the clip, e is already 0.75.
        float e = ph < 1 ? 1 - (1 - ph) * (1 - ph) : 1.0f;
        // Falls backwards (a mount onto its side) and ends lying on the ground.
        p.turn["Bip001"] = horse ? rz(e * pi / 2) : rx(-e * pi / 2);
        // The root lies at ground level, so after a quarter turn half the body would be below it;
        // this lifts the body by roughly its half thickness.
        p.move["Bip001"] = {0, e * (horse ? 0.3f : 0.14f), 0};
        p.turn["Bip001 L UpperArm"] = rz(e * 0.8f);
        p.turn["Bip001 R UpperArm"] = rz(-e * 0.8f);
        return p;
    }));
    (void)rig;
}

}  // namespace

// Builds one complete figure from its spec. The skeleton must be finished before any geometry, the
// primitives must be attached before unused materials are dropped, and a scale of 0 or less counts
// as 1.
Figure build_figure(const FigureSpec& spec) {
    Builder b;
    b.k = spec.scale > 0 ? spec.scale : 1.0f;
    Palette pal = palette_of(spec.faction);
    ModelClass cls = spec.cls;
    // A dragon uses the mount's skeleton whatever its class, but only an ordinary figure of a
    // mounted class counts as a rider.
    bool horse = mounted(cls) || spec.body == Body::Dragon;
    bool rider = mounted(cls) && spec.body == Body::Figure;
    float girth = spec.body == Body::Golem ? 0.18f : (cls == ModelClass::HeavyInfantry ? 0.03f : 0.0f);

    b.s.add_node("Bip001");
    // The root is entered by hand rather than through joint, and must be the first node, because
    // index 0 is written here both as its joint and as its node.
    b.joint_of["Bip001"] = 0;
    b.s.joints.push_back(0);
    if (horse) mount_skeleton(b);
    // Also built for a dragon, which shows no human parts, because the clips look these joints up.
    human_skeleton(b, horse ? 0.55f : 0.0f, girth);

    if (spec.body == Body::Golem) {
        // A giant of boulders: lumps on every joint of the figure's skeleton.
        Pcg32 rng(data::fingerprint::fnv1a(spec.faction + "golem"));
        // Starts at 1 to leave out the root, which lies on the ground between the feet.
        for (std::size_t j = 1; j < b.s.joints.size(); ++j) {
            const std::string& name = b.s.nodes[static_cast<std::size_t>(b.s.joints[j])].name;
            if (name.find("Nub") != std::string::npos) continue;
            // The position read back is already scaled, so the scale is divided out here and
            // applied again with the radius below.
            Vec3 at = rest_global(b.s, b.s.joints[j]).t * (1.0f / b.k);
            float r = name.find("Spine1") != std::string::npos ? 0.3f : 0.13f;
            std::vector<float> bumps(64);
            for (float& v : bumps) v = rng.range(-0.15f, 0.15f);
            add_sphere(b.part("body"), at * b.k, Vec3{r, r, r} * b.k, 7, 5, b.pen(name, Cloth), bumps);
        }
    } else if (spec.body == Body::Dragon) {
        mount_body(b, true);
        beast_extras(b, spec.body);
    } else {
        if (horse) mount_body(b, false);
        human_body(b, cls, pal, horse ? 0.55f : 0.0f, girth);
        weapon(b, weapon_kind(cls, pal));
        if (cls == ModelClass::Worker) worker_extras(b);
        if (cls == ModelClass::Siege) siege_engine(b);
    }

    // Materials: the figure's own colours, for a client without team textures.
    auto tint = hsv(pal.hue, 0.45f, 0.7f);
    b.s.material({"body", {tint[0], tint[1], tint[2], 1}, 0.85f});
    b.s.material({"helm", {0.55f, 0.56f, 0.6f, 1}, 0.4f, 0.8f});
    b.s.material({"bare", {0.35f, 0.22f, 0.12f, 1}, 0.9f});
    b.s.material({"pads", {tint[0] * 0.6f, tint[1] * 0.6f, tint[2] * 0.6f, 1}, 0.7f});
    b.s.material({"shield", {tint[0], tint[1], tint[2], 1}, 0.7f});
    b.s.material({"weapon", {0.6f, 0.6f, 0.62f, 1}, 0.35f, 0.9f});
    b.s.material({"mount", {0.36f, 0.24f, 0.15f, 1}, 0.9f});
    b.s.material({"skin", {0.8f, 0.6f, 0.45f, 1}, 0.8f});
    b.s.material({"wood", {0.45f, 0.3f, 0.16f, 1}, 0.9f});
    b.s.material({"engine", {0.5f, 0.36f, 0.2f, 1}, 0.9f});

    int body = b.s.add_node("body");
    b.s.nodes[static_cast<std::size_t>(body)].skinned = true;
    // Only parts in this list reach the model: a new material used through box, cyl, ball or part
    // must be added here, or its geometry is dropped. Weapon, bag, wood and engine nodes hold
    // their own primitives and do not pass through it.
    for (const char* m : {"body", "helm", "bare", "pads", "shield", "mount", "skin", "weapon"})
        if (auto it = b.parts.find(m); it != b.parts.end()) b.s.nodes[static_cast<std::size_t>(body)].prims.push_back(it->second);
    // Only the materials some primitive uses: dressing reads their names.
    std::set<std::string> used;
    // Looks through all nodes and not just the body, so the materials of rigid pieces such as the
    // weapon and the engine are kept.
    for (const Node& nd : b.s.nodes)
        for (const Prim& p : nd.prims) used.insert(p.material);
    std::erase_if(b.s.materials, [&](const Material& m) { return !used.count(m.name); });
    add_clips(b, horse, rider, cls);
    // A member of a local is not moved on return by itself, so without std::move the whole scene
    // would be copied.
    return std::move(b.fig);
}

std::string side_file(const Figure& f) {
    // Rounds to three decimals in double, which keeps float noise out of the text: 0.45f is really
    // 0.449999988, becomes 450 after scaling and rounding, and is written as 0.45.
    auto r4 = [](float v) { return std::round(static_cast<double>(v) * 1000.0) / 1000.0; };
    nlohmann::json j{{"walk_mps", r4(f.walk_mps)}, {"run_mps", r4(f.run_mps)}, {"attack_impact", r4(f.attack_impact)}};
    return j.dump(2) + "\n";
}

// Lists each model once, units before heroes. A unit with its own art name gets a model with its
// own scale and body; other units share one plain model per faction and class. Entries whose name
// fails safe_name are skipped with a warning, and the rest go on.
std::vector<UnitRequest> unit_requests(const data::model::GameData& gd, std::vector<std::string>& warnings) {
    std::vector<UnitRequest> out;
    std::set<std::string> seen;
    auto name_of = [](const std::string& faction, ModelClass c) {
        // Uses the enum value as an index, so the name table must follow the enum's order from 0.
        return faction + "_" + std::string(data::model::EnumInfo<ModelClass>::names[static_cast<std::size_t>(c)]);
    };
    auto request = [&](std::string model, FigureSpec spec) {
        // The first request for a name wins and later ones are ignored, even if their spec
        // differs. That also lets the hero loop repeat classes freely.
        if (!seen.insert(model).second) return;
        out.push_back({std::move(model), std::move(spec)});
    };
    for (const auto& [kind, unit] : gd.units) {
        if (unit.art) {
            if (!safe_name(*unit.art)) {
                warnings.push_back("unit kind " + kind + ": art name \"" + *unit.art + "\" is not a safe file name; skipped");
                continue;
            }
            // The body shape is read from the start of the art name, so any name beginning with
            // dragon or rock_golem gets that shape.
            Body body = unit.art->starts_with("dragon") ? Body::Dragon
                        : unit.art->starts_with("rock_golem") ? Body::Golem
                                                              : Body::Figure;
            request(*unit.art, {unit.model, unit.faction, unit.scale, body});
        } else {
            if (!safe_name(unit.faction)) {
                warnings.push_back("unit kind " + kind + ": faction \"" + unit.faction + "\" is not a safe file name; skipped");
                continue;
            }
            // The model is shared by several unit kinds, so it is built at scale 1 and the unit's
            // own scale is not worked into it.
            request(name_of(unit.faction, unit.model), {unit.model, unit.faction, 1.0f, Body::Figure});
        }
    }
    const ModelClass fallback[6] = {ModelClass::Worker, ModelClass::LightInfantry, ModelClass::HeavyInfantry,
                                    ModelClass::HeavyCavalry, ModelClass::MountedMage, ModelClass::Mage};
    for (const auto& [key, hero] : gd.heroes) {
        if (!safe_name(hero.faction)) {
            warnings.push_back("hero " + key + ": faction \"" + hero.faction + "\" is not a safe file name; skipped");
            continue;
        }
        // Each hero's faction gets these six classes, plus any that the looks data lists for that
        // hero.
        std::vector<ModelClass> classes(std::begin(fallback), std::end(fallback));
        if (auto it = gd.looks.heroes.find(key); it != gd.looks.heroes.end())
            classes.insert(classes.end(), it->second.models.begin(), it->second.models.end());
        for (ModelClass c : classes) request(name_of(hero.faction, c), {c, hero.faction, 1.0f, Body::Figure});
    }
    return out;
}

namespace {

Image team_texture(const std::string& faction, const std::string& colour) {
    static const std::map<std::string, std::array<float, 3>> team{
        {"red", {0.75f, 0.12f, 0.1f}},   {"green", {0.15f, 0.6f, 0.2f}}, {"purple", {0.5f, 0.2f, 0.65f}},
        {"tan", {0.78f, 0.62f, 0.4f}},   {"blue", {0.15f, 0.35f, 0.8f}}, {"white", {0.88f, 0.88f, 0.85f}}};
    Palette pal = palette_of(faction);
    // at() throws for a colour missing from the table, so a name added to colour_names needs an
    // entry here as well.
    auto t = team.at(colour);
    // Barely tinted: the gear finishes restyle only what is grey in linear
    // light (saturation below 0.12), which a stronger tint would leave out.
    auto metal = hsv(pal.hue, 0.05f, 0.72f);
    // The sum can pass 1, so it wraps round: a hue of 0.95 becomes 0.03. This colour fills rows 12
    // to 19 of the Trim field, and the point field_uv gives for Trim, texel (48, 16), lies inside
    // that band.
    auto trim = hsv(std::fmod(pal.hue + 0.08f, 1.0f), 0.55f, 0.8f);
    std::array<std::array<float, 3>, 8> field{{t,
                                               {t[0] * 0.6f, t[1] * 0.6f, t[2] * 0.6f},
                                               metal,
                                               {0.42f, 0.27f, 0.14f},
                                               {0.82f, 0.62f, 0.48f},
                                               {0.5f, 0.34f, 0.18f},
                                               {0.38f, 0.26f, 0.17f},
                                               {0.12f, 0.1f, 0.09f}}};
    // Seeding from the file's own path gives each texture its own noise, independent of which
    // others are made or in what order.
    Pcg32 rng = Pcg32::for_path("units/textures/" + faction + "_" + colour + ".png");
    TileNoise noise(rng, 8);
    Image img(128, 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 128; ++x) {
            // The inverse of field_uv: texel (40, 35) is column 1, row 1, so field 5, Wood.
            int f = (x / 32) + (y / 32) * 4;
            auto c = field[static_cast<std::size_t>(f)];
            float n = 0.85f + 0.3f * noise.fbm(static_cast<float>(x) / 16, static_cast<float>(y) / 16, 3);
            // The trim field of the cloth carries the faction's stripe.
            if (f == Trim && (y % 32) >= 12 && (y % 32) < 20) c = trim;
            img.at(x, y) = rgba(c[0] * n, c[1] * n, c[2] * n);
        }
    return img;
}

}  // namespace

// Puts a .glb and a .json with the same stem into the pack for each requested model, then one
// texture per faction and team colour.
void add_units(Pack& pack, const data::model::GameData& gd) {
    std::vector<UnitRequest> reqs = unit_requests(gd, pack.warnings);
    std::set<std::string> factions;
    for (const auto& [key, f] : gd.factions)
        if (safe_name(key)) factions.insert(key);
    for (const UnitRequest& r : reqs) {
        Figure f = build_figure(r.spec);
        pack.put("units/" + r.model + ".glb", write_glb(f.scene));
        pack.put("units/" + r.model + ".json", side_file(f));
        // A unit with its own art has had only its art name checked so far, so its faction is
        // tested here before it becomes part of a texture's path.
        if (safe_name(r.spec.faction)) factions.insert(r.spec.faction);
    }
    // The set merges factions from the data with those the models use, so each is painted once,
    // including one that appears only on a unit.
    for (const std::string& faction : factions)
        for (const char* colour : colour_names)
            pack.put("units/textures/" + faction + "_" + colour + ".png", encode_png(team_texture(faction, colour)));
}

}  // namespace art
