#include "client/battle/particles/detect.h"

#include "client/battle/particles/events.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <string_view>

namespace client::battle::particles {

namespace {

using data::model::unit::ModelClass;

constexpr std::array<float, 4> wisp_blue{0.6f, 1.6f, 4.0f, 1.0f};
// A spawned unit shows its wisp once it is this far from where it was first
// seen, or after this many frames standing.
constexpr float wisp_walk_m = 1.3f;
constexpr std::uint32_t wisp_frames = 90;
constexpr float melee_reach_m = 4.0f;

std::uint32_t armour_level(const scene::Scene& scene, const protocol::frame::UnitView& unit) {
    if (!scene.frame || !unit.owner.seat) return 0;
    const auto* player = scene.player(*unit.owner.seat);
    if (!player) return 0;
    const std::uint32_t* level = player->upgrades.find("armory.armor");
    return level ? *level : 0;
}

// The scene's melee striker rule over the units known to aim at the target:
// the nearest melee unit within reach, ties to the lowest id (candidates
// come in ascending id order).
const scene::SceneUnit* melee_striker(const config::Game& game, const std::vector<const scene::SceneUnit*>& candidates,
                                      const scene::Strike& strike) {
    if (!game.world) return nullptr;
    const scene::SceneUnit* best = nullptr;
    float best_d = 0;
    for (const scene::SceneUnit* u : candidates) {
        if (!u->view.target || !(*u->view.target == strike.target)) continue;
        const float dx = u->pos.x - strike.point.x, dy = u->pos.y - strike.point.y;
        const float d = dx * dx + dy * dy;
        if (!(std::sqrt(d) <= strike.reach)) continue;
        auto name = game.kinds.name(u->view.kind);
        if (!name) continue;
        const auto* def = game.world->unit_def(std::string(*name));
        if (!def || !def->stats.attacks.contains(data::model::unit::AttackMode::Melee)) continue;
        if (!best || d < best_d) {
            best = u;
            best_d = d;
        }
    }
    return best;
}

}  // namespace

std::array<float, 4> spark_tint(SparkClass cls, std::uint32_t armour) {
    switch (cls) {
        case SparkClass::Bone: return {2.3f, 2.2f, 1.9f, 1.0f};
        case SparkClass::Splinter: return {1.7f, 1.05f, 0.5f, 1.0f};
        case SparkClass::Stone: return {1.6f, 1.55f, 1.4f, 1.0f};
        case SparkClass::Plain:
        case SparkClass::Armoured: break;
    }
    float n = std::min(static_cast<float>(armour) / 6.0f, 1.0f);
    if (cls == SparkClass::Armoured) n = 0.5f + 0.5f * n;
    constexpr std::array<float, 4> bright{4.0f, 2.6f, 1.0f, 1.0f}, bare{2.6f, 0.22f, 0.16f, 1.0f};
    std::array<float, 4> out{};
    for (std::size_t i = 0; i < 4; ++i) out[i] = n * bright[i] + (1 - n) * bare[i];
    return out;
}

SparkClass spark_class(const data::model::unit::UnitDef* def) {
    if (!def) return SparkClass::Plain;
    if (def->art) {
        const std::string_view art = *def->art;
        if (art.starts_with("rock_golem")) return SparkClass::Stone;
        if (art.starts_with("dragon")) return SparkClass::Plain;
    }
    // The model before the faction: an undead siege engine is still wood.
    if (def->model == ModelClass::Siege) return SparkClass::Splinter;
    if (def->faction == "undead") return SparkClass::Bone;
    if (def->model == ModelClass::HeavyInfantry || def->model == ModelClass::HeavyCavalry) return SparkClass::Armoured;
    return SparkClass::Plain;
}

std::vector<Firing> notice(const scene::Scene& scene, const config::Game* game, const view::ViewRotation& rotation,
                           Tracker& tracker, trails::Strikes& strikes) {
    std::vector<Firing> out;
    // 1. The units arrows and bolts are flying at.
    std::set<sim::ids::UnitId> aimed_at;
    for (const auto& [id, p] : scene.projectiles)
        if (const auto* u = std::get_if<sim::state::Target::Unit>(&p.target.value)) aimed_at.insert(u->id);

    // Who aims at whom, so that a hit asks only its own attackers (the
    // scene's striker search is a pass over every unit).
    std::map<sim::ids::UnitId, std::vector<const scene::SceneUnit*>> attackers;
    for (const scene::SceneUnit& u : scene.units)
        if (u.view.target)
            if (const auto* t = std::get_if<sim::state::Target::Unit>(&u.view.target->value))
                attackers[t->id].push_back(&u);

    // 2. Hit points against the stored ones; every unit's value is stored.
    std::vector<Hit> hits;
    for (const scene::SceneUnit& u : scene.units) {
        auto [it, fresh] = tracker.units.try_emplace(u.id);
        if (!fresh && u.view.hp < it->second.hp) {
            Hit h;
            h.position = {u.pos.x, u.pos.y};
            h.targeted = aimed_at.contains(u.id);
            const auto at = attackers.find(u.id);
            if (game && at != attackers.end()) {
                const scene::Strike ask{sim::state::Target::unit(u.id), u.pos, melee_reach_m};
                if (const scene::SceneUnit* s = melee_striker(*game, at->second, ask)) {
                    h.melee = true;
                    h.striker = s->id;
                }
            }
            const data::model::unit::UnitDef* def = nullptr;
            if (game && game->world)
                if (auto name = game->kinds.name(u.view.kind)) def = game->world->unit_def(std::string(*name));
            h.colour = spark_tint(spark_class(def), armour_level(scene, u.view));
            hits.push_back(h);
        }
        it->second = UnitMemory{u.view.hp, {u.pos.x, u.pos.y}};
    }

    // 3. Where the buildings stand, in metres.
    for (const auto& [id, s] : scene.structures) {
        const sim::Vec2 m = scene::metres(s.pos);
        tracker.structures[id] = {m.x, m.y};
    }

    // 4. The wisps of fresh units.
    for (auto it = tracker.spawns.begin(); it != tracker.spawns.end();) {
        PendingSpawn& p = it->second;
        ++p.frames;
        bool due = false;
        sim::Vec2 now{};
        if (const scene::SceneUnit* u = scene.unit(it->first)) {
            now = u->pos;
            if (!p.seen) {
                p.seen = true;
                p.position = {now.x, now.y};
            }
            const float dx = now.x - p.position[0], dy = now.y - p.position[1];
            due = p.frames > wisp_frames - 1 || std::sqrt(dx * dx + dy * dy) >= wisp_walk_m;
        }
        if (due) {
            out.push_back({burst_at(rotation, now, 0.25f), Burst::Wisp, wisp_blue});
            it = tracker.spawns.erase(it);
        } else if (!p.seen && p.frames >= wisp_frames) {
            it = tracker.spawns.erase(it);
        } else {
            ++it;
        }
    }

    // 5. The sparks of the first hits; melee strikers not shot at get a
    // swing ribbon (an arrow's hit is not the sword's).
    const std::size_t shown = std::min(hits.size(), sparks_per_frame);
    for (std::size_t i = 0; i < shown; ++i) {
        const Hit& h = hits[i];
        out.push_back({burst_at(rotation, {h.position[0], h.position[1]}, 1.0f), Burst::Spark, h.colour});
        if (h.melee && !h.targeted) trails::note_strike(strikes, h.striker);
    }
    return out;
}

void reset_strikes(engine::ResMut<trails::Strikes> strikes) { strikes->waiting.clear(); }

void detect(engine::Res<scene::Scene> scene, engine::OptRes<config::Game> game,
            engine::OptRes<view::ViewRotation> rotation, engine::ResMut<Tracker> tracker,
            engine::ResMut<trails::Strikes> strikes, Emitters emitters) {
    const view::ViewRotation turn = rotation ? *rotation : view::ViewRotation{};
    for (const Firing& f : notice(*scene, game ? &*game : nullptr, turn, *tracker, *strikes))
        fire(*tracker, emitters, f);
}

}  // namespace client::battle::particles
