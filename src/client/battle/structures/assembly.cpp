/*
 * Spawns a gate as a small tree of entities in one of three builds, which `spawn_gate` picks from
 * the battlefield, the tier and the props at hand. Each build spawns the root first and hangs the
 * rest below it, so positions are in the gate's own frame, with x along the wall. Damage, fallen
 * towers and the owner's colour are read once, while building. The leaves of the first two builds
 * carry a `GateLeaf`, through which `doors` swings them later; the third build has a fixed bar.
 */
#include "client/battle/structures/assembly.h"

#include <algorithm>
#include <array>
#include <numbers>
#include <string_view>

#include "client/battle/dissect/bastion.h"
#include "client/battle/fade/marks.h"
#include "client/battle/recolour/marks.h"
#include "client/battle/ruins/ruins.h"
#include "client/battle/shapes/shapes.h"
#include "client/battle/structures/gate.h"
#include "client/battle/structures/look.h"
#include "client/battle/wear/wear.h"
#include "client/kit/components.h"
#include "render/components.h"

namespace client::battle::structures {

using protocol::frame::StructureView;

namespace {

// The pack's gate pieces of tiers 0 to 2: the bastion base (its width and
// height in model units) and the wall piece a leaf is made of.
struct KitGateRow {
    std::string_view base;
    float width, height;
    std::string_view piece;
    float piece_width, piece_height;
};

// Indexed by tier. The scale factors in `kit_gate` divide by these sizes, so a row must be changed
// together with its models.
constexpr std::array<KitGateRow, 3> kit_gates{{
    {"Tower_Base1_1", 2.12f, 2.89f, "Wall_wood_el2", 2.45f, 2.05f},
    {"Tower_Base1_2", 2.14f, 2.91f, "Wall_Stone_el2", 2.48f, 2.13f},
    {"Tower_Base1_3", 2.13f, 2.91f, "Wall_sf_el2", 2.37f, 1.52f},
}};

// The bastion models are this wide once placed.
constexpr float bastion_width = 3.78f;
constexpr float leaf_height_m = 3.1f;

// What every assembly shares.
struct Common {
    sim::Vec2 point;  // the gate's match position
    // +1 or -1 from `mirror_sign`; it turns the banners and sets the swing of both leaves, so the
    // two agree on where the wonder lies.
    float mirror = 1;
    // In gate-tower point order, not left to right: place by `side`, look up the grade by `index`.
    std::array<GateSide, 2> sides;
    render::Color owner;  // linear, for the dye
};

Common common_of(Builder& b, const Building& record, const StructureView& v, engine::Quat turn) {
    // `owner_colour` gives sRGB components, and `Color::srgb` below turns them into the linear
    // values the dye needs.
    const render::Color c = owner_colour(v.owner, b.local_seat);
    return {scene::metres(v.pos), mirror_sign(*b.game.world, b.rotation, v, turn),
            tower_sides(*b.game.world, b.rotation, v, record.grade.fallen, turn),
            render::Color::srgb(c.r, c.g, c.b, c.a)};
}

// A banner on the wonder's side of the gate faces that way.
engine::Quat banner_turn(float mirror) {
    return mirror > 0.0f ? engine::Quat::from_axis_angle({0, 1, 0}, std::numbers::pi_v<float>)
                         : engine::Quat::identity();
}

// The entity is moved but not scaled, so the tower model and the banner below it each set their
// own size. `index` is the gate-tower point; a side the grade has no tower for gets a default mark
// and no wear.
engine::Entity spawn_bastion(Builder& b, engine::Entity root, const Building& record, std::size_t index, float x) {
    const auto& side = record.grade.sides[index];
    const dissect::Bastion mark = side ? dissect::Bastion{side->id.value, side->damage} : dissect::Bastion{};
    return b.commands
        .spawn(mark, wear::Wear{side ? side->damage : 0u}, engine::Transform::from_translation({x, 0, 0}),
               engine::Visibility::inherited)
        .set_parent(root)
        .id();
}

void kit_gate(Builder& b, const Building& record, const StructureView& v, engine::Vec3 place, engine::Quat turn) {
    const KitGateRow& row = kit_gates[std::min<std::size_t>(record.grade.tier, kit_gates.size() - 1)];
    const Common c = common_of(b, record, v, turn);
    const float w = gate_width(*b.game.world);
    const float k = gate_setback(*b.game.world);
    // Fits the model to the common bastion width: tier 0 gives 3.78 / 2.12 = 1.78, so the base
    // stands 5.15 m high and the banner sits at about 5.0 m, just below its top.
    const float size = bastion_width / row.width;
    const float banner_y = size * row.height - 0.15f;
    // Each step of damage takes 14 percent off the tint: damage 2 gives 0.72, and a red of 1.25 *
    // 0.72 = 0.9.
    const float f = 1.0f - 0.14f * static_cast<float>(record.grade.damage);

    const engine::Entity root = spawn_root(b, record, place, turn);
    b.commands.entity(root).insert(wear::Wear{record.grade.damage});
    for (const GateSide& s : c.sides) {
        const float x = (w * 0.5f + k) * s.side;
        if (s.fallen) {
            // A fallen side spawns no bastion entity, so its rubble hangs on the root at the same
            // x.
            ruins::gate_rubble(b.commands, root, ruins::Rubble{std::string(row.base), {x, 0, 0}, size});
            continue;
        }
        const engine::Entity bastion = spawn_bastion(b, root, record, s.index, x);
        b.commands
            .spawn(fade::Fades{}, kit::KitTint{render::Color::srgb(1.25f * f, 1.18f * f, 1.0f * f, 1.0f)},
                   kit::KitProp{std::string(row.base)},
                   engine::Transform{{}, engine::Quat::identity(), {size, size, size}}, engine::Visibility::inherited)
            .set_parent(bastion);
        b.commands
            .spawn(fade::Fades{}, recolour::Dyed{c.owner}, kit::KitProp{"Banner"},
                   engine::Transform{{0, banner_y, 0}, banner_turn(c.mirror), {0.6f, 0.6f, 0.6f}},
                   engine::Visibility::inherited)
            .set_parent(bastion);
    }
    // The towers stand or fall apart from the gate, so a destroyed gate keeps them and loses only
    // its leaves.
    if (!v.standing) return;
    // The hinge lies 0.75 m outside the passage edge, and each leaf reaches from there to the
    // middle: a 6 m passage gives 3.75 m leaves.
    const float h = w * 0.5f + 0.75f;
    for (const float side : {-1.0f, 1.0f}) {
        // The leaf entity is the bare hinge, so that turning it swings the piece below it round
        // its outer end. The signs of the two leaves are opposite, which makes both free ends
        // swing to the wonder's side.
        const engine::Entity leaf =
            b.commands
                .spawn(fade::Fades{}, GateLeaf{c.point, side * c.mirror, 0.0f, v.owner},
                       engine::Transform::from_translation({side * h, 0, 0}), engine::Visibility::inherited)
                .set_parent(root)
                .id();
        // Shifted half a leaf inward from the hinge: with h 3.75 the left piece is centred 1.875 m
        // to the right of its hinge at -3.75.
        b.commands
            .spawn(kit::KitProp{std::string(row.piece)},
                   engine::Transform{{-side * 0.5f * h, 0, 0},
                                     engine::Quat::identity(),
                                     {h / row.piece_width, leaf_height_m / row.piece_height, 1.0f}},
                   engine::Visibility::inherited)
            .set_parent(leaf);
    }
}

void leaf_gate(Builder& b, const Building& record, const StructureView& v, engine::Vec3 place, engine::Quat turn,
               const PropModel& tower, const PropModel& left, const PropModel& right) {
    const Common c = common_of(b, record, v, turn);
    const float w = gate_width(*b.game.world);
    const auto& sg = tower.size;
    const auto& sl = left.size;
    // Each leaf fills half the passage and is 6 m high. The floor of 0.1 keeps a prop of zero size
    // from dividing by zero.
    const engine::Vec3 leaf_scale{0.5f * w / std::max(sl[0], 0.1f), 6.0f / std::max(sl[1], 0.1f), 2.0f};

    const engine::Entity root = spawn_root(b, record, place, turn);
    for (const GateSide& s : c.sides) {
        // The tower is drawn at 0.8, so 0.4 of its model width is half its drawn width; the 0.2
        // then lets it overlap the passage edge. A 6 m passage and a model 5 wide give x = 3 + 2 -
        // 0.2 = 4.8.
        const float x = (w * 0.5f + 0.4f * sg[0] - 0.2f) * s.side;
        if (s.fallen) {
            // The rubble comes from the asset pack's tier 2 base even here, and 2.13 is that
            // model's width in `kit_gates`; keep the two equal.
            ruins::gate_rubble(b.commands, root, ruins::Rubble{"Tower_Base1_3", {x, 0, 0}, bastion_width / 2.13f});
            continue;
        }
        const engine::Entity bastion = spawn_bastion(b, root, record, s.index, x);
        b.commands
            .spawn(fade::Fades{}, render::gltf::SceneRoot{tower.scene},
                   engine::Transform{{}, engine::Quat::identity(), {0.8f, 0.8f, 0.8f}}, engine::Visibility::inherited)
            .set_parent(bastion);
        b.commands
            .spawn(fade::Fades{}, recolour::Dyed{c.owner}, kit::KitProp{"Banner_pole"},
                   engine::Transform{{0, (sg[1] - 1.75f) * 0.8f - 1.0125f, 0}, banner_turn(c.mirror), {0.75f, 0.75f, 0.75f}},
                   engine::Visibility::inherited)
            .set_parent(bastion);
    }
    if (!v.standing) return;
    for (const auto& [side, prop] : {std::pair{-1.0f, &left}, std::pair{1.0f, &right}}) {
        // Unlike in `kit_gate`, the prop itself sits on the hinge at the passage edge and turns
        // about its model's origin.
        b.commands
            .spawn(GateLeaf{c.point, c.mirror * side, 0.0f, v.owner}, render::gltf::SceneRoot{prop->scene},
                   engine::Transform{{side * w * 0.5f, 0, 0}, engine::Quat::identity(), leaf_scale},
                   engine::Visibility::inherited)
            .set_parent(root);
    }
}

void post_gate(Builder& b, const Building& record, const StructureView& v, engine::Vec3 place, engine::Quat turn,
               const PropModel& post) {
    const float w = gate_width(*b.game.world);
    // Posts are drawn 3.2 m wide, so the 1.6 below is half a post and puts its inner side on the
    // passage edge, unless `prop_scale` caps the scale at 4.
    const float s = prop_scale(3.2f, post.size[0]);
    const engine::Entity root = spawn_root(b, record, place, turn);
    b.commands.entity(root).insert(wear::Wear{record.grade.damage});
    for (const float side : {-1.0f, 1.0f}) {
        b.commands
            .spawn(render::gltf::SceneRoot{post.scene},
                   engine::Transform{{side * (1.6f + 0.5f * w), 0, 0}, engine::Quat::identity(), {s, s, s}},
                   engine::Visibility::inherited)
            .set_parent(root);
    }
    if (!v.standing) return;
    // One box across the passage, lifted by half its height to rest on the ground. It has no
    // `GateLeaf`, so it stays shut for the owner's units too.
    b.commands
        .spawn(render::Mesh3d{b.shape_mesh(false, {w, 3.2f, 0.7f})},
               render::MeshMaterial<render::StandardMaterial>{b.standard({0.42f, 0.29f, 0.18f, 1.0f}, false, false, 0.9f)},
               engine::Transform::from_translation({0, 1.6f, 0}), engine::Visibility::inherited)
        .set_parent(root);
}

}  // namespace

bool spawn_gate(Builder& b, const Building& record, const StructureView& v, engine::Vec3 place, engine::Quat turn) {
    // The table ends at tier 2; higher tiers fall through to the props even on an asset-pack
    // battlefield.
    if (b.kit_land && record.grade.tier <= 2) {
        kit_gate(b, record, v, place, turn);
        return true;
    }
    const auto tower = b.prop("gate_tower");
    const auto left = b.prop("gate_leaf_l");
    const auto right = b.prop("gate_leaf_r");
    // All three props are needed; with one absent the post gate is tried instead.
    if (tower && left && right) {
        leaf_gate(b, record, v, place, turn, *tower, *left, *right);
        return true;
    }
    if (const auto post = b.prop("gate_post")) {
        post_gate(b, record, v, place, turn, *post);
        return true;
    }
    // No root has been spawned on this path, so the caller can build its own shape without
    // removing anything.
    return false;
}

}  // namespace client::battle::structures
