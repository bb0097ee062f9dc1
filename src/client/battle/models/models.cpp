/*
 * Shows units as dressed, animated models and lays their bodies down when they die. spawn makes a
 * body entity with the model as its child, and animate picks the clip and rate of each body from
 * the scene, keeping its memory between runs in the Animated component. remember notes the time of
 * each death, retire uses those notes to turn a body into a Corpse or remove it, and corpses sinks
 * and despawns what retire left. A death must be remembered before retire is called for its unit,
 * or the body goes at once.
 */
#include "client/battle/models/models.h"

#include "client/art/clips.h"
#include "client/art/merge.h"
#include "client/art/outfit.h"
#include "client/battle/units/bodies.h"
#include "client/net/resources.h"
#include "client/states/app_state.h"
#include "engine/state.h"
#include "render/gltf/gltf.h"

#include <limits>
#include <map>
#include <vector>

#include <algorithm>
#include <cmath>

namespace client::battle::models {

namespace {

constexpr float near_enough = 0.01f;
constexpr float walking = 0.05f;  // metres per tick
constexpr float aim_hold = 0.5f;  // seconds
constexpr float smoothing = 0.3f; // seconds

float length(sim::Vec2 v) { return std::sqrt(v.x * v.x + v.y * v.y); }

// What the unit works on: its attack target, else (own units, which alone
// carry orders) the structure of a repair order while it repairs.
std::optional<sim::Vec2> work_place(const scene::Scene& scene, const scene::SceneUnit& unit) {
    if (unit.view.target) return scene.target_at(*unit.view.target);
    if (unit.view.order && unit.view.repairing) {
        if (const auto* r = std::get_if<protocol::frame::OrderView::Repair>(&unit.view.order->value))
            return scene.target_at(sim::state::Target::structure(sim::ids::StructureId{r->structure}));
    }
    return std::nullopt;
}

}  // namespace

// Turns +Z toward (dx, dz): the angle is 0 for (0, 1) and a quarter turn for (1, 0), which is why
// dx comes first.
engine::Quat yaw_toward(float dx, float dz) { return engine::Quat::from_axis_angle({0, 1, 0}, std::atan2(dx, dz)); }

// Maps two points and subtracts them, so any offset in the mapping cancels and only the turned
// direction is left. The result is not normalised.
std::pair<float, float> view_direction(const view::ViewRotation& rotation, sim::Vec2 at, sim::Vec2 direction) {
    const engine::Vec3 a = rotation.to_world(at);
    const engine::Vec3 b = rotation.to_world({at.x + direction.x, at.y + direction.y});
    return {b.x - a.x, b.z - a.z};
}

std::optional<sim::Vec2> aim_of(const scene::Scene& scene, const scene::SceneUnit& unit) {
    auto place = work_place(scene, unit);
    if (!place) return std::nullopt;
    const sim::Vec2 d{place->x - unit.pos.x, place->y - unit.pos.y};
    // Written as a negation so that a NaN distance also counts as no aim; a place almost under the
    // unit gives no usable direction either.
    if (!(length(d) > near_enough)) return std::nullopt;
    return d;
}

std::optional<engine::Quat> facing(const view::ViewRotation& rotation, const scene::Scene& scene,
                                   const scene::SceneUnit& unit) {
    if (auto aim = aim_of(scene, unit)) {
        auto [dx, dz] = view_direction(rotation, unit.pos, *aim);
        return yaw_toward(dx, dz);
    }
    // Reached only without a usable aim, so a unit that walks while attacking faces its target,
    // not its way. Below the walking speed the caller gets nothing.
    if (unit.moving && unit.speed >= walking) {
        auto [dx, dz] = view_direction(rotation, unit.pos, unit.step);
        return yaw_toward(dx, dz);
    }
    return std::nullopt;
}

Steady steadied(const Steady& state, sim::Vec2 position, std::optional<sim::Vec2> aim, const Clock& clock) {
    Steady next = state;
    // The floor keeps the division below finite when no time has passed.
    const float dt = std::fmax(clock.dt, 0.0001f);
    if (state.valid) {
        const sim::Vec2 raw{(position.x - state.last.x) / dt, (position.y - state.last.y) / dt};
        // The share of the gap closed depends on the time passed, not on the number of frames: a
        // step of 0.1 s closes 1 - e^(-1/3), about 28%, and two steps of 0.05 s close the same.
        const float w = 1.0f - std::exp(-dt / smoothing);
        next.velocity = {state.velocity.x + (raw.x - state.velocity.x) * w,
                         state.velocity.y + (raw.y - state.velocity.y) * w};
    } else {
        // The first sample has no earlier position to measure from, so the velocity starts at
        // zero.
        next.velocity = {};
    }
    next.valid = true;
    next.last = position;
    if (aim) {
        next.aiming = true;
        next.aim = *aim;
        // The aim outlives its source, so a short gap between targets does not turn the body: an
        // aim last seen at 10.0 s is dropped at 10.5 s.
        next.aim_until = clock.time + aim_hold;
    } else if (clock.time >= state.aim_until) {
        next.aiming = false;
    }
    // Only movement at half speed or more sets the heading, so the slow tail of the average while
    // stopping cannot replace it. The second test keeps a zero velocity out when the clock's speed
    // is 0.
    if (length(next.velocity) >= clock.speed * 0.5f && length(next.velocity) > 0.0f) {
        next.heading_known = true;
        next.heading = next.velocity;
    }
    return next;
}

// A held aim wins when the unit has a target or is slow. Otherwise a slow unit keeps its last
// heading and a fast one faces its velocity, so a unit running off without a target looks where it
// goes even while the old aim is still held.
std::optional<sim::Vec2> steady_direction(const Steady& steady, float speed_mps, bool has_target) {
    const bool fast = length(steady.velocity) >= speed_mps * 0.5f;
    if ((has_target || !fast) && steady.aiming) return steady.aim;
    if (!fast) {
        if (steady.heading_known) return steady.heading;
        return std::nullopt;
    }
    return steady.velocity;
}

std::optional<engine::Quat> steady_facing(const view::ViewRotation& rotation, const scene::SceneUnit& unit,
                                          const Steady& steady, float speed_mps) {
    const auto dir = steady_direction(steady, speed_mps, unit.view.target.has_value());
    if (!dir) return std::nullopt;
    auto [dx, dz] = view_direction(rotation, unit.pos, *dir);
    return yaw_toward(dx, dz);
}

float scale_of(const config::Game& game, const std::string& kind) {
    if (!game.world) return 1.0f;
    const auto* def = game.world->unit_def(kind);
    const float radius = game.world->unit_radius(kind);
    // A kind without a definition counts as scale 1 and as having no art of its own, so the growth
    // below applies to it too: a radius of 1.8 m gives 1.8 / 0.6 = 3, while 1.1 m stays at 1.
    float scale = def ? def->scale : 1.0f;
    // Big bodies drawn with a borrowed model grow to their footprint.
    if (radius >= 1.2f && (!def || !def->art)) scale *= radius / 0.6f;
    return scale;
}

std::optional<art::Outfit> outfit(const scene::Scene& scene, bool neutral, const sim::ids::Owner& owner) {
    // Must come before the seat is read, since a neutral owner has none.
    if (neutral || owner.is_neutral()) return std::nullopt;
    const auto* p = scene.player(*owner.seat);
    if (!p) return std::nullopt;
    // As Outfit::of reads the levels, without copying them every frame.
    auto level = [&](const char* line) {
        const auto* l = p->upgrades.find(line);
        // A line that was never researched reads as level 0.
        return l ? *l : 0u;
    };
    return art::Outfit{level("armory.armor"), level("armory.weapons")};
}

// Gives the same steps as missiles::tier_of from level 1 up, but level 0 gives 0 here; no level
// gives 1.
std::uint8_t finish_of(std::uint32_t armour_tier) {
    if (armour_tier == 0) return 0;
    if (armour_tier <= 2) return 2;
    if (armour_tier <= 5) return 3;
    if (armour_tier <= 8) return 4;
    if (armour_tier == 9) return 5;
    return 6;
}

// Picks the rate at which the clip covers its wind-up in the ticks between start and impact, and
// the clip time that belongs to now. With a 1 s clip, impact share 0.4, start 100, impact 108 and
// 20 ticks a second, the rate is 0.4 / 0.4 = 1. The clock starts one tick after start, so now =
// 105 gives 0.2 s and the impact pose comes at 109.
std::optional<SwingTime> swing_clock(float clip_s, float impact_share, std::uint64_t start, std::uint64_t impact,
                                     double now, double tick_rate) {
    // The negated form turns away NaN as well as zero and negative rates.
    if (!(tick_rate > 0.0)) return std::nullopt;
    // A blow in the swing's own tick still gets a finite rate.
    const std::uint64_t gap = impact > start ? impact - start : 0;
    const double ticks = static_cast<double>(std::max<std::uint64_t>(gap, 1));
    const double rate = double(impact_share) * double(clip_s) / (ticks / tick_rate);
    const double t = (now - (static_cast<double>(start) + 1.0)) / tick_rate * rate;
    // Nothing is returned before the swing begins or once the clip has run out, which lets animate
    // fall through to its other clips.
    if (!(t >= 0.0 && t < double(clip_s))) return std::nullopt;
    return SwingTime{static_cast<float>(std::max(t, 0.0)), static_cast<float>(rate)};
}

std::string colour_name(const scene::SceneUnit& unit, const net::MatchInfo& info) {
    if (unit.view.owner.is_neutral()) return "white";
    const std::uint8_t seat = *unit.view.owner.seat;
    // The viewer's own seat is blue whatever its number, so one player can have different colours
    // on different clients. Other seats repeat after four: 1 and 5 are both green.
    if (seat == info.seat) return "blue";
    static constexpr const char* by_seat[] = {"red", "green", "purple", "tan"};
    return by_seat[seat % 4];
}

bool spawn(engine::Commands& commands, const art::Art* art, const art::GltfStore* gltfs, const config::Game& game,
           const net::MatchInfo& info, const engine::Transform& placement, const art::Outfit& outfit,
           const scene::SceneUnit& unit) {
    // All checks come before the first command, so a false result means that nothing was spawned.
    if (!art || !gltfs) return false;
    const auto kind_name = game.kinds.name(unit.view.kind);
    const std::string kind = kind_name ? std::string(*kind_name) : std::string();
    const auto model = art->unit_model(game, kind);
    if (!model) return false;
    const auto scene = art->scene(*model, *gltfs);
    if (!scene) return false;
    const float scale = scale_of(game, kind);
    // Only the position and turn of the placement are used; its scale is replaced by the kind's.
    engine::Transform tf{placement.translation, placement.rotation, {scale, scale, scale}};
    auto body = commands.spawn(units::UnitBody{unit.id}, art::Dressed{*model, colour_name(unit, info), finish_of(outfit.armor)},
                               outfit, art::MergeParts{}, tf, engine::Visibility::inherited,
                               engine::DespawnOnExit<states::AppState>{states::AppState::InGame});
    const auto* def = game.world ? game.world->unit_def(kind) : nullptr;
    // Spectral depends on both flags: a summoned kind that keeps its rider does not get it.
    if (def && def->riderless) {
        body.insert(art::Riderless{});
        if (def->summoned) body.insert(art::Spectral{});
    }
    // The model sits on a child with an identity transform, so it takes its position, turn and
    // size from the body.
    commands.spawn(::render::gltf::SceneRoot{*scene}, engine::Transform{}, engine::Visibility::inherited)
        .set_parent(body.id());
    return true;
}

namespace {

// The attack clip's rate for a unit at a target between timed blows:
// clip length over the kind's quickest reload, clamped to 0.5-2.5.
float attack_rate(const data::model::unit::UnitDef* def, std::optional<float> clip) {
    if (!def || !clip || def->stats.attacks.empty()) return 1.0f;
    float quickest = std::numeric_limits<float>::infinity();
    // The quickest mode counts, whichever one the unit is using. A 1.2 s clip and a 2 s reload
    // give 0.6; a 4 s reload would give 0.3 and is raised to 0.5.
    for (const auto& [mode, a] : def->stats.attacks) quickest = std::fmin(quickest, a.reload_s);
    if (!(quickest > 0.0f) || !std::isfinite(quickest)) return 1.0f;
    return std::clamp(*clip / quickest, 0.5f, 2.5f);
}

}  // namespace

void animate(engine::World& w) {
    const art::Art* library = w.get_resource<art::Art>();
    const scene::Scene* sc = w.get_resource<scene::Scene>();
    const config::Game* game = w.get_resource<config::Game>();
    if (!library || !sc || !game || !game->world || !w.has<engine::Time>()) return;
    const art::Art& art = *library;
    const float now = static_cast<float>(w.resource<engine::Time>().elapsed_secs());
    const double hz = game->world->tick_rate();

    // The entities are gathered first, so that the query is not being walked while the loop writes
    // to the world.
    std::vector<engine::Entity> bodies;
    for (auto [e, b, d, a] : w.query<engine::Entity, const units::UnitBody, const art::Dressed, const art::Animated>())
        bodies.push_back(e);
    for (engine::Entity e : bodies) {
        const units::UnitBody body = *w.get<units::UnitBody>(e);
        const std::string model = w.get<art::Dressed>(e)->model;
        const scene::SceneUnit* u = sc->unit(body.unit);
        if (!u) continue;
        art::Animated a = *w.get<art::Animated>(e);
        const art::Animated before = a;
        const auto kind_name = game->kinds.name(u->view.kind);
        const std::string kind = kind_name ? std::string(*kind_name) : std::string();
        const auto* def = game->world->unit_def(kind);
        // Walking: its gait and rate for the model's ground speed. `since`
        // holds the time the walk lasts until.
        if (u->moving) {
            // The walk outlasts the last moving frame by a quarter second, so a brief halt does
            // not flick the body to Idle.
            a.since = now + 0.25f;
            // Speed is per tick, so it is multiplied by the tick rate, and a model drawn larger
            // covers more ground per stride: 0.1 m per tick at 20 ticks a second and scale 2 asks
            // for the pace of 1 m/s.
            const auto [gait, rate] = art.pace(model, u->speed * float(hz) / std::fmax(scale_of(*game, kind), 0.01f));
            a.gait_clip = gait;
            a.gait_rate = rate;
        }
        // `timing` keeps the last swing seen until a new one arrives.
        if (u->view.swing) a.timing = *u->view.swing;  // (start, impact)
        const auto attack_s = art.clip_seconds(model, art::Clip::Attack);
        const auto impact = art.impact_share(model);
        bool windup = false;
        if (def)
            if (auto m = def->stats.attacks.find(data::model::unit::AttackMode::Melee); m != def->stats.attacks.end())
                windup = m->second.windup_share > 0.0f;
        // Fitting a swing to its blow takes a known clip length, a known impact share and a melee
        // attack with a wind-up.
        const bool timeable = impact && attack_s && windup;
        std::optional<SwingTime> timed;
        if (timeable && a.timing)
            timed = swing_clock(*attack_s, *impact, a.timing->first, a.timing->second, sc->time, hz);
        const auto death_s = art.clip_seconds(model, art::Clip::Death);
        // At this rate the whole death clip plays in the half second a rise lasts: a 2 s clip runs
        // at 4.
        const float reverse = death_s ? 2.0f * *death_s : 1.0f;
        const bool aloft = u->lift > 0.01f, knocked = u->downed();

        // The first fitting branch below decides: lying or aloft, then rising, a timed swing, a
        // target, a repair, walking. If none sets a clip, Idle stays.
        art::Clip clip = art::Clip::Idle;
        float rate = 1.0f;
        // `until` is the time the unit rises until; `held` that it lies.
        if ((aloft || knocked) && death_s) {
            a.since = now;
            // Struck down again while still rising: the rise is called off and the clip starts
            // anew from 0, as it was running backwards.
            if (a.until > now) {
                a.until = 0;
                art::restart(art, model, a, art::Clip::Death, 0, w);
            }
            a.held = true;
            clip = art::Clip::Death;
            rate = aloft && !knocked ? 1.6f : 1.0f;
        } else if (aloft || knocked) {
            // Without a death clip the unit stays in Idle while it is aloft or down, and its walk
            // ends.
            a.since = now;
        } else if (a.held && death_s) {
            // The first frame back on its feet: the clip is set close to its end and run
            // backwards, and `until` keeps the branch below in charge for the next half second.
            a.held = false;
            a.until = now + 0.5f;
            art::restart(art, model, a, art::Clip::Death, *death_s - 0.02f, w);
            clip = art::Clip::Death;
            rate = -reverse;
        } else if (a.until > now) {
            clip = art::Clip::Death;
            rate = -reverse;
        } else if (timed) {
            clip = art::Clip::Attack;
            rate = timed->rate;
        } else if (u->view.target) {
            // A unit whose blows can be timed waits in Idle between them; the others get Attack at
            // a rate taken from their reload.
            if (!timeable) {
                clip = art::Clip::Attack;
                rate = attack_rate(def, attack_s);
            }
        } else if (u->view.repairing && u->view.order &&
                   std::holds_alternative<protocol::frame::OrderView::Repair>(u->view.order->value)) {
            clip = art::Clip::Attack;
            // Fits one stroke into 0.9 s, within the limits: a 1.8 s clip runs at 2.
            rate = attack_s ? std::clamp(*attack_s / 0.9f, 0.5f, 2.5f) : 1.0f;
        } else if (a.since > now) {
            clip = a.gait_clip;
            rate = a.gait_rate;
        }
        // The clip is chosen first, then its rate, and the time is fitted last, as it applies only
        // once Attack is the current clip.
        art::switch_to(art, model, a, clip, w);
        art::set_rate(art, model, a, rate, w);
        if (timed && clip == art::Clip::Attack) art::align(art, model, a, timed->time, 0.06f, w);
        const bool changed = a.clip != before.clip || a.gait_clip != before.gait_clip || a.gait_rate != before.gait_rate ||
                             a.timing != before.timing || a.since != before.since || a.until != before.until ||
                             a.held != before.held;
        if (changed)
            if (auto m = w.get_mut<art::Animated>(e)) *m = a;
    }
}

void corpses(engine::World& w) {
    if (!w.has<engine::Time>()) return;
    const float now = static_cast<float>(w.resource<engine::Time>().elapsed_secs());
    const art::Art* library = w.get_resource<art::Art>();
    // Stands in when there is no library, so that corpses still sink and go.
    const art::Art empty;
    const art::Art& art = library ? *library : empty;

    // The lying corpses of each colour, newest first; those past the first
    // 24 start sinking.
    std::map<std::string, std::vector<std::pair<float, engine::Entity>>> lying;
    std::vector<engine::Entity> all;
    for (auto [e, corpse, dressed] : w.query<engine::Entity, const Corpse, const art::Dressed>()) {
        all.push_back(e);
        if (!corpse.sinking) lying[dressed.colour].push_back({corpse.died_at, e});
    }
    std::vector<engine::Entity> excess;
    for (auto& [colour, list] : lying) {
        std::sort(list.begin(), list.end(), [](const auto& a, const auto& b) {
            if (a.first != b.first) return std::isnan(b.first) || a.first > b.first;
            return a.second.index < b.second.index;
        });
        // The limit holds for each colour on its own. Corpses already sinking were left out of the
        // lists, so they take up no places.
        for (std::size_t i = corpses_kept; i < list.size(); ++i) excess.push_back(list[i].second);
    }
    // binary_search below needs this order, and both must compare by index.
    std::sort(excess.begin(), excess.end(), [](engine::Entity a, engine::Entity b) { return a.index < b.index; });

    std::vector<engine::Entity> gone;
    for (engine::Entity e : all) {
        const std::string model = w.get<art::Dressed>(e)->model;
        // retire took UnitBody off this entity, so animate no longer reaches it and the death clip
        // has to be set here.
        if (const auto* animated = w.get<art::Animated>(e); animated && animated->clip != art::Clip::Death) {
            art::Animated a = *animated;
            art::switch_to(art, model, a, art::Clip::Death, w);
            if (auto m = w.get_mut<art::Animated>(e)) *m = a;
        }
        const Corpse* seen = w.get<Corpse>(e);
        const engine::Transform* placed = w.get<engine::Transform>(e);
        if (!seen || !placed) continue;
        Corpse corpse = *seen;
        // Taken once, before any sinking. The height below is worked out from it afresh on each
        // run; starting from the current height would add the sinking up.
        if (!corpse.rest_height) corpse.rest_height = placed->translation.y;
        if (!corpse.sinking) {
            const bool over = std::binary_search(excess.begin(), excess.end(), e,
                                                 [](engine::Entity a, engine::Entity b) { return a.index < b.index; });
            if (now - corpse.died_at > corpse_lies_s || over) corpse.sinking = now;
        }
        if (!(corpse.sinking == seen->sinking && corpse.rest_height == seen->rest_height)) *w.get_mut<Corpse>(e) = corpse;
        if (!corpse.sinking) continue;
        const float s = std::clamp((now - *corpse.sinking) / corpse_sink_s, 0.0f, 1.0f);
        // Eases in and out: a quarter of the time brings about 16% of the depth, half the time
        // brings half, and the speed is zero at both ends.
        const float y = *corpse.rest_height - corpse_sinks_m * s * s * (3 - 2 * s);
        if (placed->translation.y != y) w.get_mut<engine::Transform>(e)->translation.y = y;
        if (s >= 1) gone.push_back(e);
    }
    for (engine::Entity e : gone) w.despawn(e);
}

void retire(engine::Commands& commands, Fallen& fallen, engine::Entity body, sim::ids::UnitId unit, bool dressed,
            float time) {
    // A body lies on only when it has a model to lie and its unit died
    // lately; a unit that left sight, or died out of it, just goes.
    if (dressed && fallen.died.contains(unit)) {
        // Losing UnitBody takes the entity out of animate, and Corpse brings it under corpses,
        // which fills in the empty rest height and sinking time.
        commands.entity(body).remove<units::UnitBody>().insert(Corpse{std::nullopt, std::nullopt, unit, time});
        return;
    }
    commands.entity(body).despawn();
}

void remember(engine::ResMut<Fallen> fallen, engine::MessageReader<net::GameEvent> events,
              engine::Res<engine::Time> time) {
    const float now = static_cast<float>(time->elapsed_secs());
    while (const net::GameEvent* e = events.next())
        if (const auto* died = std::get_if<sim::event::Event::UnitDied>(&e->event.value))
            fallen->died[died->unit] = now;
    if (fallen.read().died.empty()) return;
    for (auto it = fallen->died.begin(); it != fallen->died.end();) {
        // Once its entry is dropped, a dead unit's body no longer becomes a corpse in retire.
        // erase returns the next entry, so the iterator advances only when nothing was erased.
        if (now - it->second >= remembered_s) it = fallen->died.erase(it);
        else ++it;
    }
}

}  // namespace client::battle::models
