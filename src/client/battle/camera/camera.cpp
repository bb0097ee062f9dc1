/*
 * Turns input into the pose of the strategy camera and turns screen positions back into world rays
 * and ground points. Each frame the input is gathered into Controls, applied to a copy of the
 * RtsCamera fields, and the transform and projection are then derived from the result. RtsCamera
 * is the source of truth: a transform written elsewhere is replaced by the next steering. The
 * swoop is kept in a component of its own and affects only the derived transform, never the stored
 * focus or distance.
 */
#include "client/battle/camera/camera.h"

#include <algorithm>
#include <cmath>

#include "client/island/layout.h"
#include "client/states/app_state.h"

namespace client::battle::camera {

namespace {

constexpr float epsilon = 1.1920929e-7f;
constexpr float edge = 8.0f;  // logical pixels

bool finite(engine::Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

engine::Vec3 normalised(engine::Vec3 v) {
    const float n = std::sqrt(engine::dot(v, v));
    return n > 0.0f ? v * (1.0f / n) : v;
}

}  // namespace

engine::Transform RtsCamera::swooped(float swoop) const {
    // A full swoop adds 14° of pitch and 55% of distance: 52° at 36 becomes 66° at 55.8. The cap
    // of 85° keeps the eye from passing over the top of the focus.
    const float e = std::fmin(pitch + 0.2443461f * swoop, 1.4835298f);
    const float d = distance * (1.0f + 0.55f * swoop);
    engine::Transform t;
    t.translation = focus + engine::Vec3{0, std::sin(e) * d, std::cos(e) * d};
    // The eye lies straight south of the focus, so looking at it is a turn
    // about x alone; an eye on the focus keeps the default forward (−z).
    if (d != 0.0f && std::isfinite(d)) t.rotation = engine::Quat::from_axis_angle({1, 0, 0}, -e);
    return t;
}

std::pair<float, float> RtsCamera::ground_half_extent() const {
    // Both values are measured at the focus distance. The depth is divided by the sine of the
    // pitch because the ground is seen at a slant: at distance 36, 35° and 52° they are about 20.2
    // and 14.4.
    const float half = std::tan(fov / 2.0f) * distance;
    return {1.7777778f * half, half / std::sin(pitch)};
}

engine::Vec3 home(const view::ViewRotation& rotation, const net::MatchInfo& info, const config::Game& game) {
    if (!game.world) return {};
    const auto& bases = game.world->map().bases;
    const auto found = std::find_if(bases.begin(), bases.end(), [&](const auto& b) { return b.seat == info.seat; });
    if (found == bases.end()) return {};
    float x = found->wonder.x, y = found->wonder.y;
    for (const auto& p : found->spawn_pads) {
        x += p.x;
        y += p.y;
    }
    // The wonder counts as one point beside the pads, so the divisor is at least 1 even for a base
    // without pads.
    const float n = static_cast<float>(found->spawn_pads.size() + 1);
    return rotation.to_world({x / n, y / n});
}

engine::Entity spawn(engine::Commands& commands, engine::Vec3 home_point) {
    RtsCamera cam;
    // The saved focus is set too, so it holds a usable place before the first visit to the island.
    // A default Swoop dates its switch so far back that its amount is 0.
    cam.focus = cam.saved_focus = home_point;
    render::Camera3d camera;
    camera.projection = render::Perspective{battle_fov, 0.1f, 1000.0f};
    camera.ev100 = battle_ev100;
    return commands.spawn(camera, cam.transform(), cam, Swoop{}).id();
}

std::optional<std::pair<float, float>> cursor_of(const render::Window* window, const VirtualCursor& virtual_cursor,
                                                 const engine::CursorPosition& cursor) {
    // A virtual position is returned as it is, without the test against the window that the system
    // cursor must pass.
    if (virtual_cursor.position) return virtual_cursor.position;
    if (!window || !cursor.position) return std::nullopt;
    const auto [x, y] = *cursor.position;
    // The range is half open: 0 is inside, the full width or height is outside.
    if (x >= 0 && y >= 0 && x < window->logical_width() && y < window->logical_height()) return cursor.position;
    return std::nullopt;
}

std::optional<Ray> cursor_ray(const render::Camera3d& camera, const engine::GlobalTransform& at,
                              std::pair<float, float> viewport, std::pair<float, float> screen) {
    const auto [w, h] = viewport;
    // Written as negations so that NaN sizes are turned away along with zero and negative ones.
    if (!(w > 0.0f) || !(h > 0.0f)) return std::nullopt;
    // Screen y grows downward and view y upward, hence the flipped sign. In a 1600 by 900 viewport
    // the point (1200, 225) becomes (0.5, 0.5).
    const float nx = 2.0f * screen.first / w - 1.0f, ny = 1.0f - 2.0f * screen.second / h;
    engine::Vec3 origin = at.translation, local;
    if (const auto* p = std::get_if<render::Perspective>(&camera.projection)) {
        const float t = std::tan(p->fov_y / 2.0f);
        local = {nx * t * (w / h), ny * t, -1.0f};
    } else {
        // Orthographic rays are parallel: the screen position shifts the origin, while the
        // direction stays the camera's forward.
        const auto& o = std::get<render::Orthographic>(camera.projection);
        origin = at.transform_point({nx * o.half_height * (w / h), ny * o.half_height, 0.0f});
        local = {0, 0, -1};
    }
    // The axes are normalised one by one so that a scaled transform does not skew the direction.
    const engine::Vec3 dir =
        normalised(normalised(at.x_axis) * local.x + normalised(at.y_axis) * local.y + normalised(at.z_axis) * local.z);
    if (!finite(dir) || !finite(origin)) return std::nullopt;
    return Ray{origin, dir};
}

std::optional<engine::Vec3> cursor_ground(const render::Camera3d& camera, const engine::GlobalTransform& at,
                                          std::pair<float, float> viewport, std::pair<float, float> screen,
                                          float height) {
    const auto ray = cursor_ray(camera, at, viewport, screen);
    if (!ray) return std::nullopt;
    const engine::Vec3 origin = ray->origin, dir = ray->direction;
    if (std::fabs(dir.y) <= epsilon) return std::nullopt;
    // An eye at y = 30 with dir.y = -0.6 reaches height 0 at t = 50. A ray that points away from
    // the plane gives a negative t and is refused below, as is NaN.
    const float t = (height - origin.y) / dir.y;
    if (!(t > epsilon)) return std::nullopt;
    const engine::Vec3 hit = origin + dir * t;
    if (!finite(hit)) return std::nullopt;
    return hit;
}

Controls read_controls(const keymap::Keymap& keys, const engine::Input<engine::Key>& keyboard, float wheel,
                       const render::Window* window, const engine::CursorPosition& cursor) {
    using keymap::Action;
    Controls c;
    if (keys.pressed(Action::CameraUp, keyboard)) c.v -= 1;
    if (keys.pressed(Action::CameraDown, keyboard)) c.v += 1;
    if (keys.pressed(Action::CameraLeft, keyboard)) c.h -= 1;
    if (keys.pressed(Action::CameraRight, keyboard)) c.h += 1;
    // Edge panning needs a focused window and the system cursor inside it; the virtual cursor
    // plays no part here.
    if (window && window->focused && cursor.position) {
        const auto [px, py] = *cursor.position;
        const float w = window->logical_width(), hgt = window->logical_height();
        if (px >= 0 && py >= 0 && px < w && py < hgt) {
            // Edges add to the keys, so h can reach 2 or cancel to 0. Only the direction matters,
            // since steer_fields normalises it.
            if (px < edge) c.h -= 1;
            if (px > w - edge) c.h += 1;
            if (py < edge) c.v -= 1;
            if (py > hgt - edge) c.v += 1;
        }
    }
    c.wheel = wheel;
    c.home = keys.just_pressed(Action::Home, keyboard);
    c.island = keys.just_pressed(Action::Island, keyboard);
    return c;
}

engine::Vec3 own_avatar(const scene::Scene* scene, const net::MatchInfo& info, const config::Game& game) {
    // Without a scene, a frame or a world there is no avatar to place, and the fixed island point
    // serves, as it does when no player has the local seat.
    if (!scene || !scene->frame || !game.world) return island_focus;
    for (const auto& p : scene->frame->players) {
        if (p.seat != info.seat) continue;
        return ::client::island::layout::avatar_place(game, {p.avatar, p.stroll_point}, p.seat, scene->time);
    }
    return island_focus;
}

void steer_fields(RtsCamera& cam, const Controls& c, float dt, engine::Vec3 home_point, float island_distance,
                  engine::Vec3 island_point) {
    // Panning speed grows with the distance, so the view shifts by a similar share of the screen
    // at any zoom: at distance 36 it is 39.6 per second. Dividing by len below keeps diagonals no
    // faster.
    const float speed = cam.distance * 1.1f * dt;
    const float len = std::sqrt(c.h * c.h + c.v * c.v);
    if (len > 0.0f && std::isfinite(len)) {
        cam.focus.x += c.h / len * speed;
        cam.focus.z += c.v / len * speed;
    }
    cam.distance -= 2.0f * c.wheel;
    if (!cam.unbounded) cam.distance = std::clamp(cam.distance, 12.0f, cam.on_island ? 90.0f : 60.0f);
    if (c.home) {
        // The saved distance belongs to the battle view, so it is restored only when coming from
        // the island; pressed in battle, Home keeps the current zoom.
        if (cam.on_island) cam.distance = cam.saved_distance;
        cam.on_island = false;
        cam.focus = home_point;
        cam.pitch = battle_pitch;
        cam.fov = battle_fov;
    }
    // Handled after Home, so with both pressed in one frame the camera ends on the island and
    // saves the home point as the place to return to.
    if (c.island) {
        if (!cam.on_island) {
            // Focus and distance must be saved before they are overwritten, since leaving the
            // island restores them from here.
            cam.saved_focus = cam.focus;
            cam.saved_distance = cam.distance;
            cam.on_island = true;
            cam.focus = island_point;
            cam.distance = island_distance;
            cam.pitch = island_pitch;
            cam.fov = island_fov;
        } else {
            cam.focus = cam.saved_focus;
            cam.distance = cam.saved_distance;
            cam.on_island = false;
            cam.pitch = battle_pitch;
            cam.fov = battle_fov;
        }
    }
    // The island's default focus lies at z = 1500, far beyond the map limit, so clamping there
    // would drag the view off it.
    if (!cam.on_island) {
        cam.focus.x = std::clamp(cam.focus.x, -map_limit, map_limit);
        cam.focus.z = std::clamp(cam.focus.z, -map_limit, map_limit);
    }
}

float swoop_at(Swoop& swoop, bool on_island, float now) {
    // A changed flag restarts the clock, whichever way the switch goes. The remainder is cubed, so
    // the swoop starts fast and settles gently: 0.35 s after the switch t is 0.5 and the amount
    // 0.125.
    if (swoop.on_island != on_island) {
        swoop.on_island = on_island;
        swoop.since = now;
    }
    const float t = std::clamp((now - swoop.since) / 0.7f, 0.0f, 1.0f);
    const float left = 1.0f - t;
    return left * left * left;
}

void steer(engine::Query<RtsCamera, engine::Transform, render::Camera3d, engine::Opt<Swoop>> cameras,
           engine::Res<engine::Input<engine::Key>> keyboard, engine::OptRes<keymap::Keymap> keymap,
           engine::MessageReader<engine::MouseWheel> wheel, engine::Query<const render::Window> windows,
           engine::Res<engine::CursorPosition> cursor, engine::Res<engine::Time> time,
           engine::Res<view::ViewRotation> rotation, engine::Res<net::MatchInfo> info,
           engine::Res<config::Game> game, engine::OptRes<scene::Scene> scene) {
    // The wheel messages are summed before the early return below, so every call reads them, even
    // one that steers nothing.
    float scrolled = 0;
    while (const engine::MouseWheel* m = wheel.next()) scrolled += m->y;

    std::size_t count = 0;
    for (auto item : cameras) {
        (void)item;
        ++count;
    }
    if (count != 1) return;

    const render::Window* window = nullptr;
    std::size_t window_count = 0;
    for (auto [w] : windows) {
        window = &w;
        ++window_count;
    }
    // With no window or several, the pointer cannot be assigned to one, so edge panning stops
    // while keys and wheel go on working.
    if (window_count != 1) window = nullptr;

    static const keymap::Keymap standard = keymap::Keymap::standard();
    const Controls c = read_controls(keymap ? *keymap : standard, *keyboard, scrolled, window, *cursor);
    // The viewing distance scales with the island's layout: a distance of 20 and a radius of 10
    // give 78.
    const float island_distance =
        game->world ? 2.6f * (game->world->data().map.island.island_distance_m +
                              game->world->data().map.island.island_radius_m)
                    : 90.0f;
    for (auto [cam, tf, projection, swoop] : cameras) {
        // Steering works on a copy that is written back only if it differs, so an idle frame does
        // not write the component.
        RtsCamera next = cam.read();
        const engine::Vec3 home_point = c.home ? home(*rotation, *info, *game) : engine::Vec3{};
        const engine::Vec3 island_point =
            c.island && !next.on_island ? own_avatar(scene ? &*scene : nullptr, *info, *game) : island_focus;
        steer_fields(next, c, static_cast<float>(time->delta_secs()), home_point, island_distance, island_point);
        cam.set_if_changed(next);
        float amount = 0;
        if (swoop) {
            Swoop s = swoop.read();
            // The swoop is timed by the real clock, while panning above uses the time resource's
            // own delta.
            amount = swoop_at(s, next.on_island, static_cast<float>(time->real().elapsed_secs()));
            swoop.set_if_changed(s);
        }
        tf.set_if_changed(next.swooped(amount));
        if (const auto* p = std::get_if<render::Perspective>(&projection.read().projection)) {
            // The projection is written only when the field of view really differs, which happens
            // on a switch of view; it changes at once while the pose eases in.
            if (std::fabs(p->fov_y - next.fov) > epsilon) {
                render::Perspective fixed = *p;
                fixed.fov_y = next.fov;
                projection->projection = fixed;
            }
        }
    }
}

}  // namespace client::battle::camera
