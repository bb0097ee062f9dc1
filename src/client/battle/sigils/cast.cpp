// The unit looks first: a header below opens the client's render namespace.
#include "client/battle/units/looks.h"
#include "client/battle/sigils/cast.h"

#include <algorithm>
#include <variant>

#include "client/states/app_state.h"
#include "engine/state.h"

namespace client::battle::sigils {

namespace pg = data::model::progression;

// Runs through up to three phases: the bloom, a faint hold, and a fade-out. With linger 3 the
// bloom ends at 1.1 s, the hold at 3.0 s and the fade-out at 3.6 s; with linger 0 the result is
// empty from 1.1 s on. A linger shorter than the bloom has no hold and goes straight to the
// fade-out.
std::optional<std::pair<float, float>> bloom_at(float t, float linger) {
    if (t < bloom_s) {
        const float x = std::max(t, 0.0f) / bloom_s;
        // With a lasting effect the bloom sinks only to 1 - 0.78 = 0.22, which is `faint`, so the
        // hold begins without a jump. Otherwise it sinks to zero.
        const float k = linger > 0 ? 1.0f - faint : 1.0f;
        // The size eases out along a cubic from 0.6 to 1: halfway through the bloom it is already
        // 0.95.
        const float grow = 0.6f + 0.4f * (1.0f - (1.0f - x) * (1.0f - x) * (1.0f - x));
        // The factor min(6x, 1) brings the sigil in from nothing over the first sixth of the
        // bloom.
        return std::pair{(1.0f - k * x) * std::min(6.0f * x, 1.0f), grow};
    }
    // The linger counts from the cast, so the time spent blooming is taken off the hold.
    const float hold = std::max(linger - bloom_s, 0.0f);
    const float u = t - bloom_s;
    if (u < hold) return std::pair{faint, 1.0f};
    // Without the test on linger, a power with no lasting effect would fade to zero and then
    // reappear at `faint`.
    if (linger > 0 && u - hold < fade_out_s) return std::pair{faint * (1.0f - (u - hold) / fade_out_s), 1.0f};
    return std::nullopt;
}

render::Color cast_colour(const data::model::GameData& data, const std::string& power,
                          const sim::ids::Owner& caster, std::uint8_t local_seat) {
    // The seat table holds sRGB components.
    const render::Color seat =
        caster.seat ? units::team_colour(caster, local_seat) : render::Color{0.6f, 0.6f, 0.6f, 1.0f};
    // Converted to linear before the blend, so that both sides of the mix are in the same space.
    const render::Color team = render::Color::srgb(seat.r, seat.g, seat.b);
    const auto look = data.looks.powers.find(power);
    // A power without a look keeps the plain team colour; one whose colour text does not parse is
    // blended with white instead.
    if (look == data.looks.powers.end()) return team;
    const auto hex = data::model::looks::hex_colour(look->second.colour);
    const render::Color c = hex ? render::Color::srgb(hex->r, hex->g, hex->b) : render::Color::white();
    auto blend = [](float l, float t) { return 0.6f * l + 0.4f * t; };
    return {blend(c.r, team.r), blend(c.g, team.g), blend(c.b, team.b), blend(c.a, team.a)};
}

// Takes the longest duration and not the sum: a 4 s reveal with a 6 s burn gives 6. An unknown
// power gives 0.
float linger_of(const data::model::GameData& data, const std::string& power) {
    const auto p = data.powers.find(power);
    if (p == data.powers.end()) return 0.0f;
    float most = 0.0f;
    for (const pg::Effect& e : p->second.effects) {
        if (const auto* r = std::get_if<pg::Reveal>(&e)) most = std::max(most, r->duration_s);
        if (const auto* b = std::get_if<pg::Burn>(&e)) most = std::max(most, b->duration_s);
    }
    return most;
}

namespace {

// The common form of a hero's cast and a unit's cast, so that bloom handles both in one path.
// Whether `unit` is set tells the two apart later, for the bolt's start, its brightness and the
// sigil's radius.
struct Cast {
    sim::ids::Owner caster;
    // Borrowed from the event, so a Cast must not outlive the message it was read from.
    const std::string* power = nullptr;
    sim::Vec2 at;
    std::optional<sim::ids::UnitId> target;
    std::optional<sim::ids::UnitId> unit;  // the casting unit of a unit's cast
};

// Events other than the two kinds of cast give nullopt and are passed over by bloom.
std::optional<Cast> cast_of(const sim::event::Event& e) {
    if (const auto* p = std::get_if<sim::event::Event::PowerCast>(&e.value))
        return Cast{sim::ids::Owner::of_seat(p->seat), &p->power, p->at, p->target, std::nullopt};
    if (const auto* u = std::get_if<sim::event::Event::UnitCast>(&e.value))
        return Cast{u->owner, &u->ability, u->at, u->target, u->unit};
    return std::nullopt;
}

}  // namespace

void bloom(engine::Commands commands, engine::MessageReader<net::GameEvent> arrived, engine::Res<config::Game> game,
           engine::Res<net::MatchInfo> info, engine::Res<view::ViewRotation> rotation,
           engine::OptRes<land::Land> land, engine::Res<engine::Time> time, engine::Res<scene::Scene> scene,
           engine::ResMut<Sigils> sigils, engine::ResMut<engine::Assets<render::Mesh>> meshes,
           engine::ResMut<engine::Assets<SigilMaterial>> materials, engine::OptRes<Striker> striker,
           engine::OptRes<bolts::BoltLook> bolt_look, engine::MessageWriter<particles::Flare> flares) {
    // Tested before the reader is touched, so a call without land or world takes no messages.
    if (!land || !game->world) return;
    const auto& data = game->world->data();
    const float now = static_cast<float>(time->elapsed_secs());
    while (const net::GameEvent* e = arrived.next()) {
        const auto cast = cast_of(e->event);
        if (!cast) continue;
        // A power missing from the data gets neither bolt nor sigil.
        const auto found = data.powers.find(*cast->power);
        if (found == data.powers.end()) continue;
        const pg::Power& power = found->second;
        const engine::Vec3 p = rotation->to_world(cast->at);

        if (power.target == pg::PowerTarget::EnemyUnit && cast->target) {
            const float g = land->ground(p.x, p.z);
            const engine::Vec3 to{p.x, g + 0.8f, p.z};
            // By default the bolt falls from 16 above the ground, straight down onto the target
            // point.
            engine::Vec3 from{p.x, g + 16.0f, p.z};
            // A unit's bolt starts 1.4 above the ground at the caster's place in the scene. If the
            // scene no longer holds that unit, the overhead start stays, still with the dimmer
            // brightness chosen below.
            if (cast->unit)
                if (const scene::SceneUnit* u = scene->unit(*cast->unit)) {
                    const engine::Vec3 w = rotation->to_world(u->pos);
                    from = {w.x, land->ground(w.x, w.z) + 1.4f, w.z};
                }
            const float brightness = cast->unit ? 0.55f : 1.0f;
            // A Striker with a function set replaces the bolts module. The flash below is written
            // whichever of them ran, and also when neither is present.
            if (striker && striker->strike) striker->strike(from, to, *cast->target, now, brightness);
            else if (bolt_look) bolts::strike(commands, *bolt_look, *meshes, {from, to, cast->target->value, now}, brightness);
            flares.write(particles::Flare{strike_flash, {to.x, to.y, to.z}});
        }

        const render::Color colour = cast_colour(data, *cast->power, cast->caster, info->seat);
        // This material is shared through the cache by each cast of the same power and colour. The
        // sigil wears its own copy, because fade rewrites the tag in it and would otherwise
        // animate the others too.
        const auto source = sigils->material(data, *cast->power, colour, 0.9f, *materials);
        const SigilMaterial* shared = materials->get(source);
        SigilMaterial own_copy = shared ? *shared : sigil_material({});
        // Starts at fade 0 and grow 0.6, the same state bloom_at gives for t = 0, so nothing shows
        // before fade first runs.
        own_copy.extension.tag = cast_tag;
        const auto own = materials->add(std::move(own_copy));
        const float radius = cast_radius(data, *cast->power, cast->unit.has_value());
        // The mesh holds absolute ground heights around p, so the entity is placed at p with y = 0
        // and the mesh serves this cast alone.
        const auto mesh = meshes->add(drape(*land, p, radius));
        commands.spawn(Bloom{now, linger_of(data, *cast->power)}, render::Mesh3d{mesh},
                       render::MeshMaterial<SigilMaterial>{own}, SigilInstance{own, source},
                       engine::Transform::from_translation({p.x, 0, p.z}), engine::GlobalTransform{},
                       engine::Visibility::inherited, render::NotShadowCaster{}, render::NotShadowReceiver{},
                       engine::DespawnOnExit<states::AppState>{states::AppState::InGame});
    }
}

// Recomputes each sigil's state from its birth time instead of stepping it, so the frame rate does
// not alter the animation.
void fade(engine::Commands commands, engine::Res<engine::Time> time,
          engine::Query<engine::Entity, const Bloom, const SigilInstance, const render::Mesh3d> blooms,
          engine::ResMut<engine::Assets<render::Mesh>> meshes,
          engine::ResMut<engine::Assets<SigilMaterial>> materials) {
    const float now = static_cast<float>(time->elapsed_secs());
    for (auto [entity, b, instance, mesh] : blooms) {
        const auto state = bloom_at(now - b.born, b.linger);
        // The mesh and the material copy were made for this one sigil, so they are removed along
        // with the entity. The cached source material stays for later casts.
        if (!state) {
            meshes->remove(mesh.handle.id());
            materials->remove(instance.material.id());
            commands.entity(entity).despawn();
            continue;
        }
        const std::uint32_t word = tag(1.0f, state->first, state->second, Mode::coloured);
        // Looks through read access first and asks for mutable access only when the word differs;
        // during the hold it is constant and the material is left alone.
        const SigilMaterial* m = materials.read().get(instance.material);
        if (m && m->extension.tag != word) materials->get_mut(instance.material)->extension.tag = word;
    }
}

}  // namespace client::battle::sigils
