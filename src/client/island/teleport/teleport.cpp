/*
 * Shows teleports through two functions that both take the journey from teleport_of. follow moves
 * the camera to the end of the own teleport, once per journey and late in it. glow keeps five
 * parts per teleporting seat: each run it collects the seats, moves or despawns the parts that
 * exist, then spawns those of seats that have none. Both do nothing without a frame and a world.
 */
#include "client/island/teleport/teleport.h"

#include <algorithm>
#include <map>
#include <numbers>

#include "client/island/layout.h"
#include "client/states/app_state.h"
#include "engine/state.h"

namespace client::island::teleport {

using engine::Quat;
using engine::Vec3;

GlobeLook make_look(engine::Assets<render::Mesh>& meshes, engine::Assets<render::StandardMaterial>& materials) {
    GlobeLook look;
    look.ring = meshes.add(render::Mesh::torus(0.07f, 0.93f));
    // The shell has radius 1 and gets its real size from globe_scale through the part's transform,
    // so all globes can share these meshes.
    look.shell = meshes.add(render::Mesh::uv_sphere(1.0f, 24, 16));
    render::StandardMaterial ring;
    ring.base_color = render::Color::srgb(0.55f, 0.85f, 1.0f, 0.9f);
    ring.emissive = render::Color{1.4f, 2.8f, 6.0f, 1};
    ring.alpha_mode = render::AlphaMode::blend;
    look.ring_material = materials.add(std::move(ring));
    render::StandardMaterial shell;
    shell.base_color = render::Color::srgb(0.25f, 0.5f, 1.0f, 0.18f);
    shell.alpha_mode = render::AlphaMode::blend;
    shell.double_sided = true;
    look.shell_material = materials.add(std::move(shell));
    return look;
}

float envelope(float f) { return std::clamp(std::min({4.0f * f, 1.0f, (1.0f - f) / 0.15f}), 0.0f, 1.0f); }

// The floor of 0.01 keeps the scale above zero, since a zero scale makes a transform that cannot
// be inverted. Full size is 1.9.
float globe_scale(float f) { return std::max(envelope(f), 0.01f) * 1.9f; }

// The product reads from right to left: the ring spins about its own axis, is then tilted and last
// turned to its heading, so the spin leaves the ring's plane alone. Speeds rise from 5 rad/s for
// ring 0 to 9.5 rad/s for ring 3.
Quat ring_rotation(std::uint64_t i, float t) {
    const float k = static_cast<float>(i);
    const Quat heading = Quat::from_axis_angle({0, 1, 0}, k * std::numbers::pi_v<float> / 2);
    const Quat tilt = Quat::from_axis_angle({1, 0, 0}, 1.1f);
    const Quat spin = Quat::from_axis_angle({0, 1, 0}, (1.0f + 0.3f * k) * 5.0f * t);
    return heading * tilt * spin;
}

namespace {

// Dereferences scene.frame untested, so callers check it first.
const protocol::frame::PlayerView* player_of(const battle::scene::Scene& scene, std::uint8_t seat) {
    for (const auto& p : scene.frame->players)
        if (p.seat == seat) return &p;
    return nullptr;
}

std::optional<layout::Teleport> teleport_of(const config::Game& game, const battle::scene::Scene& scene,
                                            const protocol::frame::PlayerView& p) {
    return layout::avatar_journey(game, {p.avatar, p.stroll_point}, p.seat, scene.time).teleport;
}

}  // namespace

void follow(engine::Res<battle::scene::Scene> scene, engine::Res<config::Game> game, engine::Res<net::MatchInfo> info,
            engine::Query<battle::camera::RtsCamera> cameras, engine::Local<bool> moved) {
    if (!scene->frame || !game->world) return;
    const auto* own = player_of(*scene, info->seat);
    const auto t = own ? teleport_of(*game, *scene, *own) : std::nullopt;
    // No own teleport is running: clearing the latch lets the next one move the camera again.
    if (!t) {
        *moved = false;
        return;
    }
    // The latch is set before the camera is looked at, so a teleport gets one attempt: the camera
    // is not pulled back on later frames, nor moved later if it was off the island now.
    if (t->fraction < follow_from || *moved) return;
    *moved = true;
    if (cameras.count() != 1) return;
    for (auto [cam] : cameras) {
        if (!cam.read().on_island) continue;
        cam->focus = t->end;
    }
}

// The Without filters keep the two queries disjoint, as one reads the avatars' transforms while
// the other writes those of the parts.
void glow(engine::Commands commands, engine::Res<battle::scene::Scene> scene, engine::Res<config::Game> game,
          engine::Res<engine::Time> time,
          engine::Query<const Avatar, const engine::Transform, engine::Without<Globe>> avatars,
          engine::Query<engine::Entity, const Globe, engine::Transform, engine::Without<Avatar>> parts,
          engine::ResMut<engine::Assets<render::Mesh>> meshes,
          engine::ResMut<engine::Assets<render::StandardMaterial>> materials,
          engine::Local<std::optional<GlobeLook>> look) {
    if (!scene->frame || !game->world) return;
    if (!*look) *look = make_look(*meshes, *materials);
    std::map<std::uint8_t, float> teleporting;
    for (const auto& p : scene->frame->players)
        if (const auto t = teleport_of(*game, *scene, p)) teleporting[p.seat] = t->fraction;
    auto avatar_at = [&](std::uint8_t seat) -> std::optional<Vec3> {
        for (auto [avatar, tf] : avatars)
            if (avatar.seat == seat) return tf.translation;
        return std::nullopt;
    };
    const float t = static_cast<float>(time->elapsed_secs());
    std::map<std::uint8_t, bool> has_globe;
    for (auto [e, globe, tf] : parts) {
        const auto f = teleporting.find(globe.seat);
        const auto at = f == teleporting.end() ? std::nullopt : avatar_at(globe.seat);
        // The parts of a seat share this test, so they go together, as soon as the teleport ends
        // or the avatar is gone.
        if (!at) {
            commands.entity(e).despawn();
            continue;
        }
        // Marks the seat as served; without this, five more parts would be spawned on each run.
        has_globe[globe.seat] = true;
        const float k = globe_scale(f->second);
        engine::Transform next = tf.read();
        next.translation = *at + Vec3{0, 1.6f, 0};
        if (globe.ring) {
            next.rotation = ring_rotation(*globe.ring, t);
            next.scale = {k, k, k};
        } else {
            next.rotation = Quat::identity();
            next.scale = Vec3{k, k, k} * 0.92f;
        }
        tf.set_if_changed(next);
    }
    const GlobeLook& l = **look;
    for (const auto& [seat, fraction] : teleporting) {
        (void)fraction;
        // A globe without an avatar has no place to stand, and the loop above would despawn it
        // again.
        if (has_globe.contains(seat) || !avatar_at(seat)) continue;
        // New parts start tiny at the default position; the loop above places and sizes them on a
        // later run, once the query finds them.
        engine::Transform start;
        start.scale = {0.01f, 0.01f, 0.01f};
        auto part = [&](std::optional<std::uint64_t> ring) {
            commands.spawn(Globe{seat, ring}, render::Mesh3d{ring ? l.ring : l.shell},
                           render::MeshMaterial<render::StandardMaterial>{ring ? l.ring_material : l.shell_material},
                           start, render::Visibility::inherited,
                           engine::DespawnOnExit<states::AppState>{states::AppState::InGame});
        };
        part(std::nullopt);
        for (std::uint64_t i = 0; i < 4; ++i) part(i);
    }
}

}  // namespace client::island::teleport
