/*
 * Turns mouse presses on the island into selections, shop openings and orders, and rings the
 * pedestal under the cursor. Both systems, pick and hover, get the camera and cursor from
 * pointer_of, build the list of targets and let choose compare them on the screen in pixels. The
 * ground is hit by a ray instead, and only for strolls. decide changes no shared state: it returns
 * a Picked, which pick then applies to the link, the markers and the interface.
 */
#include "client/island/picks.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "client/island/layout.h"
#include "client/island/motion.h"
#include "data/model/game_data.h"
#include "sim/map/island.h"

namespace client::island {

using engine::Vec3;
using Screen = std::pair<float, float>;

namespace {

// Used by ground_hit_at to refuse rays that run almost level and hits at or behind the eye.
constexpr float epsilon = 1.1920929e-7f;

float length(Vec3 v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }
Vec3 unit(Vec3 v) {
    const float l = length(v);
    return l > 0 ? v * (1.0f / l) : Vec3{};
}

// Where a point shows in the viewport, in logical pixels; none behind the
// eye or for a degenerate camera. A point beside the viewport still
// projects, so a target cut by the screen's edge stays clickable.
std::optional<Screen> screen_of(const Eye& eye, Vec3 point) {
    const auto [w, h] = eye.viewport;
    if (!(w > 0.0f) || !(h > 0.0f)) return std::nullopt;
    const Vec3 d = point - eye.at.translation;
    const float lx = engine::dot(d, unit(eye.at.x_axis)), ly = engine::dot(d, unit(eye.at.y_axis)),
                lz = engine::dot(d, unit(eye.at.z_axis));
    float nx = 0, ny = 0;
    if (const auto* p = std::get_if<render::Perspective>(&eye.camera.projection)) {
        // The eye looks down its own -z, so a point with lz at or above zero has no place on the
        // screen.
        if (!(lz < 0)) return std::nullopt;
        const float t = std::tan(p->fov_y / 2.0f);
        nx = lx / (-lz * t * (w / h));
        ny = ly / (-lz * t);
    } else {
        const auto& o = std::get<render::Orthographic>(eye.camera.projection);
        nx = lx / (o.half_height * (w / h));
        ny = ly / o.half_height;
    }
    if (!std::isfinite(nx) || !std::isfinite(ny)) return std::nullopt;
    return Screen{(nx + 1) / 2 * w, (1 - ny) / 2 * h};
}

float distance(Screen a, Screen b) { return std::hypot(a.first - b.first, a.second - b.second); }

// Levels count from 1, and the test keeps level 0 from wrapping round: level 3 gives 2, levels 1
// and 0 both give 0.
std::uint32_t lv_of(std::uint32_t level) { return level == 0 ? 0 : level - 1; }

struct Own {
    std::uint32_t level = 1;
    std::optional<std::uint32_t> busy;  // the level the avatar is held at
};

// Without a frame the defaults stand: level 1 and not busy.
Own own_of(const battle::scene::Scene& scene) {
    Own o;
    if (!scene.frame) return o;
    o.level = scene.frame->own.level;
    using State = sim::state::AvatarState;
    // A hold that ends exactly at the scene's time is already over.
    if (const auto* held = std::get_if<State::Held>(&scene.frame->own.avatar.value))
        if (static_cast<double>(held->until) > scene.time) o.busy = held->level;
    return o;
}

// The one battle camera on the island with the cursor, for both systems.
struct Pointer {
    Eye eye;
    Screen cursor;
};

std::optional<Pointer> pointer_of(
    engine::Query<const render::Camera3d, const engine::GlobalTransform, const battle::camera::RtsCamera>& cameras,
    engine::Query<const render::Window>& windows, const ui::Viewport& viewport,
    const battle::camera::VirtualCursor& virtual_cursor, const engine::CursorPosition& cursor,
    engine::Query<const ui::Interaction>& interactions) {
    // A pointer over or pressing any interface element belongs to that element, so the world below
    // gets neither picks nor hover.
    for (auto [i] : interactions)
        if (i != ui::Interaction::none) return std::nullopt;
    if (cameras.count() != 1) return std::nullopt;
    // Stays null unless there is exactly one window; cursor_of then has to answer from the other
    // two sources or not at all.
    const render::Window* window = nullptr;
    if (windows.count() == 1)
        for (auto [w] : windows) window = &w;
    const auto at = battle::camera::cursor_of(window, virtual_cursor, cursor);
    if (!at) return std::nullopt;
    for (auto [camera, tf, rts] : cameras) {
        if (!rts.on_island) return std::nullopt;
        const auto size = viewport.logical_size();
        return Pointer{Eye{camera, tf, {size.x, size.y}}, *at};
    }
    return std::nullopt;
}

}  // namespace

// Each target is an upright segment from `a` to `b` with a radius in metres. The order matters
// when two are equally near the cursor: choose keeps the earlier, so shops come before the own
// avatar and pedestals come last.
std::vector<Target> targets(const config::Game& game, std::uint32_t own_level, std::optional<Vec3> own_avatar) {
    std::vector<Target> out;
    if (!game.world) return out;
    const auto& data = game.world->data();
    const auto& r = data.map.island;
    // The shops stand 6 m outside the islands' outer edge, mirrored in x: a distance of 40 and a
    // radius of 20 put them at -66 and 66.
    const float e = r.island_distance_m + r.island_radius_m + 6.0f;
    out.push_back({{-e, 0, 1508}, {-e, 3, 1508}, 2.0f, Target::Kind::Shop, 0, 0, 0});
    out.push_back({{e, 0, 1508}, {e, 3, 1508}, 2.0f, Target::Kind::Shop, 1, 0, 0});
    if (own_avatar) {
        const Vec3 p = *own_avatar;
        out.push_back({p, p + Vec3{0, 3.2f, 0}, 1.0f, Target::Kind::OwnAvatar, 0, 0, 0});
    }
    const std::uint64_t per = sim::map::island::per_island(data);
    for (const auto& [key, level] : data.levels) {
        // Leaving the loop here relies on the levels being ordered by key.
        if (key > own_level) break;
        for (std::uint64_t i = 0; i < level.islands.size(); ++i) {
            // Only the slots the scenery shows a statue on are pedestals:
            // a unit past the island's pedestals would name the next
            // island's first one.
            const std::uint64_t shown = std::min<std::uint64_t>(per, level.islands[i].units.size());
            for (std::uint64_t j = 0; j < shown; ++j) {
                // Pedestals are numbered through all islands of a level: with 4 per island, slot 1
                // of island 2 is pedestal 9. slot_unit undoes this.
                const std::uint64_t p = i * per + j;
                const Vec3 stand = layout::pedestal(game, key, p);
                const float base = layout::level_base(key);
                out.push_back({{stand.x, base + 0.3f, stand.z}, {stand.x, base + 3.0f, stand.z}, 1.0f,
                               Target::Kind::Pedestal, 0, key, p});
            }
        }
    }
    return out;
}

// Tests the cursor against the target's segment as drawn on the screen, and gives whether it hits
// and the gap in pixels. The gap is meaningful only on a hit or a near miss; a target with a point
// that cannot be projected gives false and 0.
std::pair<bool, float> miss(const Eye& eye, Screen cursor, const Target& target) {
    const auto a = screen_of(eye, target.a), b = screen_of(eye, target.b);
    if (!a || !b) return {false, 0};
    // The radius is laid along the camera's right axis, so its width in pixels shrinks with
    // distance as the target does.
    const auto side = screen_of(eye, target.a + unit(eye.at.x_axis) * target.radius);
    if (!side) return {false, 0};
    const float w = distance(*a, *side);
    const float abx = b->first - a->first, aby = b->second - a->second;
    // The share of the way from `a` to `b` nearest the cursor. The lower bound avoids dividing by
    // zero when both ends fall on one pixel, as when looking straight down.
    const float along = ((cursor.first - a->first) * abx + (cursor.second - a->second) * aby) /
                        std::max(abx * abx + aby * aby, 0.000001f);
    // Past either end the gap is measured to that end. With a at (100, 200), b at (100, 100) and
    // the cursor at (110, 150), u is 0.5 and the gap 10.
    const float u = std::clamp(along, 0.0f, 1.0f);
    const float g = distance(cursor, {a->first + u * abx, a->second + u * aby});
    // least_reach_px keeps distant, tiny targets clickable.
    return {g <= std::max(w, least_reach_px), g};
}

std::optional<Target> choose(const Eye& eye, Screen cursor, const std::vector<Target>& targets) {
    std::optional<Target> best;
    float best_g = 0;
    for (const Target& t : targets) {
        const auto [hit, g] = miss(eye, cursor, t);
        if (!hit) continue;
        // The smallest gap wins, not the target nearest the eye; the strict comparison keeps the
        // first of equals.
        if (!best || g < best_g) best = t, best_g = g;
    }
    return best;
}

// Cuts the ray with the level's standing plane and accepts the point only where there is ground.
// game.world must be set: ground_hit checks it before calling.
std::optional<GroundHit> ground_hit_at(const config::Game& game, const battle::camera::Ray& ray, std::uint32_t level) {
    const float plane = layout::level_base(level) + layout::standing_height;
    const float den = ray.direction.y;
    // The negated comparisons here and below refuse NaN along with the plain misses.
    if (!(std::fabs(den) > epsilon)) return std::nullopt;
    const float t = (plane - ray.origin.y) / den;
    if (!(t > epsilon)) return std::nullopt;
    const Vec3 hit = ray.origin + ray.direction * t;
    if (!std::isfinite(hit.x) || !std::isfinite(hit.z)) return std::nullopt;
    const auto& data = game.world->data();
    const float z_level = layout::level_z(game, level);
    // Local y runs against world z: a hit 5 m below z_level in z has local y 5.
    const sim::Vec2 local{hit.x, z_level - hit.z};
    // The simulation stacks the levels along y: with a rise of 50, level 3 adds 100 to the local
    // y.
    const sim::Vec2 sim_point{hit.x, static_cast<float>(lv_of(level)) * data.map.island.level_rise_m + local.y};
    const sim::Vec2 on = sim::map::island::ground_point(data, level, sim_point);
    // ground_point answers with a point on the ground; if that lies more than 0.2 m from the hit,
    // the ray went through a gap or past the rim.
    if (!(std::hypot(on.x - sim_point.x, on.y - sim_point.y) <= 0.2f)) return std::nullopt;
    return GroundHit{t, level, local};
}

// Tries every level, even those above the player's own, and keeps the hit nearest the eye. So
// ground that covers a lower level blocks it, and decide then refuses the higher one.
std::optional<GroundHit> ground_hit(const config::Game& game, const battle::camera::Ray& ray) {
    if (!game.world) return std::nullopt;
    std::optional<GroundHit> best;
    for (const auto& [key, level] : game.world->data().levels) {
        (void)level;
        const auto hit = ground_hit_at(game, ray, key);
        if (hit && (!best || hit->t < best->t)) best = hit;
    }
    return best;
}

std::optional<Vec3> own_avatar(engine::Query<const Avatar, const engine::Transform>& avatars, std::uint8_t seat) {
    for (auto [avatar, tf] : avatars)
        if (avatar.seat == seat) return tf.translation;
    return std::nullopt;
}

std::optional<std::string> slot_unit(const config::Game& game, std::uint32_t level, std::uint64_t pedestal) {
    if (!game.world) return std::nullopt;
    const auto& data = game.world->data();
    const auto found = data.levels.find(level);
    if (found == data.levels.end()) return std::nullopt;
    const std::uint64_t per = sim::map::island::per_island(data);
    for (std::uint64_t k = 0; k < found->second.islands.size(); ++k) {
        // Counts from the island's first pedestal: with 4 per island, pedestal 9 gives 9, 5 and
        // then 1, which is slot 1 of island 2. A wrapped value is far larger than any list of
        // units.
        const std::uint64_t q = pedestal - k * per;  // wraps for the islands past it
        const auto& units = found->second.islands[k].units;
        if (units.size() > q) return units[q];
    }
    return std::nullopt;
}

// Works out what a click means. An incomplete click or a missing world gives an empty Picked, and
// without a link no order is made, though selecting, inspecting and shops still work.
Picked decide(const config::Game& game, const battle::scene::Scene& scene, const Click& click,
              std::optional<Vec3> avatar_at, bool have_link) {
    Picked out;
    if ((!click.left && !click.right) || !click.cursor || !click.eye || !game.world) return out;
    const Own own = own_of(scene);
    // Sets the order and its mark together or neither, so no mark appears for a stroll that is not
    // sent.
    auto stroll = [&] {
        const auto ray = battle::camera::cursor_ray(click.eye->camera, click.eye->at, click.eye->viewport, *click.cursor);
        if (!ray) return;
        const auto hit = ground_hit(game, *ray);
        if (!hit || hit->level > own.level) return;
        // A held avatar may stroll only on the level that holds it.
        if (own.busy && hit->level != *own.busy) return;
        if (!have_link) return;
        out.order = sim::command::Command{sim::command::Command::Stroll{hit->level, hit->point}};
        out.mark = stroll_point(game, hit->level, hit->point);
    };
    // Held in the field the avatar cannot walk to a pedestal, only about.
    if (click.right && own.busy) {
        stroll();
        return out;
    }
    const auto chosen = choose(*click.eye, *click.cursor, targets(game, own.level, avatar_at));
    if (!chosen) {
        // When both buttons go down in one frame, left wins here and on a pedestal.
        if (click.left) out.select_hero = true;
        else stroll();
        return out;
    }
    switch (chosen->kind) {
        case Target::Kind::OwnAvatar:
            if (click.left) out.select_hero = true;
            break;
        // Either button opens a shop.
        case Target::Kind::Shop:
            out.shop = chosen->shop == 0 ? sim::state::Shop::Armory : sim::state::Shop::Workshop;
            break;
        case Target::Kind::Pedestal:
            // Stays empty if slot_unit finds no unit, and the click then changes nothing.
            if (click.left) out.inspect = slot_unit(game, chosen->level, chosen->pedestal);
            else if (have_link)
                out.order = sim::command::Command{sim::command::Command::WalkAvatar{chosen->level, chosen->pedestal}};
            break;
    }
    return out;
}

void pick(engine::Res<engine::Input<engine::MouseButton>> mouse,
          engine::Query<const render::Camera3d, const engine::GlobalTransform, const battle::camera::RtsCamera> cameras,
          engine::Query<const render::Window> windows, engine::Res<ui::Viewport> viewport,
          engine::Res<battle::camera::VirtualCursor> virtual_cursor, engine::Res<engine::CursorPosition> cursor,
          engine::Res<battle::scene::Scene> scene, engine::Res<config::Game> game, engine::Res<net::MatchInfo> info,
          engine::Query<const Avatar, const engine::Transform> avatars, engine::OptResMut<net::GameLink> link,
          engine::ResMut<hud::ShopOpen> shop, engine::ResMut<AvatarSelected> selected,
          engine::ResMut<hud::Inspected> inspected, engine::Query<const ui::Interaction> interactions,
          engine::ResMut<battle::orders::Markers> markers, engine::Res<engine::Time> time) {
    Click click;
    click.left = mouse->just_pressed(engine::MouseButton::Left);
    click.right = mouse->just_pressed(engine::MouseButton::Right);
    // Most frames end here, before the targets are built.
    if (!click.left && !click.right) return;
    const auto pointer = pointer_of(cameras, windows, *viewport, *virtual_cursor, *cursor, interactions);
    if (!pointer) return;
    click.cursor = pointer->cursor;
    click.eye = pointer->eye;
    const Picked p = decide(*game, *scene, click, own_avatar(avatars, info->seat), static_cast<bool>(link));
    if (p.order && link) link->send(*p.order);
    if (p.mark)
        markers->mark(*p.mark, static_cast<float>(time->elapsed_secs()), battle::orders::MarkKind::Walk);
    // Inspecting a unit keeps the hero selected; selecting the hero clears the inspected unit on
    // the next line.
    if (p.select_hero || p.inspect) selected.set_if_changed(AvatarSelected{true});
    if (p.select_hero) inspected.set_if_changed(hud::Inspected{});
    if (p.inspect) inspected.set_if_changed(hud::Inspected{*p.inspect});
    if (p.shop) shop.set_if_changed(hud::ShopOpen{*p.shop});
}

// Draws two circles of 32 segments, 11.25 degrees each, at full opacity while the hero is selected
// and fainter otherwise. The last step, k = 32, comes back to the starting point and closes the
// circle.
void ring(render::Lines& lines, Vec3 centre, bool selected) {
    const auto colour = render::LineColor::srgb(1.0f, 0.82f, 0.3f, selected ? 1.0f : 0.45f);
    constexpr int segments = 32;
    for (const float radius : {1.0f, 1.12f}) {
        Vec3 previous = centre + Vec3{radius, 0, 0};
        for (int k = 1; k <= segments; ++k) {
            const float a = 2.0f * std::numbers::pi_v<float> * static_cast<float>(k) / segments;
            const Vec3 next = centre + Vec3{radius * std::cos(a), 0, radius * std::sin(a)};
            lines.segment(previous, next, colour);
            previous = next;
        }
    }
}

// Uses the same targets and choice as pick, so the ring marks the pedestal that a left click would
// inspect.
void hover(engine::Query<const render::Camera3d, const engine::GlobalTransform, const battle::camera::RtsCamera> cameras,
           engine::Query<const render::Window> windows, engine::Res<ui::Viewport> viewport,
           engine::Res<battle::camera::VirtualCursor> virtual_cursor, engine::Res<engine::CursorPosition> cursor,
           engine::Res<battle::scene::Scene> scene, engine::Res<config::Game> game, engine::Res<net::MatchInfo> info,
           engine::Query<const Avatar, const engine::Transform> avatars, engine::Res<AvatarSelected> selected,
           engine::Query<const ui::Interaction> interactions, engine::ResMut<render::Lines> lines) {
    if (!game->world) return;
    const auto pointer = pointer_of(cameras, windows, *viewport, *virtual_cursor, *cursor, interactions);
    if (!pointer) return;
    const auto chosen =
        choose(pointer->eye, pointer->cursor, targets(*game, own_of(*scene).level, own_avatar(avatars, info->seat)));
    // A shop or the own avatar nearer the cursor wins the choice and so leaves the pedestal
    // without a ring.
    if (!chosen || chosen->kind != Target::Kind::Pedestal) return;
    ring(lines.get(), layout::pedestal(*game, chosen->level, chosen->pedestal) - Vec3{0, 0.52f, 0}, selected->selected);
}

}  // namespace client::island
