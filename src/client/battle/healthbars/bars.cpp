/*
 * Carries a sorted list of bar records from frame to frame and draws the shown ones as one mesh.
 * `sync` gathers the inputs into a `Frame` and goes through units, then structures, while `Walk`
 * finds each one's old record in a single pass. `carry` updates the record, appends it to `next`
 * and queues a quad if the bar is shown. Only after `next` has become the current list does `draw`
 * build the mesh, number the quads and show or hide the entity.
 */
#include "client/battle/healthbars/bars.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "client/art/share.h"
#include "client/battle/camera/camera.h"
#include "client/battle/land/land.h"
#include "client/battle/orders/picking.h"
#include "client/battle/units/selection.h"
#include "client/net/match_info.h"
#include "client/net/resources.h"
#include "client/states/app_state.h"
#include "client/view/rotation.h"
#include "engine/state.h"
#include "render/components.h"
#include "render/plugin.h"

namespace client::battle::healthbars {

// The profile's header declares client::render, which would shadow the renderer.
namespace render = ::render;

namespace {

constexpr float hover_reach_m = 0.8f;
constexpr float structure_slack_m = 1.0f;
constexpr float trail_hold_s = 0.35f;
constexpr float trail_drain = 0.9f;  // of the bar a second
constexpr float lowest_ground = -0.7f;

float distance(sim::Vec2 a, sim::Vec2 b) { return std::hypot(a.x - b.x, a.y - b.y); }

// Falls back to 0.5 m when the game data is not there or the kind has no name.
float unit_radius(const config::Game& game, std::uint16_t kind) {
    if (!game.world) return 0.5f;
    const auto name = game.kinds.name(kind);
    return name ? game.world->unit_radius(std::string(*name)) : 0.5f;
}

// The one ordering of the list, kind first and then id. `find` searches by it and `Walk` advances
// by it, so both depend on `sync` adding bars in this order.
bool before(const HealthBar& bar, std::pair<std::uint32_t, std::uint32_t> key) {
    return std::pair{bar.kind, bar.id} < key;
}

// The camera the bars turn toward: where it is and its axes.
struct Eye {
    engine::Vec3 at;
    engine::Vec3 right{1, 0, 0}, up{0, 1, 0}, forward{0, 0, -1};
};

// What the frame reads once before the bars.
struct Frame {
    const scene::Scene& scene;
    const config::Game& game;
    std::uint8_t local_seat;
    bool always;
    const units::Selection* selection;
    Hovered hover;
    Eye eye;
    const view::ViewRotation& rotation;
    const land::Land* land;
    float now, dt;
};

// The setting wins over everything; otherwise a bar shows only while its unit or structure is
// hovered or selected.
bool shows(const Frame& f, const HealthBar& bar) {
    if (f.always) return true;
    if (bar.kind == unit_bar) {
        const sim::ids::UnitId id{bar.id};
        if (f.hover.unit == id) return true;
        return f.selection && f.selection->picks(id);
    }
    const sim::ids::StructureId id{bar.id};
    if (f.hover.structure == id) return true;
    return f.selection && f.selection->building == id;
}

float ground_under(const Frame& f, sim::Vec2 at) {
    if (!f.land) return 0.0f;
    const engine::Vec3 v = f.rotation.to_world(at);
    // The land is looked up in world coordinates, hence the rotation first. Ground deeper than
    // -0.7 counts as -0.7, so bars do not sink with it; `fmax` also turns a NaN height into that
    // floor.
    return std::fmax(f.land->height_at(v.x, v.z), lowest_ground);
}

engine::Vec3 spot(const Frame& f, const Facts& facts) {
    return f.rotation.to_world_at(facts.position, ground_under(f, facts.position) + facts.height);
}

Quad quad_of(const Frame& f, const HealthBar& bar, const Facts& facts) {
    Quad q;
    q.centre = bar.at;
    q.right = f.eye.right;
    q.up = f.eye.up;
    q.width = facts.width;
    q.mana_row = facts.mana_row;
    q.fill = fill_index(facts.neutral, facts.owner, f.local_seat);
    q.shown = drawn_share(bar.shown);
    q.trail = drawn_share(bar.trail);
    q.mana = facts.mana_row ? drawn_share(facts.mana) : 0.0f;
    return q;
}

// Distance along the view direction, not straight to the camera, so it is negative behind the eye.
// A value that is not finite becomes 0, which keeps the depths comparable.
float depth_of(const Frame& f, engine::Vec3 at) {
    const float d = dot(at - f.eye.at, f.eye.forward);
    return std::isfinite(d) ? d : 0.0f;
}

// The old bars, walked in step with the scene's lists, which ascend by id
// as the bars do.
struct Walk {
    const std::vector<HealthBar>& bars;
    std::size_t at = 0;
    // The position only moves forward, so keys must be asked for in ascending order. With bars 3,
    // 5 and 9, asking for 5 passes 3; asking for 7 stops at 9 and returns null, and 9 can still be
    // found afterwards. Records passed over belong to bars that are gone.
    const HealthBar* take(std::uint32_t kind, std::uint32_t id) {
        const std::pair key{kind, id};
        while (at < bars.size() && before(bars[at], key)) ++at;
        return at < bars.size() && bars[at].kind == kind && bars[at].id == id ? &bars[at] : nullptr;
    }
};

// The bar this frame, from the one it had (if any): into `next`, and into
// the sheet when shown.
void carry(const Frame& f, BarParts& parts, std::uint32_t kind, std::uint32_t id, const HealthBar* had,
           const Facts& facts) {
    // A new bar starts with its trail equal to its health, so damage taken before it existed
    // leaves no trail.
    HealthBar bar{kind, id, facts.health, facts.health, 0.0f};
    if (had) {
        bar = *had;
        // Needs the share of the last frame, so it comes before `shown` is overwritten, and the
        // trail below needs the new `hit_at`. Healing does not restart the hold.
        if (facts.health < bar.shown) bar.hit_at = f.now;
        bar.shown = facts.health;
        bar.trail = trail_after(bar.trail, facts.health, f.now - bar.hit_at, f.dt);
    }
    bar.at = spot(f, facts);
    // The copied record still holds last frame's quad number, which must not survive if the bar is
    // now hidden.
    bar.quad = no_quad;
    // The entry stores the size of `next` before the record is pushed, which is the index the
    // record is about to get. Pushing first would make every entry point one too far.
    if (shows(f, bar))
        parts.sheet.entries.push_back(
            {depth_of(f, bar.at), static_cast<std::uint32_t>(parts.next.size()), quad_of(f, bar, facts)});
    parts.next.push_back(bar);
}

// Hands the built quads to the mesh asset when they differ from it, and
// shows the drawing entity while there are any.
void draw(engine::World& w, BarParts& parts) {
    Sheet& sheet = parts.sheet;
    const bool any = !sheet.entries.empty();
    if (any) {
        build(sheet);
        // Numbered after `build`, so the numbers follow the order it leaves the entries in. The
        // entries index `parts.bars`, which must already be the new list.
        for (std::size_t i = 0; i < sheet.entries.size(); ++i)
            parts.bars[sheet.entries[i].bar].quad = static_cast<std::uint32_t>(i);
        auto meshes = w.resource_mut<engine::Assets<render::Mesh>>();
        const render::Mesh* drawn = parts.mesh ? meshes.read().get(parts.mesh) : nullptr;
        if (!drawn) {
            parts.mesh = meshes->add(sheet.mesh);
        } else if (!art::same_mesh(*drawn, sheet.mesh)) {
            // Swapped, not copied: both keep their room for the next frames.
            render::Mesh& out = *meshes->get_mut(parts.mesh);
            std::swap(out.positions, sheet.mesh.positions);
            std::swap(out.normals, sheet.mesh.normals);
            std::swap(out.uvs, sheet.mesh.uvs);
            std::swap(out.uvs2, sheet.mesh.uvs2);
            std::swap(out.colors, sheet.mesh.colors);
            std::swap(out.indices, sheet.mesh.indices);
        }
    }
    // The entity goes away when the match state is left, so a stored id is checked before use.
    const bool alive = parts.drawer && w.alive(*parts.drawer);
    if (!alive && !any) return;
    const engine::Visibility v = any ? engine::Visibility::inherited : engine::Visibility::hidden;
    // Reached without a living entity only when there is something to show, so the mesh handle is
    // already set.
    if (!alive) {
        if (!parts.look) parts.look = w.resource_mut<engine::Assets<BarLook>>()->add(look());
        parts.drawer = w.spawn(render::Mesh3d{parts.mesh}, render::MeshMaterial<BarLook>{parts.look}, engine::Transform{},
                               v, render::NotShadowCaster{}, render::NotShadowReceiver{},
                               engine::DespawnOnExit<states::AppState>{states::AppState::InGame});
        return;
    }
    // Compared first, so the component is written only on a change.
    if (const auto* old = w.get<engine::Visibility>(*parts.drawer); old && *old != v)
        *w.get_mut<engine::Visibility>(*parts.drawer) = v;
}

}  // namespace

const HealthBar* find(const BarParts& parts, std::uint32_t kind, std::uint32_t id) {
    // The search yields the first bar not before the key, which may be another bar, so the key is
    // compared again.
    const auto it = std::lower_bound(parts.bars.begin(), parts.bars.end(), std::pair{kind, id}, before);
    return it != parts.bars.end() && it->kind == kind && it->id == id ? &*it : nullptr;
}

Hovered hovered(const scene::Scene& scene, const config::Game& game, sim::Vec2 point) {
    Hovered h;
    float best = 0;
    for (const auto& u : scene.units) {
        // Negative when the point lies inside the unit. With a radius of 0.5 m and the point 1.2 m
        // from the centre, the edge is 0.7 m away and within reach.
        const float edge = distance(u.pos, point) - unit_radius(game, u.view.kind);
        // Written as a negation so that a NaN distance is skipped too.
        if (!(edge <= hover_reach_m)) continue;
        if (!h.unit || edge < best) {
            h.unit = u.id;
            best = edge;
        }
    }
    if (h.unit) return h;
    // Unlike units, the first structure in reach is taken, not the nearest.
    for (const auto& [id, s] : scene.structures) {
        if (!s.visible || !s.standing) continue;
        const float reach = game.world ? orders::structure_radius(game, s.kind) + structure_slack_m : structure_slack_m;
        if (distance(scene::metres(s.pos), point) <= reach) {
            h.structure = id;
            break;
        }
    }
    return h;
}

// If health drops from 1.0 to 0.6, the trail stays at 1.0 through the hold, then falls by 0.09 in
// a frame of 0.1 s and reaches 0.6 after about 0.44 s. `fmax` keeps it from falling below the
// health and lifts it at once when healing passes it.
float trail_after(float trail, float share, float since_hit_s, float dt) {
    if (since_hit_s <= trail_hold_s) return std::fmax(trail, share);
    return std::fmax(trail - trail_drain * dt, share);
}

void prepare(engine::Commands commands) { commands.insert_resource(BarParts{}); }

void sync(engine::World& w) {
    const auto* scene = w.get_resource<scene::Scene>();
    const auto* game = w.get_resource<config::Game>();
    const auto* rotation = w.get_resource<view::ViewRotation>();
    // Without any one of these the frame is skipped and the bars stay as they were. The resources
    // read below are optional and have fallbacks.
    if (!scene || !game || !rotation || !w.has<engine::Time>() || !w.has<BarParts>() ||
        !w.has<engine::Assets<render::Mesh>>() || !w.has<engine::Assets<BarLook>>())
        return;
    const auto* info = w.get_resource<net::MatchInfo>();
    const auto* profile = w.get_resource<net::ProfileStore>();
    const auto* pointer = w.get_resource<orders::Pointer>();
    const auto& time = w.resource<engine::Time>();

    Eye eye;
    // The first camera found is used; with none, the default axes of `Eye` stand.
    for (auto [cam, tf] : w.query<const camera::RtsCamera, const engine::Transform>()) {
        eye = {tf.translation, tf.rotation.rotate({1, 0, 0}), tf.rotation.rotate({0, 1, 0}),
               tf.rotation.rotate({0, 0, -1})};
        break;
    }
    Hovered hover;
    if (pointer && pointer->match_point && !pointer->over_ui) hover = hovered(*scene, *game, *pointer->match_point);
    // Without match info the local seat is 0, and without a profile every bar shows.
    const Frame f{*scene,
                  *game,
                  info ? info->seat : std::uint8_t{0},
                  !profile || profile->profile.health_bars == profile::HealthBars::Always,
                  w.get_resource<units::Selection>(),
                  hover,
                  eye,
                  *rotation,
                  w.get_resource<land::Land>(),
                  static_cast<float>(time.elapsed_secs()),
                  static_cast<float>(time.delta_secs())};

    auto held = w.resource_mut<BarParts>();
    BarParts& parts = *held;
    parts.next.clear();
    parts.sheet.entries.clear();
    // Both lists ascend by id, so the new list ascends as the old one did.
    Walk old{parts.bars};
    // Units go before structures because the list ascends by kind; `unit_bar` must therefore sort
    // before `structure_bar`.
    for (const auto& u : scene->units)
        carry(f, parts, unit_bar, u.id.value, old.take(unit_bar, u.id.value), read(*game, u));
    for (const auto& [id, s] : scene->structures) {
        const HealthBar* had = old.take(structure_bar, id.value);
        // A bar once made stays while the structure stands in sight, exposed or not.
        if (!had && (!s.visible || !s.standing || !exposed(*scene, s))) continue;
        // A structure that has fallen or left sight yields no facts; its record is then not
        // carried over, which is how the bar is dropped.
        if (const auto facts = read(*scene, *game, structure_bar, id.value))
            carry(f, parts, structure_bar, id.value, had, *facts);
    }
    // Swapped only after both loops, since `had` points into the old list, and before `draw`,
    // whose entries index the new one.
    std::swap(parts.bars, parts.next);
    draw(w, parts);
}

}  // namespace client::battle::healthbars
