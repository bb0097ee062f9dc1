/*
 * Moves the avatars each frame and keeps the floating labels over their points. move_avatars finds
 * each avatar's player in the scene's frame and hands a copy of the transform to move_one, which
 * follows the journey, or a stroll path kept per seat between frames, and turns the avatar; gait
 * then turns the resulting Motion into the Stride for its clip. place_labels belongs after that,
 * as it projects the avatars' positions onto the screen. Labels are spawned hidden and show only
 * once a projection succeeds.
 */
#include "client/island/motion.h"

#include <algorithm>
#include <cmath>

#include "client/states/app_state.h"
#include "core/num.h"
#include "data/model/game_data.h"
#include "engine/state.h"
#include "ui/text/text.h"

namespace client::island {

using engine::Quat;
using engine::Vec3;

namespace {

float length3(Vec3 v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }

// Strips an axis of its scale; a zero vector stays zero instead of dividing by zero.
Vec3 unit(Vec3 v) {
    const float l = length3(v);
    return l > 0 ? v * (1.0f / l) : Vec3{};
}

}  // namespace

// The teleport test comes first, since may_turn can be true during a change of level as well.
Gait gait(const Motion& m) {
    if (m.teleporting) return Gait::Teleport;
    if (m.may_turn) return Gait::Paced;
    return Gait::Idle;
}

Quat slerp(Quat a, Quat b, float t) {
    float d = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    // q and -q are the same rotation, so flipping b on a negative dot product takes the shorter
    // way round.
    if (d < 0) {
        b = {-b.x, -b.y, -b.z, -b.w};
        d = -d;
    }
    // Nearly equal rotations keep these linear weights, because sin(angle) goes to zero there and
    // is the divisor below. At t 0.5 and an angle of 90 degrees the spherical weights are both
    // 0.707.
    float wa = 1 - t, wb = t;
    if (d < 0.9995f) {
        const float angle = std::acos(std::min(d, 1.0f));
        const float s = std::sin(angle);
        wa = std::sin((1 - t) * angle) / s;
        wb = std::sin(t * angle) / s;
    }
    Quat q{a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb};
    const float n = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
    if (!(n > 0) || !std::isfinite(n)) return b;
    return {q.x / n, q.y / n, q.z / n, q.w / n};
}

Motion move_one(const config::Game& game, const protocol::frame::PlayerView& player, double time, float dt,
                bool dressed, engine::Transform& tf, Strolls& strolls) {
    using State = sim::state::AvatarState;
    const float u = game.world->data().map.island.avatar_speed_mps;
    // The floor keeps step / dt finite when no time has passed.
    dt = core::num::fmax(dt, 0.0001f);
    const float r = u * dt;
    // A little faster than the walk, so an avatar behind its target closes the gap: at 5 m/s and
    // 0.02 s it may cover 0.115 m, against 0.1 m of walking.
    const float catch_up = 1.15f * u * dt;
    const std::uint8_t s = player.seat;
    const float lift = dressed ? 0.0f : capsule_lift;
    const Vec3 up{0, lift, 0};

    const layout::Journey j = layout::avatar_journey(game, {player.avatar, player.stroll_point}, s, time);
    Motion m;
    Vec3 target;
    bool strolling = false;
    if (j.centre_level) {
        Stroll& st = strolls[s];
        // Plans again only when the level changes or the goal has moved by more than 5 cm;
        // otherwise the stored path is followed further.
        if (st.level != *j.centre_level || length3(st.target - j.position) > 0.05f) {
            st.path = layout::plan_walk(game, *j.centre_level, tf.translation - up, j.position);
            st.level = *j.centre_level;
            st.target = j.position;
        }
        Vec3 at = tf.translation - up;
        const Vec3 reached = layout::follow(st.path, at, r);
        target = reached + up;
        strolling = !st.path.empty();
    } else {
        // Dropping the old path makes the next stroll plan from where the avatar then stands.
        strolls.erase(s);
        target = j.position + up;
    }

    const Vec3 before = target - tf.translation;
    const float e = length3(before);
    const bool near = e <= snap_distance;  // false for NaN
    // Beyond snap_distance the step is the whole gap, so the avatar jumps there at once.
    const float step = near ? std::min(e, catch_up) : e;
    if (e > 0.001f) tf.translation = tf.translation + before * (step / e);
    // A translation that is already NaN makes e NaN and skips the move above; the target replaces
    // it here.
    if (!std::isfinite(tf.translation.x) || !std::isfinite(tf.translation.y) || !std::isfinite(tf.translation.z))
        tf.translation = target;

    const auto* walk = std::get_if<State::Walking>(&player.avatar.value);
    m.walking = strolling || (walk && !j.teleport && static_cast<double>(walk->arrives) > time);
    m.teleporting = j.teleport.has_value();
    // Catching up turns the avatar too, above 0.4 m/s: 0.01 m in 0.02 s is 0.5 m/s and turns it,
    // 0.005 m does not. A snap alone does not count.
    m.may_turn = m.walking || (near && step / dt > 0.4f);
    m.speed = m.walking ? u : step / dt;

    const float dx = before.x, dz = before.z;
    if (m.may_turn && dx * dx + dz * dz > 0.000001f) {
        // Yaw 0 faces +z, so dx comes first in atan2: a target along +x gives 90 degrees. Each
        // call turns a fifth of what is left, from 90 degrees to 72, then to 57.6.
        const Quat wanted = Quat::from_axis_angle({0, 1, 0}, std::atan2(dx, dz));
        tf.rotation = slerp(tf.rotation, wanted, 0.2f);
    } else if (!m.may_turn && dressed) {
        tf.rotation = slerp(tf.rotation, Quat::identity(), 0.1f);
    }
    return m;
}

void move_avatars(engine::Res<battle::scene::Scene> scene, engine::Res<config::Game> game,
                  engine::Res<engine::Time> time,
                  engine::Query<const Avatar, engine::Transform, engine::Opt<const art::Dressed>, engine::Opt<Stride>> avatars,
                  engine::Local<Strolls> strolls) {
    if (!scene->frame || !game->world) return;
    const float dt = static_cast<float>(time->delta_secs());
    for (auto [avatar, tf, dressed, stride] : avatars) {
        const protocol::frame::PlayerView* player = nullptr;
        for (const auto& p : scene->frame->players)
            if (p.seat == avatar.seat) player = &p;
        if (!player) continue;
        engine::Transform next = tf.read();
        const Motion m = move_one(*game, *player, scene->time, dt, dressed != nullptr, next, *strolls);
        tf.set_if_changed(next);
        if (stride) stride.set_if_changed(Stride{gait(m), m.speed});
    }
}

// Each seat's label sits 15 pixels above the one before, so labels of avatars standing together do
// not overlap: seat 2 projected at (400, 300) gets (370, 260).
std::pair<float, float> label_corner(std::pair<float, float> projected, const Label& label) {
    const float k = label.seat ? 15.0f * static_cast<float>(*label.seat) : 0.0f;
    return {projected.first - 30.0f, projected.second - 10.0f - k};
}

std::optional<std::pair<float, float>> project(const render::Camera3d& camera, const engine::GlobalTransform& at,
                                               std::pair<float, float> viewport, Vec3 point) {
    const auto [w, h] = viewport;
    if (!(w > 0.0f) || !(h > 0.0f)) return std::nullopt;
    const Vec3 d = point - at.translation;
    const float lx = engine::dot(d, unit(at.x_axis)), ly = engine::dot(d, unit(at.y_axis)),
                lz = engine::dot(d, unit(at.z_axis));
    float nx = 0, ny = 0;
    if (const auto* p = std::get_if<render::Perspective>(&camera.projection)) {
        // The camera looks down its own -z, so a point ahead has a negative lz; NaN is refused
        // too.
        if (!(lz < 0)) return std::nullopt;
        const float t = std::tan(p->fov_y / 2.0f);
        nx = lx / (-lz * t * (w / h));
        ny = ly / (-lz * t);
    } else {
        const auto& o = std::get<render::Orthographic>(camera.projection);
        nx = lx / (o.half_height * (w / h));
        ny = ly / o.half_height;
    }
    if (!std::isfinite(nx) || !std::isfinite(ny) || std::fabs(nx) > 1 || std::fabs(ny) > 1) return std::nullopt;
    // Screen y grows downwards, hence 1 - ny: with a 90 degree field of view and 1080 pixels of
    // height, a point 10 m ahead and 5 m up has ny 0.5 and lands at y 270.
    return std::pair{(nx + 1) / 2 * w, (1 - ny) / 2 * h};
}

engine::Entity label(engine::Commands& commands, const std::string& text, Vec3 anchor, bool follow,
                     std::uint8_t seat) {
    ui::Node node;
    node.position_type = ui::PositionType::absolute;
    node.left = ui::Val::Px(0);
    node.top = ui::Val::Px(0);
    ui::text::TextFont font;
    font.size = 14;
    // Without a seat, place_labels uses the fixed anchor; with one, the anchor is ignored.
    Label l{anchor, follow ? std::optional<std::uint8_t>(seat) : std::nullopt};
    return commands
        .spawn(node, ui::text::Text{text}, font, ui::text::TextColor{ui::Color::srgb(0.92f, 0.90f, 0.85f)},
               ui::text::TextShadow{ui::Color::black().with_alpha(0.85f), {1.5f, 1.5f}}, l, render::Visibility::hidden,
               engine::DespawnOnExit<states::AppState>{states::AppState::InGame})
        .id();
}

void place_labels(engine::Query<const render::Camera3d, const engine::GlobalTransform, const battle::camera::RtsCamera> cameras,
                  engine::Res<ui::Viewport> viewport, engine::Query<const Avatar, const engine::Transform> avatars,
                  engine::Query<const Label, ui::Node, render::Visibility> labels) {
    if (cameras.count() != 1) return;
    for (auto [camera, at, rts] : cameras) {
        const auto size = viewport->logical_size();
        for (auto [l, node, visibility] : labels) {
            std::optional<Vec3> point;
            if (l.seat) {
                for (auto [avatar, tf] : avatars)
                    if (avatar.seat == *l.seat) {
                        point = tf.translation + Vec3{0, 1.6f, 0};
                        break;
                    }
            } else {
                point = l.anchor;
            }
            std::optional<std::pair<float, float>> projected;
            // A label whose seat has no avatar has no point, and is hidden just as when the camera
            // is off the island.
            if (rts.on_island && point) projected = project(camera, at, {size.x, size.y}, *point);
            if (!projected) {
                visibility.set_if_changed(render::Visibility::hidden);
                continue;
            }
            const auto [left, top] = label_corner(*projected, l);
            ui::Node next = node.read();
            next.left = ui::Val::Px(left);
            next.top = ui::Val::Px(top);
            node.set_if_changed(next);
            visibility.set_if_changed(render::Visibility::inherited);
        }
    }
}

}  // namespace client::island
