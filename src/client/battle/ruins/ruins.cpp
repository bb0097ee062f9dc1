/*
 * Keeps the visible damage of structures in step with the scene. wear compares the stage a
 * structure calls for with the one noted in Worn and spawns the rubble for the stages in between;
 * fall and crumble then animate by time. Neither adds up small steps: each pose is computed afresh
 * from the start time in the component, so uneven frame times don't change the path. topple, stump
 * and gate_rubble serve the building builder, and of these topple alone makes something that
 * crumble moves. reset forgets the noted stages without touching spawned entities.
 */
#include "client/battle/ruins/ruins.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <numbers>

#include "client/battle/grades/measures.h"
#include "client/battle/shafts/shaft.h"
#include "client/kit/components.h"
#include "client/states/app_state.h"
#include "render/components.h"
#include "sim/state/kinds.h"

namespace client::battle::ruins {

namespace {

constexpr float tau = 2 * std::numbers::pi_v<float>;
constexpr float drop_height = 4.5f;
constexpr float drop_s = 0.6f;
constexpr float topple_s = 1.5f;
constexpr float tilt = 80.0f * std::numbers::pi_v<float> / 180.0f;
constexpr float sink = 3.2f;
constexpr int pieces_per_stage = 7;

// Goes on the entities spawned without a parent; stump and gate_rubble attach theirs to the
// building instead.
engine::DespawnOnExit<states::AppState> in_game() { return {states::AppState::InGame}; }

shafts::Shaft shaft_of(const grades::Stretch& s) {
    return {s.skirt_top, s.skirt_pivot, s.skirt_from, s.skirt_keep, s.low, s.high, s.factor};
}

// Tiers above 2 share the last model: tier 0 gives Tower_Base2_1, tiers 2 and 5 both give
// Tower_Base2_3.
std::string base_name(std::uint8_t tier) { return "Tower_Base2_" + std::to_string(std::min<int>(tier, 2) + 1); }

// How far rubble spreads per metre of footprint radius, by kind (tower,
// gate, wonder); none for the kinds that leave no rubble.
std::optional<float> spread_factor(sim::state::StructureKind kind) {
    switch (kind) {
        case sim::state::StructureKind::Tower: return 2.6f;
        case sim::state::StructureKind::Gate: return 2.4f;
        case sim::state::StructureKind::Wonder: return 2.2f;
        default: return std::nullopt;
    }
}

// Dereferences game.world, so the caller must have checked it, as wear does at its start.
float radius_of(const config::Game& game, sim::state::StructureKind kind) {
    const auto& s = game.world->data().structures;
    switch (kind) {
        case sim::state::StructureKind::Tower: return s.tower.radius_m;
        case sim::state::StructureKind::Gate: return s.gate.radius_m;
        case sim::state::StructureKind::Wonder: return s.wonder.radius_m;
        default: return 0;
    }
}

void scorch(engine::Commands& commands, std::uint32_t id, engine::Vec3 centre, float spread,
            engine::Assets<render::Mesh>& meshes, engine::Assets<render::StandardMaterial>& materials) {
    render::StandardMaterial m;
    m.base_color = render::Color::srgb(0.05f, 0.045f, 0.04f, 0.7f);
    m.alpha_mode = render::AlphaMode::blend;
    m.perceptual_roughness = 1.0f;
    // Minus a quarter turn about x takes +z to +y, so a disc facing +z lies flat and faces up.
    const engine::Transform tf{centre, engine::Quat::from_axis_angle({1, 0, 0}, -std::numbers::pi_v<float> / 2),
                               {1, 1, 1}};
    commands.spawn(Wear{id}, render::Mesh3d{meshes.add(render::Mesh::circle(0.9f * spread))},
                   render::MeshMaterial<render::StandardMaterial>{materials.add(m)}, tf, in_game());
}

}  // namespace

render::Color rubble_tint() { return render::Color::srgb(0.55f, 0.50f, 0.46f, 1); }
render::Color base_tint() { return render::Color::srgb(1.25f, 1.18f, 1.0f, 1); }

float u(std::uint32_t a, std::uint32_t b) {
    // Only a ^ b enters the hash, so swapping the words changes nothing and two equal words give
    // 0. The remainder is at most 9999, which keeps the result below 1.
    const std::uint32_t h = std::rotl(a ^ b, 13) * 0x27D4EB2Fu;
    return static_cast<float>(h % 10000u) / 10000.0f;
}

std::uint8_t stage_of(float share) {
    // Both comparisons are strict: a share of exactly 0.66 is stage 0, 0.5 is stage 1, exactly
    // 0.33 is still stage 1 and 0.2 is stage 2.
    return static_cast<std::uint8_t>((share < 0.66f ? 1 : 0) + (share < 0.33f ? 1 : 0));
}

std::uint8_t rubble_stage(const protocol::frame::StructureView& s) {
    if (!s.standing) return 2;
    const float max = std::max<float>(s.max_hp, 1.0f);
    return stage_of(static_cast<float>(s.hp) / max);
}

// A structure that is out of sight is passed over without being noted in Worn, so the stages it
// missed drop together once it is visible again. The same holds while the land or the world is not
// there yet.
void wear(engine::Commands commands, engine::Res<scene::Scene> scene, engine::Res<config::Game> game,
          engine::Res<view::ViewRotation> rotation, engine::OptRes<land::Land> land, engine::Res<engine::Time> time,
          engine::ResMut<Worn> worn, engine::ResMut<engine::Assets<render::Mesh>> meshes,
          engine::ResMut<engine::Assets<render::StandardMaterial>> materials) {
    if (!land || scene->structures.entries().empty() || !game->world) return;
    const float now = static_cast<float>(time->elapsed_secs());
    for (const auto& [sid, view] : scene->structures) {
        if (!view.visible) continue;
        const auto k = spread_factor(view.kind);
        if (!k) continue;
        const std::uint32_t id = sid.value;
        const std::uint8_t target = rubble_stage(view);
        // Read first, so a structure that needs nothing leaves Worn unmarked.
        const auto& shown = worn.read().stages;
        const auto it = shown.find(id);
        const std::uint8_t p = it == shown.end() ? 0 : it->second;
        // A structure that regains hit points has a target below the noted stage and keeps the
        // rubble it has.
        if (target <= p) continue;

        // A tower of radius 2 m gets 2.6 * 2 * 0.5 + 0.8 = 3.4 m: its pieces land 1.87 to 3.4 m
        // from the centre, on and just beyond a scorch disc of radius 3.06 m.
        const float spread = *k * radius_of(*game, view.kind) * 0.5f + 0.8f;
        const engine::Vec3 c = rotation->to_world(scene::metres(view.pos));
        // Stage 0 means nothing has been shown yet, so the disc is laid once per structure. The 4
        // cm lift keeps it from flickering against the ground.
        if (p == 0) {
            scorch(commands, id, {c.x, land->ground(c.x, c.z) + 0.04f, c.z}, spread, *meshes, *materials);
        }
        // A jump from 0 to 2 spawns both sets, 14 pieces. Their places depend on id, s and j
        // alone, so they match those of a structure that went through stage 1 first.
        for (std::uint32_t s = p; s < target; ++s) {
            for (std::uint32_t j = 0; j < pieces_per_stage; ++j) {
                const std::uint32_t a_word = (id * 0x9E3779B1u) ^ (j * 0x85EBCA77u);
                // The four draws below share a_word and differ by the constant taken from b_word,
                // which gives angle, distance, delay and size separate numbers. Changing a
                // constant moves the rubble.
                const std::uint32_t b_word = s * 0x52E2C3ABu + 0x5DAD7C9Fu + j * 0xC2B2AE3Du;
                const float angle = tau * u(a_word, b_word - 0x5DAD7C9Fu);
                const float d = spread * (0.55f + 0.45f * u(a_word, b_word - 0x0ACAB8F4u));
                const float delay = 0.4f * u(a_word, b_word - 0x159571E8u);
                const float size = 0.55f + 0.45f * u(a_word, b_word);
                const float x = c.x + d * std::cos(angle), z = c.z + d * std::sin(angle);
                // The ground is sampled under each piece, not at the centre, so on a slope each
                // one lands at its own height.
                const float g = land->ground(x, z);
                const engine::Transform tf{{x, g + drop_height, z},
                                           engine::Quat::from_axis_angle({0, 1, 0}, angle),
                                           {size, size, size}};
                commands.spawn(Wear{id}, kit::KitProp{std::string(rubble_names[(s + j) % rubble_names.size()])},
                               kit::KitTint{rubble_tint()}, Fall{now + delay, g + drop_height, g}, tf,
                               engine::Visibility::inherited, in_game());
            }
        }
        // Noted only after the pieces are queued; this write is what marks Worn as changed.
        worn->stages[id] = target;
    }
}

float fall_height(const Fall& f, float now) {
    // The clamp holds a piece at from_y until its delay is over and at to_y after landing.
    // Squaring v gives a steady acceleration: halfway through the 0.6 s, a piece has covered a
    // quarter of its 4.5 m, about 1.1 m.
    const float v = std::clamp((now - f.start_s) / drop_s, 0.0f, 1.0f);
    return f.from_y + (f.to_y - f.from_y) * v * v;
}

void fall(engine::Res<engine::Time> time, engine::Query<const Fall, engine::Transform> pieces) {
    const float now = static_cast<float>(time->elapsed_secs());
    for (auto [f, tf] : pieces) {
        const float y = fall_height(f, now);
        // Resting pieces stay unmarked, so nothing downstream redoes them.
        if (std::fabs(y - tf.read().translation.y) > 0.001f) tf->translation.y = y;
    }
}

std::optional<engine::Transform> topple_pose(const Topple& t, float now) {
    const float v = (now - t.start_s) / topple_s;
    if (v >= 1) return std::nullopt;
    engine::Transform out = t.rest;
    // The tilt is multiplied on the left, so the axis is that of the surrounding space and not
    // turned by the base's own rotation. At half time v * v is 0.25: 20 degrees of tilt and 0.8 m
    // of sinking.
    out.rotation = engine::Quat::from_axis_angle(t.axis, tilt * v * v) * t.rest.rotation;
    out.translation = t.rest.translation - engine::Vec3{0, sink * v * v, 0};
    return out;
}

void crumble(engine::Commands commands, engine::Res<engine::Time> time,
             engine::Query<engine::Entity, const Topple, engine::Transform> bases) {
    const float now = static_cast<float>(time->elapsed_secs());
    for (auto [e, t, tf] : bases) {
        const auto pose = topple_pose(t, now);
        if (!pose) {
            commands.entity(e).despawn();
            continue;
        }
        // Starts from the current transform to keep its scale. The pose carries the scale of
        // t.rest, which topple recorded before setting the ruin's scale, so copying the pose whole
        // would make the base change size.
        engine::Transform next = tf.read();
        next.rotation = pose->rotation;
        next.translation = pose->translation;
        tf.set_if_changed(next);
    }
}

// Without this, structures of a later match that reuse an id would count as already worn and drop
// no rubble.
void reset(engine::ResMut<Worn> worn) { worn->stages.clear(); }

void topple(engine::Commands& commands, const Ruin& ruin, engine::Transform& transform, float now) {
    // Copied before the scale is overwritten; crumble relies on its position and rotation only.
    const engine::Transform rest = transform;
    transform.scale = ruin.scale;
    // The same place always falls the same way.
    const std::uint32_t bits = std::bit_cast<std::uint32_t>(rest.translation.x);
    // The axis is horizontal and of unit length, so the base tips sideways. Only x feeds the hash:
    // two towers with the same x fall about the same axis.
    const float a = tau * u(bits * 0x9E3779B1u, 0x4896AD46u);
    commands.spawn(Topple{rest, now, {std::cos(a), 0, std::sin(a)}}, kit::KitTint{base_tint()},
                   kit::KitProp{base_name(ruin.tier)}, transform, engine::Visibility::inherited, in_game(),
                   shaft_of(grades::shaft(ruin.tier)));
}

void stump(engine::Commands& commands, engine::Entity building, const Ruin& ruin) {
    // Relative to the building: at its origin, unturned, and pressed to 38 percent of the height,
    // so a y scale of 2 becomes 0.76.
    const engine::Transform tf{{}, {}, {ruin.scale.x, 0.38f * ruin.scale.y, ruin.scale.z}};
    commands
        .spawn(tf, kit::KitProp{base_name(ruin.tier)}, kit::KitTint{rubble_tint()}, engine::Visibility::inherited,
               shaft_of(grades::footing(ruin.tier)))
        .set_parent(building);
}

void gate_rubble(engine::Commands& commands, engine::Entity building, const Rubble& rubble) {
    const float s = rubble.size;
    const engine::Transform tf{rubble.at, {}, {s, 0.38f * s, s}};
    commands.spawn(tf, kit::KitProp{rubble.name}, kit::KitTint{rubble_tint()}, engine::Visibility::inherited)
        .set_parent(building);
}

}  // namespace client::battle::ruins
