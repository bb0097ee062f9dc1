/*
 * Keeps the translucent shells on unit bodies in step with the units' state. New meshes go from
 * notice into Auras' pending list, and attach settles them into the MeshParts that glow needs
 * before it can show anything; mark gives each body its Glow and Shells. glow then ramps the
 * strengths, reduces each kind to a state key and compares it with the key stored in Shells.
 * Depending on the difference it queues show or hide as a command, or swaps the material in place.
 * Auras caches one look per key, so equal states share a material.
 */
#include "client/battle/auras/shells.h"

#include <algorithm>
#include <utility>

#include <materials/aura.h>

#include "core/num.h"
#include "render/color.h"

namespace client::battle::auras {

namespace {

std::uint32_t byte_of(float v) {
    return core::num::sat_cast<std::uint32_t>(core::num::round_half_away(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

// Red is in the top byte and alpha is always 255. Colours that round to the same bytes become one
// state.
std::uint32_t packed(view::SeatColour c) { return byte_of(c.r) << 24 | byte_of(c.g) << 16 | byte_of(c.b) << 8 | 255u; }

view::SeatColour team_colour(const sim::ids::Owner& owner, std::uint8_t local_seat) {
    // Neutral owners have no seat to read, so they must be handled before the dereference.
    if (owner.is_neutral()) return {0.6f, 0.6f, 0.6f};
    return view::seat_colour(*owner.seat, local_seat);
}

view::SeatColour colour_of(Kind kind, view::SeatColour team) {
    return kind == Kind::morale ? ghost_colour(team) : shape_of(kind).colour;
}

// Despawns the body's shells of kind k (from a command).
void hide(engine::World& w, engine::Entity body, std::size_t k) {
    auto shells = w.get_mut<Shells>(body);
    if (!shells) return;
    // The set is moved out so that no reference into the body's component is held while the world
    // changes. It is looked up again afterwards to put the set back.
    units::CopySet set = std::move(shells.get().of_kind[k]);
    units::hide_copies(w, set);
    if (auto again = w.get_mut<Shells>(body)) again.get().of_kind[k] = std::move(set);
}

// Spawns the body's shells of a kind in the state `key`, one under each of
// its meshes, replacing those it had (from a command).
void show(engine::World& w, engine::Entity body, Kind kind, const engine::Handle<AuraLook>& look, std::uint64_t key) {
    auto shells = w.get_mut<Shells>(body);
    const auto* parts = w.get<units::MeshParts>(body);
    // The command runs later than the frame's decision, so the body may have lost either component
    // by then.
    if (!shells || !parts) return;
    const std::size_t k = static_cast<std::size_t>(kind);
    units::CopySet set = std::move(shells.get().of_kind[k]);
    units::show_copies(w, set, *parts, AuraCopy{body, kind}, look, key);
    if (auto again = w.get_mut<Shells>(body)) again.get().of_kind[k] = std::move(set);
}

}  // namespace

render::MaterialSource AuraLook::source() const { return {embedded::aura()}; }

void AuraLook::write(render::MaterialWriter& w) const {
    w.set_vec4("colour", colour);
    w.set_vec4("shape", shape);
    w.set_uint("tag", tag);
}

AuraLook look_of(Kind kind, view::SeatColour c) {
    const Shape& s = shape_of(kind);
    AuraLook look;
    // Seat and table colours are sRGB, while the material takes linear values. The alpha factor is
    // not a colour and stays unconverted.
    look.colour = {render::srgb_to_linear(c.r), render::srgb_to_linear(c.g), render::srgb_to_linear(c.b), s.alpha};
    look.shape = {s.offset_m, s.wobble_m, s.pulse ? 1.0f : 0.0f, s.status ? 1.0f : 0.0f};
    return look;
}

std::uint64_t state_key(Kind kind, view::SeatColour colour, std::uint8_t level, std::uint8_t status_index) {
    // Bit 63 is always set, so a key is never 0, the value glow reads as no shells. Below it come
    // the kind from bit 56, the colour in bits 16 to 47, the step in 8 to 15 and the status index
    // in 0 to 3. A status shell at step 32 with index 3 ends in 0x2003 and starts with 0x84.
    return std::uint64_t{static_cast<std::uint8_t>(kind)} << 56 | std::uint64_t{packed(colour)} << 16 |
           std::uint64_t{level} << 8 | std::uint64_t{status_index & 0xfu} | std::uint64_t{1} << 63;
}

engine::Handle<AuraLook> shared_look(Auras& auras, engine::Assets<AuraLook>& looks, Kind kind,
                                     view::SeatColour colour, std::uint8_t level, std::uint8_t status_index) {
    const std::uint64_t key = state_key(kind, colour, level, status_index);
    auto found = auras.looks.find(key);
    if (found == auras.looks.end()) {
        AuraLook look = look_of(kind, colour);
        // The tag is built from the step, not the exact strength, so it is the same for every
        // shell with this key. Step 16 gives a strength of 0.5.
        look.tag = tag_of(kind, float(level) / float(levels), status_index);
        found = auras.looks.emplace(key, looks.add(look)).first;
    }
    return found->second;
}

// Replacing the resource drops the pending meshes and the cached handles together.
void reset(engine::Commands commands) { commands.insert_resource(Auras{}); }

void notice(engine::Query<engine::Entity, engine::Added<render::Mesh3d>, engine::Without<AuraCopy>,
                          engine::Without<xray::XrayCopy>, engine::Without<units::TeamRing>>
                meshes,
            engine::ResMut<Auras> auras) {
    // Shells carry a mesh too; without the AuraCopy filter they would be taken for parts of the
    // body and get shells of their own. The 0 is the count of frames waited.
    for (auto [e] : meshes) auras->pending.emplace_back(e, 0);
}

void attach(engine::Commands commands, engine::ResMut<Auras> auras, engine::Res<scene::Scene> scene,
            engine::Query<const render::Mesh3d, engine::Opt<const render::gltf::SkinnedMesh>> meshes,
            engine::Query<const engine::Parent> parents, engine::Query<const units::UnitBody> bodies) {
    if (auras.read().pending.empty()) return;
    units::settle_parts(commands, auras->pending, *scene, meshes, parents, bodies);
}

void mark(engine::Commands commands,
          engine::Query<engine::Entity, engine::With<units::UnitBody>, engine::Without<Glow>> bodies) {
    // Both are inserted together because glow's query asks for both, and a body with a Glow is not
    // visited here again.
    for (auto [e] : bodies) commands.entity(e).insert(Glow{}).insert(Shells{});
}

void glow(engine::Commands commands, engine::Res<scene::Scene> scene, engine::Res<config::Game> game,
          engine::Res<net::MatchInfo> info, engine::Res<engine::Time> time,
          engine::Query<engine::Entity, const units::UnitBody, Glow, Shells, engine::Opt<const units::MeshParts>> bodies,
          engine::Query<render::MeshMaterial<AuraLook>, engine::With<AuraCopy>> drawn,
          engine::Query<engine::Entity, const Shells, engine::Without<units::UnitBody>> left,
          engine::ResMut<engine::Assets<AuraLook>> looks, engine::ResMut<Auras> auras) {
    const float dt = static_cast<float>(time->delta_secs());
    for (auto [e, body, g, shells, parts] : bodies) {
        const scene::SceneUnit* u = scene->unit(body.unit);
        // A body whose unit is not in the scene keeps its strengths and shells as they were.
        if (!u) continue;
        Glow next = g.read();
        next.morale = ramp(next.morale, u->view.rallied, dt);
        next.veil = ramp(next.veil, u->view.hidden, dt);
        bool blessed = false;
        if (!u->view.owner.is_neutral())
            if (const auto* p = scene->player(*u->view.owner.seat)) blessed = p->blessed;
        next.blessing = ramp(next.blessing, blessed, dt);
        const auto status = strongest(u->view.status);
        next.status = ramp(next.status, status.has_value(), dt);
        // Without a status the old index stays, so the shell keeps its colour while it fades.
        if (status) next.status_index = *status;
        g.set_if_changed(next);

        // Rage follows the stacks directly and is not ramped. It stays 0 when the world or the
        // kind's name is unavailable.
        float rage = 0;
        if (game->world)
            if (auto name = game->kinds.name(u->view.kind))
                rage = rage_share(game->world->data(), std::string(*name), u->view.rage);
        // The order must follow Kind, because the loop below casts the index to a kind. A full
        // blessing is capped at 0.45, which is drawn at step 14.
        const std::array<float, kinds> strength{next.morale, rage, next.veil, blessing_cap * next.blessing,
                                                next.status};
        const view::SeatColour team = team_colour(u->view.owner, info->seat);
        for (std::size_t k = 0; k < kinds; ++k) {
            const Kind kind = static_cast<Kind>(k);
            const units::CopySet& set = shells.read().of_kind[k];
            const std::uint8_t level = level_of(strength[k]);
            if (level == 0) {
                // The command captures the entity and index by value, since this loop's references
                // are gone when it runs. Testing the key avoids queuing a despawn for bodies
                // without shells.
                if (set.key != 0) commands.add([e, k](engine::World& w) { hide(w, e, k); });
                continue;
            }
            // A body whose meshes are not known yet (or a primitive body,
            // which has none below it) waits without shells.
            if (!parts || parts->parts.empty()) continue;
            const view::SeatColour colour = colour_of(kind, team);
            // Other kinds use 0, so a leftover status index cannot split their shared looks.
            const std::uint8_t status_index = kind == Kind::status ? next.status_index : 0;
            const std::uint64_t key = state_key(kind, colour, level, status_index);
            // Nothing to do while both the drawn state and the body's set of meshes are the same.
            if (set.key == key && set.version == parts->version) continue;
            auto look = shared_look(*auras, *looks, kind, colour, level, status_index);
            // Copies are spawned only when there are none or when the body's meshes have changed
            // since, as the old copies would then not match them.
            if (set.key == 0 || set.version != parts->version) {
                commands.add([e, kind, look = std::move(look), key](engine::World& w) { show(w, e, kind, look, key); });
                continue;
            }
            // Otherwise the same copies stay and only their material changes, which spares a
            // respawn at every ramp step. A copy the query no longer finds is skipped.
            for (engine::Entity c : set.copies)
                if (auto m = drawn.get(c)) std::get<0>(*m).set_if_changed(render::MeshMaterial<AuraLook>{look});
            // This path does not go through show, so the new key is stored here; otherwise the
            // swap would repeat every frame.
            shells.get().of_kind[k].key = key;
        }
    }
    // A body that became a corpse keeps no shells.
    for (auto [e, shells] : left) {
        (void)shells;
        commands.add([e](engine::World& w) {
            // hide finds the copies through Shells, so it must run for every kind before the
            // component is removed. Removing it also keeps the body out of this query from then
            // on.
            for (std::size_t k = 0; k < kinds; ++k) hide(w, e, k);
            w.remove<Shells>(e);
        });
    }
}

void AurasPlugin::build(engine::App& app) {
    app.add_plugin(render::MaterialPlugin<AuraLook>{});
    // An Auras that is already there keeps its pending meshes and looks.
    if (!app.world().has<Auras>()) app.insert_resource(Auras{});
}

}  // namespace client::battle::auras
