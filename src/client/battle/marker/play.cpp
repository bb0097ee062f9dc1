// Playing order markers: one is spawned for the newest move, attack-move or
// island walk, and each frame every marker picks its prebuilt ribbon frame,
// materials and scales from its age until it is removed after 0.95 s.
#include <algorithm>
#include <cmath>

#include "client/battle/marker/marker.h"
#include "client/battle/orders/picking.h"
#include "client/states/app_state.h"
#include "core/num.h"
#include "engine/state.h"
#include "render/components.h"

namespace client::battle::marker {

namespace {

// Eases in and out over [0, 1], flat outside.
float ease(float x) {
    // Callers pass values well outside the range: before the ring starts, its argument is
    // negative, and this clamp turns it into a flat 0.
    const float t = std::clamp(x, 0.0f, 1.0f);
    return (3.0f - 2.0f * t) * t * t;
}

// Turns a brightness into an index from 0 to level_count - 1. The clamp comes before the scaling,
// so the result never passes the last level.
std::uint32_t level_of(float brightness) {
    const float top = static_cast<float>(level_count - 1);
    return core::num::sat_cast<std::uint32_t>(core::num::round_half_away(std::clamp(brightness, 0.0f, 1.0f) * top));
}

// The arrows have landed by this share of the life, and the ring starts
// there (a little earlier, as they touch down).
constexpr float landed = 0.55f;
// This is 0.85 of landed: 0.85 * 0.55 = 0.4675.
constexpr float ring_start = 0.4675f;

// The pointer leads into the part itself, so it is good only while that part lives. Each
// alternative of Part needs a kind member for this to compile.
const Kind* kind_of(const Part& part) {
    return std::visit([](const auto& p) { return &p.kind; }, part);
}

}  // namespace

// Works from r alone, the share of the life that has passed, so a marker holds no animation state
// besides its birth time. At r = 0 the frame and all levels are 0, which matches the handles that
// spawn_marker puts on.
Pose pose_at(float r) {
    Pose p;
    const float last = static_cast<float>(frame_count - 1);
    // The flight is spread over the first 0.55 of the life: r = 0.275 gives ease(0.5) = 0.5, the
    // middle frame. Later values stay on the last one.
    p.ribbon_frame = std::min(core::num::sat_cast<std::uint32_t>(core::num::round_half_away(ease(r / landed) * last)),
                              static_cast<std::uint32_t>(frame_count - 1));
    // Fades in over the first 0.12 of the life and out between 0.55 and 0.65; at r = 0.6 both
    // factors together give 0.5.
    p.ribbon_level = level_of((1.0f - ease((r - landed) / 0.1f)) * ease(r / 0.12f));
    const float ring = ease((r - ring_start) / (1.0f - ring_start));
    // Grows from 0.8 at ring_start to 3.0 at the end of the life.
    p.ring_scale = (ring * 1.1f + 0.4f) * 2.0f;
    p.ring_level = level_of((1.0f - ring) * ease((r - ring_start) / 0.08f));
    // Pulses between 0.2625 and 0.4375, a little under three swings in one life.
    p.dot_scale = (std::sin(18.0f * r) * 0.25f + 1.0f) * 0.35f;
    p.dot_level = level_of((1.0f - ease((r - 0.6f) / 0.3f)) * ease(r / 0.1f));
    return p;
}

void spawn_marker(engine::Commands& commands, const MarkerArt& art, engine::Vec3 at, float time, Kind kind,
                  float scale) {
    const auto& looks = art.kinds[static_cast<std::size_t>(kind)];
    // The lift shrinks with the marker: 0.06 at full size, 0.03 at scale 0.5. The size sits on the
    // root, so animate can set the children's own scales without knowing it.
    const engine::Transform place{{at.x, at.y + 0.06f * scale, at.z}, engine::Quat::identity(), {scale, scale, scale}};
    const engine::Entity root = commands
                                    .spawn(place, engine::Visibility::inherited, Marker{time},
                                           engine::DespawnOnExit<states::AppState>{states::AppState::InGame})
                                    .id();
    for (std::uint8_t i = 0; i < arrow_count; ++i)
        commands
            .spawn(Part{Ribbon{i, kind}}, render::Mesh3d{art.ribbons[i][0]},
                   render::MeshMaterial<GlowMaterial>{looks.glows[0]}, engine::Transform{}, engine::Visibility::inherited,
                   render::NotShadowCaster{}, render::NotShadowReceiver{})
            .set_parent(root);
    commands
        .spawn(Part{Ring{kind}}, render::Mesh3d{art.plane}, render::MeshMaterial<render::StandardMaterial>{looks.rings[0]},
               engine::Transform{}, engine::Visibility::inherited, render::NotShadowCaster{}, render::NotShadowReceiver{})
        .set_parent(root);
    commands
        .spawn(Part{Dot{kind}}, render::Mesh3d{art.plane}, render::MeshMaterial<render::StandardMaterial>{looks.dots[0]},
               engine::Transform{}, engine::Visibility::inherited, render::NotShadowCaster{}, render::NotShadowReceiver{})
        .set_parent(root);
}

void spawn_orders(engine::Res<orders::Markers> markers, engine::OptRes<MarkerArt> art, engine::Res<engine::Time> time,
                  engine::Commands commands, engine::Local<LastSeen> last) {
    // Without art nothing is consumed, so a mark still listed when the art arrives is drawn then.
    if (!art || markers->marks.empty()) return;
    // Only the newest mark counts: two orders in one frame show one marker.
    const orders::Mark& newest = markers->marks.back();
    // Marks can stay in the list over many frames; the strict comparison keeps one from spawning
    // again.
    if (!(newest.time > last->time)) return;
    last->time = newest.time;
    Kind kind = Kind::Move;
    float scale = 1.0f;
    switch (newest.kind) {
        case orders::MarkKind::Move: break;
        case orders::MarkKind::AttackMove: kind = Kind::AttackMove; break;
        case orders::MarkKind::Walk: scale = 0.5f; break;
        default: return;  // drawn as ground marks; the time stays consumed
    }
    // The birth time is the engine clock, not the mark's own time, because animate subtracts it
    // from that same clock.
    spawn_marker(commands, *art, newest.at, static_cast<float>(time->elapsed_secs()), kind, scale);
}

void looping(engine::OptRes<MarkerLoop> loop, engine::OptRes<MarkerArt> art, engine::Res<engine::Time> time,
             engine::Commands commands, engine::Local<LastSeen> last) {
    if (!loop || !art) return;
    const auto now = static_cast<float>(time->elapsed_secs());
    // The last time here is separate from the one in spawn_orders, so orders do not delay the
    // loop.
    if (!(now - last->time >= loop_period_s)) return;
    // Counting restarts from now, so a long frame yields one marker and no burst to catch up.
    last->time = now;
    spawn_marker(commands, *art, loop->at, now, Kind::Move, 1.0f);
}

void animate(engine::OptRes<MarkerArt> art, engine::Res<engine::Time> time,
             engine::Query<engine::Entity, const Marker> roots,
             engine::Query<const Part, const engine::Parent, render::Mesh3d, render::MeshMaterial<GlowMaterial>> ribbons,
             engine::Query<const Part, const engine::Parent, engine::Transform,
                           render::MeshMaterial<render::StandardMaterial>>
                 flats,
             engine::Commands commands) {
    const auto now = static_cast<float>(time->elapsed_secs());
    // The -1 for a missing root is below the range that playing accepts, so such a child is
    // skipped.
    auto life = [&](engine::Entity root) -> float {
        const auto found = roots.get(root);
        return found ? (now - std::get<1>(*found).born) / life_s : -1.0f;
    };
    // Runs before the art check so that markers also end when there is no art. Children of a
    // finished root are skipped below, whether the root is still found (r is 1 or more) or not (r
    // is -1).
    for (auto [e, marker] : roots)
        if ((now - marker.born) / life_s >= 1.0f) commands.entity(e).despawn();
    if (!art) return;
    // A child whose root is gone, is over or has not begun yet stays as it is.
    auto playing = [](float r) { return r >= 0.0f && r < 1.0f; };

    for (auto [part, parent, mesh, material] : ribbons) {
        const auto* ribbon = std::get_if<Ribbon>(&part);
        const float r = life(parent.entity);
        // The arrow number indexes art->ribbons, so it is checked first.
        if (!ribbon || !playing(r) || ribbon->arrow >= arrow_count) continue;
        const Pose pose = pose_at(r);
        const auto& looks = art->kinds[static_cast<std::size_t>(ribbon->kind)];
        const auto& want_mesh = art->ribbons[ribbon->arrow][pose.ribbon_frame];
        const auto& want_glow = looks.glows[pose.ribbon_level];
        // Compared before writing: an unchanged handle is not even copied.
        if (!(mesh.read().handle == want_mesh)) mesh.set_if_changed(render::Mesh3d{want_mesh});
        if (!(material.read().handle == want_glow)) material.set_if_changed(render::MeshMaterial<GlowMaterial>{want_glow});
    }
    for (auto [part, parent, transform, material] : flats) {
        const float r = life(parent.entity);
        // Ribbons are dropped here, which leaves Ring and Dot for the two-way choices below.
        if (std::holds_alternative<Ribbon>(part) || !playing(r)) continue;
        const Pose pose = pose_at(r);
        const auto& looks = art->kinds[static_cast<std::size_t>(*kind_of(part))];
        const bool ring = std::holds_alternative<Ring>(part);
        const float scale = ring ? pose.ring_scale : pose.dot_scale;
        const auto& want = ring ? looks.rings[pose.ring_level] : looks.dots[pose.dot_level];
        if (transform.read().scale != engine::Vec3{scale, scale, scale}) {
            // Starts from the current transform so that only the scale changes.
            engine::Transform t = transform.read();
            t.scale = {scale, scale, scale};
            transform.set_if_changed(t);
        }
        if (!(material.read().handle == want))
            material.set_if_changed(render::MeshMaterial<render::StandardMaterial>{want});
    }
}

}  // namespace client::battle::marker
