/*
 * Reconciles the building entities with the scene's structures in two passes. sync first walks the
 * existing entities, despawns those whose record no longer matches and collects the ids of the
 * up-to-date ones, then calls build for each tower, gate or wonder whose id was not collected.
 * build picks the form, a plain shape or a root with children, and stores a Building record that
 * the next sync compares against, so the record must hold exactly what the entity was built from.
 * Meshes and materials come through the Builder from the cache in SyncState. badges toggles the
 * rings below wonders, and settle lifts new buildings onto the ground.
 */
#include "client/battle/structures/sync.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "client/battle/fade/marks.h"
#include "client/battle/grades/grade.h"
#include "client/battle/grades/spawn.h"
#include "client/battle/grades/tower.h"
#include "client/battle/ruins/ruins.h"
#include "client/battle/shapes/shapes.h"
#include "client/battle/structures/assembly.h"
#include "client/battle/structures/look.h"
#include "client/battle/wear/wear.h"
#include "client/kit/components.h"
#include "client/states/app_state.h"
#include "engine/state.h"
#include "render/components.h"

namespace client::battle::structures {

using protocol::frame::StructureView;
using sim::state::StructureKind;

namespace {

// The tower base models are 2.29 model units across.
constexpr float tower_model_width = 2.29f;
constexpr float ring_width_m = 0.22f;
constexpr std::uint32_t ring_segments = 48;

grades::Context context_of(const scene::Scene& scene, const config::Game& game) {
    return grades::Context{scene.time, scene.structures.entries(), game.world->map().bases};
}

grades::Srgb srgb_of(render::Color c) { return {c.r, c.g, c.b, c.a}; }

// The asset-pack tower's scale: its base model made `target` metres high
// in the proportions of the pack's towers.
engine::Vec3 tower_scale(float target) {
    // A target of 4.58 gives m = 2 and a scale of {1.7, 2, 1.7}.
    const float m = target / tower_model_width;
    return {0.85f * m, m, 0.85f * m};
}

engine::Handle<render::Mesh> plain_mesh(Builder& b, const Plain& p) { return b.shape_mesh(p.cylinder, p.size); }

void spawn_scene(Builder& b, engine::Entity parent, const PropModel& prop, engine::Vec3 at, float scale) {
    b.commands
        .spawn(render::gltf::SceneRoot{prop.scene}, engine::Transform{at, engine::Quat::identity(), {scale, scale, scale}},
               engine::Visibility::inherited, fade::Fades{})
        .set_parent(parent);
}

// Draws one of three forms: the art prop off kit land, a stump for a fallen tower, or the graded
// tower with tufts at its foot. place serves only to find the direction of the map's centre.
void tower_children(Builder& b, engine::Entity root, sim::ids::StructureId id, const StructureView& v,
                    const grades::Grade& g, engine::Vec3 place, float target, const PropModel& prop, float s) {
    if (!b.kit_land) {
        spawn_scene(b, root, prop, {}, s);
        return;
    }
    const engine::Vec3 scale = tower_scale(target);
    if (!v.standing) {
        ruins::stump(b.commands, root, ruins::Ruin{g.tier, scale});
        return;
    }
    const engine::Vec3 centre = b.rotation.to_world(b.game.world->map().centre);
    // With x before z, atan2 measures the angle from +z towards +x: a centre straight along +x
    // from the tower gives a quarter turn, one along +z gives zero.
    const engine::Quat toward = about_up(std::atan2(centre.x - place.x, centre.z - place.z));
    const render::Color team = owner_colour(v.owner, b.local_seat);
    grades::spawn_tower(b.commands, root, grades::tower(g, scale, srgb_of(team), toward));
    // The tufts depend on the structure's id and half the target only, so a tower rebuilt for a
    // new grade asks for them with the same values.
    for (const Tuft& t : foot_tufts(id.value, target * 0.5f)) {
        b.commands.spawn(kit::KitProp{std::string(t.name)}, t.transform, engine::Visibility::inherited, fade::Trim{})
            .set_parent(root);
    }
}

void wonder_children(Builder& b, engine::Entity root, const StructureView& v, float r, const PropModel& prop,
                     float s) {
    // The offset is multiplied by s, so it stays fixed in the model's own units at every scale: s
    // = 2 moves the scene by {-3.5, 0, -2.76}.
    spawn_scene(b, root, prop, {-1.75f * s, 0.0f, -1.38f * s}, s);
    render::Color ring = owner_colour(v.owner, b.local_seat);
    ring.a = 0.62f;
    // The band keeps its width whatever the wonder's size: r = 2 gives an outer radius of 3.2 and
    // an inner one of 2.98. The inner radius stays positive only while r is above 0.1375.
    const float outer = 1.6f * r;
    // The ring mesh lies in its xy plane, so a quarter turn back about x lays it flat with its +z
    // side up, and the small lift holds it off the root's base plane. It starts hidden until
    // badges finds its parent selected.
    b.commands
        .spawn(render::Mesh3d{b.ring_mesh(outer - ring_width_m, outer, ring_segments)},
               render::MeshMaterial<render::StandardMaterial>{clear_material(b, ring, true)},
               engine::Transform{{0, 0.06f, 0},
                                 engine::Quat::from_axis_angle({1, 0, 0}, -std::numbers::pi_v<float> / 2.0f),
                                 {1, 1, 1}},
               Badge{}, wear::Unworn{}, engine::Visibility::hidden)
        .set_parent(root);
}

}  // namespace

// Gives nothing while the library, the model store, the named entry or the loaded model is absent,
// or when the model has no scene; build then falls back on the plain shape.
std::optional<PropModel> Builder::prop(std::string_view name) const {
    if (art == nullptr || gltfs == nullptr) return std::nullopt;
    const auto it = art->props.find(std::string(name));
    if (it == art->props.end()) return std::nullopt;
    const render::gltf::Gltf* g = gltfs->get(it->second.gltf);
    if (g == nullptr || g->scenes.empty()) return std::nullopt;
    return PropModel{render::gltf::SceneRef{it->second.gltf, 0}, it->second.size};
}

// A cylinder is made from x and y alone, so its key repeats x in the last slot and an unused z
// cannot split equal cylinders: {2, 5, 1} and {2, 5, 9} both become {1, 2, 5, 2}. The leading 1 or
// 0 keeps a box from being handed a cylinder's mesh.
engine::Handle<render::Mesh> Builder::shape_mesh(bool cylinder, engine::Vec3 size) {
    auto make = [&] { return cylinder ? shapes::cylinder(size.x, size.y) : shapes::box(size.x, size.y, size.z); };
    if (!shared) return meshes.add(make());
    return shared->shapes.get({cylinder ? 1 : 0, size.x, size.y, cylinder ? size.x : size.z}, meshes, make);
}

engine::Handle<render::Mesh> Builder::ring_mesh(float inner, float outer, std::uint32_t segments) {
    auto make = [&] { return shapes::annulus(inner, outer, segments); };
    if (!shared) return meshes.add(make());
    return shared->rings.get({inner, outer, segments}, meshes, make);
}

engine::Handle<render::StandardMaterial> Builder::standard(render::Color srgb, bool blend, bool unlit, float roughness) {
    // Runs inside get, before it returns, and only when no live material has this key, so
    // capturing the arguments by reference is enough.
    auto make = [&] {
        render::StandardMaterial m;
        m.base_color = render::Color::srgb(srgb.r, srgb.g, srgb.b, srgb.a);
        if (blend) m.alpha_mode = render::AlphaMode::blend;
        m.unlit = unlit;
        m.perceptual_roughness = roughness;
        return m;
    };
    if (!shared) return materials.add(make());
    // Each value make reads has to be in the key, or two different materials would share one
    // handle. The key puts unlit before blend, the reverse of the parameters.
    return shared->materials.get({srgb.r, srgb.g, srgb.b, srgb.a, unlit, blend, roughness}, materials, make);
}

engine::Handle<render::StandardMaterial> clear_material(Builder& b, render::Color srgb, bool unlit) {
    return b.standard(srgb, true, unlit, render::StandardMaterial{}.perceptual_roughness);
}

// The record sits on the root and not on the children: sync finds the building by it, and badges
// goes from a ring to its parent to read the id.
engine::Entity spawn_root(Builder& b, const Building& record, engine::Vec3 place, engine::Quat turn) {
    return b.commands
        .spawn(record, engine::Transform{place, turn, {1, 1, 1}}, engine::Visibility::inherited,
               engine::DespawnOnExit<states::AppState>{states::AppState::InGame})
        .id();
}

void spawn_plain(Builder& b, const Building& record, const StructureView& v, engine::Vec3 place, engine::Quat turn,
                 engine::Handle<render::StandardMaterial> material) {
    const auto kind = static_cast<StructureKind>(record.kind);
    const Plain shape = plain_shape(kind, v.standing, radius_of(*b.game.world, kind), gate_width(*b.game.world));
    // Here the record, mesh and lift are all on one entity, without a root and children. The lift
    // is therefore part of the building's own height, which settle must add to and not replace.
    b.commands.spawn(record, render::Mesh3d{plain_mesh(b, shape)},
                     render::MeshMaterial<render::StandardMaterial>{std::move(material)},
                     engine::Transform{{place.x, place.y + shape.lift, place.z}, turn, {1, 1, 1}},
                     engine::Visibility::inherited,
                     engine::DespawnOnExit<states::AppState>{states::AppState::InGame});
}

// The cases are tried in order and each one returns: unseen, gate, fallen with no stump to show,
// prop not available, and last the root with its children. spawn_root is called only once the prop
// is known, so a plain fallback leaves no empty root behind.
void build(Builder& b, sim::ids::StructureId id, const StructureView& v) {
    const grades::Grade g = grades::of(context_of(b.scene, b.game), v);
    const Building record{g, id.value, v.visible, v.standing, static_cast<std::uint8_t>(v.kind), v.owner};
    const float r = radius_of(*b.game.world, v.kind);
    const engine::Vec3 place = place_of(b.rotation, v);
    const engine::Quat turn = facing(*b.game.world, b.rotation, v);

    if (!v.visible) {
        // Only the outline of what was there: see-through, lit.
        spawn_plain(b, record, v, place, turn, clear_material(b, unseen_colour(), false));
        return;
    }
    // Wrapped in a lambda so that the material is asked for only when a fallback is really taken.
    auto plain = [&] { spawn_plain(b, record, v, place, turn, b.looks.material(colour_of(v, b.local_seat), b.materials)); };

    if (v.kind == StructureKind::Gate) {
        // A false result means no gate was made, and the plain shape takes its place.
        if (!spawn_gate(b, record, v, place, turn)) plain();
        return;
    }
    const bool tower = v.kind == StructureKind::Tower;
    // A fallen tower is a stump of the pack's base; without the pack, and
    // for a fallen wonder, a slab.
    if (!v.standing && !(tower && b.kit_land)) return plain();
    // With r = 2 a tower aims at 5.2 and a wonder at 4.4. sync repeats the 2.6 for the toppling
    // copy, so both must change together or the falling tower would differ in size from the one
    // that stood.
    const float target = (tower ? 2.6f : 2.2f) * r;
    const std::optional<PropModel> prop = b.prop(tower ? "tower" : "wonder");
    if (!prop) return plain();
    const float s = prop_scale(target, prop->size[0]);

    const engine::Entity root = spawn_root(b, record, place, turn);
    // On kit land the tower is not drawn through spawn_scene, which puts Fades on the prop's
    // child, so the root carries it here.
    if (tower && b.kit_land) b.commands.entity(root).insert(fade::Fades{});
    b.commands.entity(root).insert(wear::Wear{g.damage});
    if (tower) tower_children(b, root, id, v, g, place, target, *prop, s);
    else wonder_children(b, root, v, r, *prop, s);
}

void sync(engine::Commands commands, engine::Res<scene::Scene> scene, engine::Res<config::Game> game,
          engine::Res<net::MatchInfo> info, engine::Res<view::ViewRotation> rotation, engine::Res<engine::Time> time,
          engine::OptRes<art::Art> art, engine::OptRes<art::GltfStore> gltfs,
          engine::OptRes<scenery::KitLand> kit_land, engine::ResMut<units::Looks> looks,
          engine::ResMut<engine::Assets<render::Mesh>> meshes,
          engine::ResMut<engine::Assets<render::StandardMaterial>> materials,
          engine::Query<engine::Entity, const Building, engine::Transform> buildings,
          engine::Local<SyncState> state) {
    // Without a world nothing is despawned or built; the entities stay as they are.
    if (!game->world) return;
    const scene::Scene& sc = *scene;
    const float now = static_cast<float>(time->elapsed_secs());
    const bool kit = static_cast<bool>(kit_land);
    const grades::Context at = context_of(sc, *game);

    // 1. The buildings there are: kept, or despawned to be built anew.
    state->shared.forget_dropped();
    std::vector<sim::ids::StructureId>& current = state->current;
    current.clear();
    for (auto [entity, b, tf] : buildings) {
        const StructureView* v = sc.structure(sim::ids::StructureId{b.id});
        if (v == nullptr) {
            // Gone from the frame: an eliminated seat's buildings stay as
            // they were last seen; anything else goes.
            bool keep = false;
            // Wonders are never kept, and without a frame or a known owner there is no one to call
            // eliminated, so those go too. A kept building need not enter current, because the
            // second pass looks up only ids the scene still has.
            if (b.kind != static_cast<std::uint8_t>(StructureKind::Wonder) && sc.frame) {
                const protocol::frame::PlayerView* p = sc.player(b.owner);
                keep = p != nullptr && !p->alive;
            }
            if (!keep) commands.entity(entity).despawn();
            continue;
        }
        // True on a single pass per fall: the record still says visible and standing while the
        // scene says fallen, and the rebuilt record will say fallen. It must come before the
        // despawn below, since it needs the old grade and pose; the pose is copied so that the
        // building's own transform is left alone.
        if (kit && !v->standing && b.visible && b.standing && v->kind == StructureKind::Tower) {
            engine::Transform fallen = tf.read();
            ruins::topple(commands, ruins::Ruin{b.grade.tier, tower_scale(2.6f * radius_of(*game->world, v->kind))},
                          fallen, now);
        }
        // A despawned building's id stays out of current, which is what makes the second pass
        // build it again in this same run.
        if (v->visible != b.visible || v->standing != b.standing || !(grades::of(at, *v) == b.grade)) {
            commands.entity(entity).despawn();
            continue;
        }
        current.push_back(sim::ids::StructureId{b.id});
    }

    // 2. New buildings, ascending id.
    std::sort(current.begin(), current.end());
    // An absent art library or model store becomes a null pointer here, which Builder::prop checks
    // for.
    Builder builder{commands, sc, *game, *rotation, info->seat, art ? &*art : nullptr, gltfs ? &*gltfs : nullptr,
                    kit, looks.get(), meshes.get(), materials.get(), now, &state->shared};
    for (const auto& [id, v] : sc.structures.entries()) {
        // build tells only gates and towers apart and treats the rest as wonders, so other kinds
        // have to be stopped here.
        if (v.kind != StructureKind::Tower && v.kind != StructureKind::Gate && v.kind != StructureKind::Wonder)
            continue;
        // The binary search relies on the sort above.
        if (std::binary_search(current.begin(), current.end(), id)) continue;
        build(builder, id, v);
    }
}

void badges(engine::Res<units::Selection> selection, engine::Query<const Building> buildings,
            engine::Query<engine::Entity, const Badge, const engine::Parent, engine::Visibility> rings) {
    for (auto [entity, badge, parent, shown] : rings) {
        bool selected = false;
        // A ring holds no id of its own. With no building selected, or a parent without a Building
        // record, it counts as unselected and is hidden.
        if (selection->building)
            if (auto owner = buildings.get(parent.entity))
                selected = std::get<0>(*owner).id == selection->building->value;
        const engine::Visibility want = selected ? engine::Visibility::inherited : engine::Visibility::hidden;
        if (shown.read() != want) shown.get() = want;
    }
}

void settle(engine::OptRes<land::Land> land, engine::Query<engine::Transform, engine::Added<Building>> fresh) {
    if (!land) return;
    for (auto [tf] : fresh) {
        const engine::Vec3 at = tf.read().translation;
        // The ground height is added, not assigned, so a plain shape keeps its lift: 1.5 on ground
        // at 4 ends at 5.5. The Added filter matters for the same reason, as a second pass over a
        // building would raise it again. Ground below Land::lowest counts as that level.
        tf.get().translation.y += std::fmax(land->bilinear(land->height, at.x, at.z), land::Land::lowest);
    }
}

}  // namespace client::battle::structures
