#include "client/battle/auras/shells.h"

#include <optional>
#include <unordered_map>

#include <materials/aura.h>

#include <algorithm>

#include "client/battle/units/copies.h"
#include "core/num.h"

#include "render/color.h"

namespace client::battle::auras {

namespace {

constexpr std::uint32_t frames_to_wait = 2;
constexpr float shown_above = 0.001f;

std::uint32_t byte_of(float v) {
    return core::num::sat_cast<std::uint32_t>(core::num::round_half_away(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

std::uint32_t packed(view::SeatColour c) { return byte_of(c.r) << 24 | byte_of(c.g) << 16 | byte_of(c.b) << 8 | 255u; }

std::uint64_t key_of(engine::Entity e) { return (std::uint64_t{e.generation} << 32) | e.index; }

view::SeatColour team_colour(const sim::ids::Owner& owner, std::uint8_t local_seat) {
    if (owner.is_neutral()) return {0.6f, 0.6f, 0.6f};
    return view::seat_colour(*owner.seat, local_seat);
}

view::SeatColour colour_of(Kind kind, view::SeatColour team) {
    return kind == Kind::morale ? ghost_colour(team) : shape_of(kind).colour;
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
    look.colour = {render::srgb_to_linear(c.r), render::srgb_to_linear(c.g), render::srgb_to_linear(c.b), s.alpha};
    look.shape = {s.offset_m, s.wobble_m, s.pulse ? 1.0f : 0.0f, s.status ? 1.0f : 0.0f};
    return look;
}

void reset(engine::Commands commands) { commands.insert_resource(Auras{}); }

void notice(engine::Query<engine::Entity, engine::Added<render::Mesh3d>, engine::Without<AuraCopy>,
                          engine::Without<xray::XrayCopy>, engine::Without<units::TeamRing>>
                meshes,
            engine::ResMut<Auras> auras) {
    for (auto [e] : meshes) auras->pending.emplace_back(e, 0);
}

void attach(engine::Commands commands, engine::ResMut<Auras> auras, engine::Res<scene::Scene> scene,
            engine::Res<net::MatchInfo> info,
            engine::Query<const render::Mesh3d, engine::Opt<const render::gltf::SkinnedMesh>> meshes,
            engine::Query<const engine::Parent> parents,
            engine::Query<const units::UnitBody, engine::Opt<const AuraInstances>> bodies,
            engine::ResMut<engine::Assets<AuraLook>> looks) {
    if (auras.read().pending.empty()) return;
    auto entries = std::exchange(auras->pending, {});
    // Instances made in this run, before their commands land on the bodies.
    std::unordered_map<std::uint64_t, AuraInstances> made;
    for (auto [entity, waited] : entries) {
        if (waited < frames_to_wait) {
            auras->pending.emplace_back(entity, waited + 1);
            continue;
        }
        auto mesh = meshes.get(entity);
        if (!mesh) continue;
        const auto body = units::body_above(entity, parents, bodies);
        if (!body) continue;
        const auto found_body = bodies.get(*body);
        const auto& [unit_body, instances] = *found_body;
        const scene::SceneUnit* unit = scene->unit(unit_body.unit);
        if (!unit) continue;

        AuraInstances own;
        if (instances) own = *instances;
        else if (auto found = made.find(key_of(*body)); found != made.end()) own = found->second;
        else {
            const view::SeatColour team = team_colour(unit->view.owner, info->seat);
            for (std::size_t k = 0; k < kinds; ++k) {
                const Kind kind = static_cast<Kind>(k);
                const view::SeatColour colour = colour_of(kind, team);
                const auto key = std::make_pair(static_cast<std::uint8_t>(k), packed(colour));
                auto shared = auras->looks.find(key);
                if (shared == auras->looks.end()) shared = auras->looks.emplace(key, looks->add(look_of(kind, colour))).first;
                const AuraLook* base = looks->get(shared->second);
                own.looks[k] = looks->add(base ? *base : look_of(kind, colour));
            }
            made.emplace(key_of(*body), own);
            commands.entity(*body).insert(own);
        }

        const auto& [mesh3d, skin] = *mesh;
        const engine::Entity b = *body;
        commands.add([entity, b, from = units::source_of(mesh3d, skin), own](engine::World& w) {
            if (!w.alive(entity)) return;
            for (std::size_t k = 0; k < kinds; ++k)
                units::spawn_copy(w, entity, from, AuraCopy{b, static_cast<Kind>(k)}, own.looks[k]);
        });
    }
}

void mark(engine::Commands commands,
          engine::Query<engine::Entity, engine::With<units::UnitBody>, engine::Without<Glow>> bodies) {
    for (auto [e] : bodies) commands.entity(e).insert(Glow{});
}

void glow(engine::Res<scene::Scene> scene, engine::Res<config::Game> game, engine::Res<engine::Time> time,
          engine::Query<engine::Entity, const units::UnitBody, Glow, engine::Opt<const AuraInstances>> bodies,
          engine::Query<const AuraCopy, engine::Visibility> shells, engine::ResMut<engine::Assets<AuraLook>> looks,
          engine::Local<Records> records_local) {
    const float dt = static_cast<float>(time->delta_secs());
    // Each body's record by its entity index, stamped with this frame: the
    // shells look their body up without hashing.
    Records& records = *records_local;
    ++records.frame;
    for (auto [e, body, g, instances] : bodies) {
        const scene::SceneUnit* u = scene->unit(body.unit);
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
        if (status) next.status_index = *status;
        g.set_if_changed(next);

        float rage = 0;
        if (game->world)
            if (auto name = game->kinds.name(u->view.kind))
                rage = rage_share(game->world->data(), std::string(*name), u->view.rage);
        Records::Record r;
        r.strength = {next.morale, rage, next.veil, blessing_cap * next.blessing, next.status};
        r.status_index = next.status_index;
        if (records.slots.size() <= e.index) records.slots.resize(std::size_t(e.index) + 1);
        Records::Slot& slot = records.slots[e.index];
        const engine::AssetId own = instances ? instances->looks[0].id() : 0;
        const bool known = slot.generation == e.generation && slot.instances == own && own != 0;
        slot.frame = records.frame;
        slot.generation = e.generation;
        slot.record = r;
        slot.instances = own;
        if (!instances) continue;
        for (std::size_t k = 0; k < kinds; ++k) {
            const std::uint32_t tag = tag_of(static_cast<Kind>(k), r.strength[k], r.status_index);
            if (known && slot.tags[k] == tag) continue;
            const AuraLook* look = looks->get(instances->looks[k]);
            if (look && look->tag != tag) looks->get_mut(instances->looks[k])->tag = tag;
            slot.tags[k] = tag;
        }
    }
    for (auto [copy, visibility] : shells) {
        const std::uint32_t i = copy.body.index;
        const bool known = i < records.slots.size() && records.slots[i].frame == records.frame &&
                           records.slots[i].generation == copy.body.generation;
        const float s = known ? records.slots[i].record.strength[static_cast<std::size_t>(copy.kind)] : 0.0f;
        visibility.set_if_changed(s > shown_above ? engine::Visibility::inherited : engine::Visibility::hidden);
    }
}

void AurasPlugin::build(engine::App& app) {
    app.add_plugin(render::MaterialPlugin<AuraLook>{});
    if (!app.world().has<Auras>()) app.insert_resource(Auras{});
}

}  // namespace client::battle::auras
