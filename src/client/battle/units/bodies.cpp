/*
 * Keeps bodies matched to the scene's units in three passes a frame: smoothing state of departed
 * units is dropped, existing bodies are retired, despawned or moved, and units left without a body
 * get one. The second pass notes the ids it kept in a scratch list and the third builds whatever
 * is absent from it, so leaving an id out is how a body is asked for anew. The quaternion helpers
 * supply the per-frame turning and tilting.
 */
#include "client/battle/units/bodies.h"

#include <algorithm>
#include <cmath>

#include "client/states/app_state.h"
#include "engine/state.h"
#include "render/components.h"

namespace client::battle::units {

namespace {

constexpr float tilt_height = 0.01f;

float qdot(const engine::Quat& a, const engine::Quat& b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }

engine::Quat normalised(engine::Quat q) {
    const float n = std::sqrt(qdot(q, q));
    // The negated test also catches a NaN length, which would otherwise spread into the rotation.
    if (!(n > 0.0f)) return engine::Quat::identity();
    return {q.x / n, q.y / n, q.z / n, q.w / n};
}

float angle_between(const engine::Quat& a, const engine::Quat& b) {
    // q and -q are the same rotation, so the sign of the dot is dropped; the cap at 1 keeps
    // rounding from handing acos a value outside its range, which would give NaN.
    return 2.0f * std::acos(std::fmin(std::fabs(qdot(a, b)), 1.0f));
}

}  // namespace

art::Outfit outfit_of(const scene::Scene& scene, const sim::ids::Owner& owner) {
    return models::outfit(scene, false, owner).value_or(art::Outfit{});
}

engine::Vec3 view_position(const view::ViewRotation& rotation, sim::Vec2 p, float height) {
    return rotation.to_world_at(p, height);
}

float yaw_of(const engine::Quat& q) {
    // For a pitch p both arguments carry the factor cos p, so the yaw comes out right while p
    // stays within a quarter turn; the deepest lean here, -1.35, stops short of 1.571.
    return std::atan2(2.0f * (q.x * q.z + q.w * q.y), 1.0f - 2.0f * (q.x * q.x + q.y * q.y));
}

engine::Quat slerp(const engine::Quat& a, const engine::Quat& b_in, float t) {
    engine::Quat b = b_in;
    float d = qdot(a, b);
    // Flips b to the sign nearer a, so that the blend takes the short way round.
    if (d < 0.0f) {
        b = {-b.x, -b.y, -b.z, -b.w};
        d = -d;
    }
    // Near a dot of 1 the sine below goes to zero and the weights would divide by it.
    if (d > 0.9999999f) {
        return normalised({a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t,
                           a.w + (b.w - a.w) * t});
    }
    const float theta = std::acos(std::fmin(d, 1.0f));
    const float s = std::sin(theta);
    const float wa = std::sin((1.0f - t) * theta) / s, wb = std::sin(t * theta) / s;
    return normalised({a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb});
}

engine::Quat turn_toward(const engine::Quat& current, const engine::Quat& target, float step) {
    const float theta = angle_between(current, target);
    // Handing back the target itself, not a blend, lets a body that has arrived compare equal in
    // sync and go unwritten. Short of that, a step of 0.2 with 0.8 left blends with t = 0.25.
    if (theta < 0.0001f || step >= theta) return target;
    return slerp(current, target, step / theta);
}

float lean(float lift, bool downed, bool death_clip) {
    if (downed) return death_clip ? 0.0f : -1.35f;
    // The tilt is full from a lift of 1.5 on: without a death clip, 0.75 gives -0.35 and 3 gives
    // -0.7.
    const float tilt = death_clip ? 0.3f : 0.7f;
    return -(tilt * std::fmin(lift / 1.5f, 1.0f));
}

void sync(engine::Commands commands, engine::Res<scene::Scene> scene, engine::Res<config::Game> game,
          engine::Res<net::MatchInfo> info, engine::Res<view::ViewRotation> rotation, engine::ResMut<Looks> looks,
          engine::ResMut<engine::Assets<render::Mesh>> meshes,
          engine::ResMut<engine::Assets<render::StandardMaterial>> materials, engine::ResMut<models::Fallen> fallen,
          engine::Res<engine::Time> time, engine::OptRes<land::Land> land, engine::OptRes<art::Art> art,
          engine::OptRes<art::GltfStore> gltfs,
          engine::Query<engine::Entity, const UnitBody, engine::Transform, engine::Opt<const art::Outfit>,
                        engine::Opt<const art::Dressed>>
              bodies,
          engine::Local<SyncState> state) {
    const scene::Scene& sc = *scene;
    const float dt = static_cast<float>(time->delta_secs());
    const float now = static_cast<float>(time->elapsed_secs());
    // Share of the remaining tilt closed per frame, 0.15 at 60 frames a second. The cap makes a
    // frame longer than a ninth of a second land on the goal, not past it.
    const float k = std::fmin(9.0f * dt, 1.0f);

    // 1. Forget the smoothing of units that left.
    for (auto it = state->steady.begin(); it != state->steady.end();) {
        if (sc.unit(it->first)) ++it;
        else it = state->steady.erase(it);
    }

    auto ground = [&](engine::Vec3 at) { return land ? std::fmax(land->ground(at.x, at.z), land::Land::lowest) : 0.0f; };

    // 2. Existing bodies.
    std::vector<sim::ids::UnitId>& bodied = state->bodied;
    bodied.clear();
    for (auto [entity, body, tf, outfit, dressed] : bodies) {
        const scene::SceneUnit* u = sc.unit(body.unit);
        if (!u) {
            models::retire(commands, fallen.get(), entity, body.unit, dressed != nullptr, now);
            continue;
        }
        const art::Outfit tiers = outfit_of(sc, u->view.owner);
        if (outfit && !(*outfit == tiers)) {
            // A new armour or weapon tier: a new body this frame, below.
            commands.entity(entity).despawn();
            continue;
        }
        bodied.push_back(body.unit);
        const Build build = build_of(*game, u->view.kind);
        const engine::Transform& current = tf.read();

        std::optional<engine::Quat> target;
        float base = 0.0f;
        // A body without an Outfit is a primitive, whose origin is raised by base; a model keeps
        // base 0.
        if (!outfit) {
            target = models::facing(*rotation, sc, *u);
            base = build.height_factor * build.size;
        } else {
            const auto aim = models::aim_of(sc, *u);
            float v0 = 1.0f;
            if (auto name = game->kinds.name(u->view.kind); name && game->world)
                if (const auto* def = game->world->unit_def(std::string(*name))) v0 = def->stats.speed_mps;
            models::Steady& st = state->steady[u->id];
            st = models::steadied(st, u->pos, aim, {now, dt, v0});
            target = models::steady_facing(*rotation, *u, st, v0);
        }

        engine::Vec3 at = view_position(*rotation, u->pos, 0.0f);
        at.y = base + ground(at) + u->lift;

        engine::Quat turned = current.rotation;
        if (u->lift > tilt_height || u->downed()) {
            // Without the art library no model has a death clip.
            const float pitch = lean(u->lift, u->downed(), false);
            // Takes the yaw alone and discards the pitch already applied, so the lean is measured
            // from upright and does not pile up over frames.
            const engine::Quat upright = engine::Quat::from_axis_angle({0, 1, 0}, yaw_of(current.rotation));
            const engine::Quat goal = upright * engine::Quat::from_axis_angle({1, 0, 0}, pitch);
            turned = slerp(current.rotation, goal, k);
        } else if (target) {
            turned = turn_toward(current.rotation, *target, dt * build.turn_rate);
        }

        if (!(current.translation == at) || !(current.rotation == turned)) {
            engine::Transform& w = tf.get();
            w.translation = at;
            w.rotation = turned;
        }
    }

    // 3. New bodies, ascending id (the scene's order).
    std::sort(bodied.begin(), bodied.end());
    for (const scene::SceneUnit& u : sc.units) {
        if (std::binary_search(bodied.begin(), bodied.end(), u.id)) continue;
        const engine::Vec3 flat = view_position(*rotation, u.pos, 0.0f);
        // A new body has no earlier rotation to keep, so identity serves when there is no facing.
        const engine::Quat turn = models::facing(*rotation, sc, u).value_or(engine::Quat::identity());
        engine::Transform placed{{flat.x, ground(flat), flat.z}, turn, {1, 1, 1}};
        const art::Outfit tiers = outfit_of(sc, u.view.owner);
        if (models::spawn(commands, art ? &*art : nullptr, gltfs ? &*gltfs : nullptr, *game, *info, placed, tiers, u))
            continue;

        const Build build = build_of(*game, u.view.kind);
        const render::Color colour = team_colour(u.view.owner, info->seat);
        engine::Transform tf{{flat.x, build.height_factor * build.size, flat.z},
                             turn,
                             {build.size, build.size, build.size}};
        // No Outfit is attached, which is how the second pass later tells this body from a model.
        commands.spawn(UnitBody{u.id}, render::Mesh3d{looks->mesh(build.cls, meshes.get())},
                       render::MeshMaterial<render::StandardMaterial>{looks->material(colour, materials.get())}, tf,
                       engine::DespawnOnExit<states::AppState>{states::AppState::InGame});
    }
}

}  // namespace client::battle::units
