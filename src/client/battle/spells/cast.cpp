/*
 * Turns cast events into timed particle bursts, a flash of light and, for storms, lightning.
 * prepare must have stored the SpellKit before place can spawn the emitter pool from it. cast
 * drains the events, works out a plan for each and puts its layers on the SpellQueue, from which
 * release takes the due ones to restart pooled emitters. light then fades each cast's light and
 * removes it. All of them measure time on the engine's elapsed clock, so the times stored by one
 * can be compared by another.
 */
#include "client/battle/spells/cast.h"

#include "client/battle/particles/kit.h"
#include "client/states/app_state.h"
#include "core/num.h"
#include "engine/state.h"
#include "render/color.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <numbers>

namespace client::battle::spells {

namespace {

namespace rp = ::render::particles;
using data::model::looks::Colour;

// A layer's fifth release restarts the emitter of its first, so this bounds how many bursts of one
// layer can show at once.
constexpr std::size_t pool_per_layer = 4;
constexpr float seat_lumens = 450000.0f, unit_lumens = 202500.0f;
constexpr float flash_peak_s = 0.06f, flash_end_s = 0.9f;

engine::DespawnOnExit<states::AppState> in_game() { return {states::AppState::InGame}; }

// Heights below Land::lowest are raised to it, and without land the ground is at 0.
float ground_at(const land::Land* land, float x, float z) {
    return land ? std::max(land::Land::lowest, land->ground(x, z)) : 0.0f;
}

// Scrambles the bits into a number from 0 to 65535, which the storm divides by 65535 for a share
// of 0..1. Equal inputs give equal results.
std::uint32_t mix(std::uint32_t v, std::uint32_t key) {
    v ^= key;
    v ^= v >> 15;
    v *= 0x85EBCA6Bu;
    v ^= v >> 13;
    return v & 0xFFFFu;
}

}  // namespace

float reach_of(const data::model::GameData& data, const std::string& power, bool by_unit) {
    const auto it = data.powers.find(power);
    const float radius = it == data.powers.end() ? 1.5f : it->second.radius_m();
    // The unit factor is applied before the limits: a radius of 10 gives a unit 7, one of 30 gives
    // 14, and an unknown power gives 1.5 either way.
    return std::min(14.0f, std::max(1.5f, radius * (by_unit ? 0.7f : 1.0f)));
}

Colour colour_of(const data::model::looks::SpellLook& look, bool accent) {
    return data::model::looks::hex_colour(accent ? look.accent : look.colour).value_or(Colour{1, 1, 1});
}

std::optional<Plan> plan(const Cast& c, const data::model::GameData& data, std::uint8_t local_seat,
                         const view::ViewRotation& rotation, const land::Land* land, float now) {
    const auto look_it = data.looks.powers.find(c.power);
    if (look_it == data.looks.powers.end()) return std::nullopt;
    const auto& look = look_it->second;
    // A unit's cast is dimmest whoever owns it, and the local seat's own cast is brightest.
    const float glow = c.by_unit ? 1.8f : (c.seat && *c.seat == local_seat ? 3.0f : 2.4f);
    const engine::Vec3 v = rotation.to_world(c.at);
    const float g = ground_at(land, v.x, v.z);
    const float reach = reach_of(data, c.power, c.by_unit);

    Plan p;
    const auto ls = layers(look.form);
    for (std::size_t i = 0; i < ls.size(); ++i) {
        const Layer& l = ls[i];
        const Colour s = colour_of(look, l.accent);
        const float r = ::render::srgb_to_linear(s.r), gr = ::render::srgb_to_linear(s.g),
                    b = ::render::srgb_to_linear(s.b);
        const float k = l.brightness * glow;
        // Additive layers carry their brightness in the colour, which may exceed 1. The others
        // keep the plain colour at 0.55 alpha, and their brightness and the glow have no effect.
        const std::array<float, 4> tint =
            l.additive ? std::array<float, 4>{r * k, gr * k, b * k, 1} : std::array<float, 4>{r, gr, b, 0.55f};
        // The layer index must be the one prepare used for the same form, as release finds
        // emitters by form and index.
        p.pending.push_back({look.form, i, tint, now + l.delay_s, {v.x, g, v.z}, reach});
    }
    const Colour main = colour_of(look, false);
    // The light starts at intensity 0, and light raises it from the flash's birth time and peak.
    p.light = ::render::PointLight{::render::Color::srgb(main.r, main.g, main.b), 0.0f, 2.2f * reach + 5.0f, false};
    p.light_at = {v.x, g + 2.2f, v.z};
    // The peak grows with the reach: a seat's cast with reach 14 peaks at 1.6 times seat_lumens.
    p.flash = {now, (c.by_unit ? unit_lumens : seat_lumens) * (reach / 14.0f + 0.6f)};

    if (look.form == SpellForm::Storm) {
        // The seed comes from the cast point before the view rotation, so a storm on the same spot
        // repeats its pattern whichever way the view is turned.
        const std::uint32_t seed = core::num::sat_cast<std::uint32_t>(c.at.x * 131.0f + c.at.y * 17.0f);
        const std::uint32_t key = std::rotl(seed, 13);
        // Half the reach, cut to a whole number from 2 to 6: a reach of 7 gives 3 bolts and one of
        // 14 gives 6.
        const auto n = static_cast<std::uint32_t>(std::clamp(reach * 0.5f, 2.0f, 6.0f));
        constexpr std::uint32_t phi = 0x9E3779B9u;
        for (std::uint32_t j = 0; j < n; ++j) {
            // The odd multiples feed the angles and the even ones the distances, so no two draws
            // share an input.
            const float angle = static_cast<float>(mix((2 * j + 1) * phi, key)) / 65535.0f * 2.0f * std::numbers::pi_v<float>;
            // The square root spreads the bolts evenly over the disc instead of crowding its
            // centre: a share of 0.25 lands at half of the 0.85 reach limit.
            const float dist = std::sqrt(static_cast<float>(mix((2 * j + 2) * phi, key)) / 65535.0f) * reach * 0.85f;
            const float bx = v.x + std::cos(angle) * dist, bz = v.z + std::sin(angle) * dist;
            const float gb = ground_at(land, bx, bz);
            // Strokes follow each other by 0.12 s, and seed + j gives each its own seed. The
            // ground is sampled at each landing point, so bolts on a slope end at different
            // heights.
            p.bolts.push_back({{bx, gb + 16.0f, bz}, {bx, gb + 0.4f, bz}, seed + j, now + 0.12f * static_cast<float>(j),
                               c.by_unit ? 0.6f : 1.0f});
        }
    }
    return p;
}

std::vector<Release> due(SpellQueue& queue, float now) {
    std::vector<Release> out;
    std::vector<Pending> rest;
    for (const Pending& e : queue.pending) {
        if (e.release_at_s <= now) {
            // A layer not seen before starts at 0. The count is stored before it is raised, so the
            // first release has turn 0.
            std::uint64_t& t = queue.turns[{e.form, e.layer}];
            out.push_back({e, t});
            ++t;
        } else {
            rest.push_back(e);
        }
    }
    // Entries that are not due keep their order, and the due ones are gone from the queue even if
    // no emitter takes them.
    queue.pending = std::move(rest);
    return out;
}

std::optional<float> flash(float age, float peak) {
    if (age > flash_end_s) return std::nullopt;
    // Linear rise: half the peak at 0.03 s. A negative age counts as 0.
    if (age < flash_peak_s) return peak * std::max(age, 0.0f) / flash_peak_s;
    // From 1 at the peak to 0 at the end, squared below: at 0.48 s f is 0.5 and the intensity a
    // quarter of the peak.
    const float f = 1.0f - (age - flash_peak_s) / (flash_end_s - flash_peak_s);
    return peak * f * f;
}

void prepare(engine::Commands commands, engine::OptResMut<engine::Assets<::render::Image>> images,
             engine::OptResMut<engine::Assets<Effect>> effects) {
    if (!images || !effects) return;
    SpellKit kit;
    for (SpellForm f : all_forms) {
        const auto ls = layers(f);
        for (std::size_t i = 0; i < ls.size(); ++i) kit.effects[{f, i}] = {effects->add(effect(ls[i])), ls[i]};
    }
    kit.dot = images->add(particles::dot());
    kit.shard = images->add(shard());
    // The kit is inserted only when complete, so place never meets one half filled.
    commands.insert_resource(std::move(kit));
}

void place(engine::Commands commands, engine::OptRes<SpellKit> kit) {
    if (!kit) return;
    for (const auto& [key, entry] : kit->effects)
        for (std::size_t i = 0; i < pool_per_layer; ++i)
            commands.spawn(SpellEmitter{key.first, key.second}, rp::Emitter{entry.first},
                           rp::EffectImages{{kit->dot, kit->shard}}, rp::EffectProperties{}, rp::SpawnerState{},
                           engine::Transform{}, in_game());
}

void forget(engine::OptResMut<SpellQueue> queue) {
    // The turn counts stay, since release uses them only modulo the pool size.
    if (queue) queue->pending.clear();
}

void cast(engine::Commands commands, engine::MessageReader<net::GameEvent> arrived, engine::OptRes<config::Game> game,
          engine::OptRes<net::MatchInfo> info, engine::OptRes<view::ViewRotation> rotation,
          engine::OptRes<land::Land> land, engine::Res<engine::Time> time, engine::OptResMut<SpellQueue> queue,
          engine::OptRes<bolts::BoltLook> bolt_look, engine::OptResMut<engine::Assets<::render::Mesh>> meshes) {
    using E = sim::event::Event;
    if (!game || !game->world || !queue) {
        // Events that arrive while no cast can be shown are discarded, so they do not all play at
        // once later.
        arrived.clear();
        return;
    }
    const view::ViewRotation turn = rotation ? *rotation : view::ViewRotation{};
    const std::uint8_t local = info ? info->seat : 0;
    const float now = static_cast<float>(time->elapsed_secs());
    while (const net::GameEvent* ev = arrived.next()) {
        Cast c;
        if (const auto* p = std::get_if<E::PowerCast>(&ev->event.value)) {
            c = {p->power, p->at, p->seat, false};
        } else if (const auto* u = std::get_if<E::UnitCast>(&ev->event.value)) {
            // The owner's seat is passed along, but plan tests by_unit first, so it does not
            // affect the glow.
            c = {u->ability, u->at, u->owner.seat, true};
        } else {
            continue;
        }
        auto p = plan(c, game->world->data(), local, turn, land ? &*land : nullptr, now);
        if (!p) continue;
        for (Pending& e : p->pending) queue->pending.push_back(e);
        commands.spawn(p->light, p->flash, engine::Transform::from_translation(p->light_at), in_game());
        // A storm's strokes each wait for their own moment, unseen until then.
        if (bolt_look && meshes)
            for (const Bolt& b : p->bolts)
                bolts::strike(commands, *bolt_look, *meshes,
                              {{b.from[0], b.from[1], b.from[2]}, {b.to[0], b.to[1], b.to[2]}, b.seed, b.start_s},
                              b.brightness);
    }
}

void release(engine::OptResMut<SpellQueue> queue, engine::Res<engine::Time> time, Emitters emitters) {
    if (!queue || queue->pending.empty()) return;
    for (const Release& r : due(*queue, static_cast<float>(time->elapsed_secs()))) {
        // Picks the matching emitter by its place in the query: turn 6 takes the third. Reusing
        // the oldest burst first relies on the query keeping its order between calls.
        const std::uint64_t want = r.turn % pool_per_layer;
        std::uint64_t seen = 0;
        for (auto [em, transform, properties, spawner] : emitters) {
            if (em.form != r.entry.form || em.layer != r.entry.layer) continue;
            if (seen++ != want) continue;
            transform->translation = {r.entry.position[0], r.entry.position[1], r.entry.position[2]};
            properties->set("tint", r.entry.colour);
            properties->set("reach", {r.entry.reach, 0, 0, 0});
            // Position, tint and reach are written before the restart, so the new burst begins
            // with this cast's values.
            spawner->restart();
            break;
        }
    }
}

void light(engine::Commands commands, engine::Res<engine::Time> time,
           engine::Query<engine::Entity, const CastLight, ::render::PointLight> lights) {
    const float now = static_cast<float>(time->elapsed_secs());
    for (auto [e, cl, pl] : lights) {
        // flash gives nothing once the age passes its end, and the whole light entity goes with
        // it.
        if (const auto i = flash(now - cl.born_s, cl.peak)) pl->intensity = *i;
        else commands.entity(e).despawn();
    }
}

}  // namespace client::battle::spells
