/*
 * Bursts are fired by reusing emitters: place fills the pools when a match is entered, and flares
 * and taps turn each waiting message into a Firing that fire hands to one pooled emitter. What
 * links the calls is the tracker's count per kind, which says whose turn it is, so the two systems
 * share one rotation for Spark. Everything place spawns is tagged to despawn when InGame is left,
 * so the next match starts with new pools.
 */
#include "client/battle/particles/pools.h"

#include "client/states/app_state.h"
#include "engine/state.h"
#include "sim/map/geometry.h"

namespace client::battle::particles {

namespace rp = ::render::particles;

namespace {

engine::DespawnOnExit<states::AppState> in_game() { return {states::AppState::InGame}; }

}  // namespace

void fire(Tracker& tracker, Emitters& emitters, const Firing& request) {
    std::uint64_t& n = tracker.fired[request.kind];
    // The remainder wraps the count round the pool: Spark has 24 emitters, so counts 0 to 23 use
    // each once and count 24 returns to emitter 0.
    const std::uint64_t i = n % table::pool[index(request.kind)];
    ++n;
    std::uint64_t seen = 0;
    for (auto [em, transform, properties, spawner] : emitters) {
        if (em.kind != request.kind) continue;
        if (seen++ != i) continue;
        transform->translation = {request.position[0], request.position[1], request.position[2]};
        properties->set("tint", request.colour);
        spawner->restart();
        return;
    }
}

std::vector<engine::Vec3> ambient_places(const config::Game& game, const view::ViewRotation& rotation) {
    std::vector<engine::Vec3> out;
    if (!game.world) return out;
    const sim::Vec2 centre = game.world->map().centre;
    // The centre must stay first: place gives entry 0 the centre motes and the later entries the
    // fireflies.
    out.push_back(rotation.to_world_at(centre, 0.3f));
    const auto& dens = game.world->data().map.layout.dens;
    for (unsigned q = 0; q < 4; ++q)
        for (const auto& den : dens) {
            const sim::Vec2 c{den.clearing.centre[0], den.clearing.centre[1]};
            out.push_back(rotation.to_world_at(sim::map::geometry::rotate_quarters(c, centre, q), 1.4f));
        }
    return out;
}

void place(engine::Commands commands, engine::OptRes<Kit> kit, engine::OptRes<config::Game> game,
           engine::OptRes<view::ViewRotation> rotation) {
    if (!kit) return;
    const rp::EffectImages images{{kit->dot}};
    for (Burst b : all_bursts) {
        const auto it = kit->bursts.find(b);
        if (it == kit->bursts.end()) continue;
        for (std::uint64_t i = 0; i < table::pool[index(b)]; ++i)
            commands.spawn(Emitter{b}, rp::Emitter{it->second}, images, rp::EffectProperties{}, rp::SpawnerState{},
                           engine::Transform{}, in_game());
    }
    // The pools need only the kit, so they exist even without a game; the ambient places need its
    // map.
    if (!game) return;
    const view::ViewRotation turn = rotation ? *rotation : view::ViewRotation{};
    const auto places = ambient_places(*game, turn);
    for (std::size_t i = 0; i < places.size(); ++i)
        commands.spawn(rp::Emitter{i == 0 ? kit->centre_motes : kit->fireflies}, images, rp::EffectProperties{},
                       rp::SpawnerState{}, engine::Transform::from_translation(places[i]), in_game());
}

void flares(engine::MessageReader<Flare> requests, engine::ResMut<Tracker> tracker, Emitters emitters) {
    while (const Flare* f = requests.next()) fire(*tracker, emitters, {f->at, Burst::Spark, f->tint});
}

void taps(engine::MessageReader<hammers::Tap> strikes, engine::ResMut<Tracker> tracker, Emitters emitters) {
    while (const hammers::Tap* t = strikes.next()) fire(*tracker, emitters, {t->position, Burst::Spark, {1.6f, 1.55f, 1.4f, 1.0f}});
}

}  // namespace client::battle::particles
