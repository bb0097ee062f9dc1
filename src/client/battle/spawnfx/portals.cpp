/*
 * Prepares the rune images, puts the portal entities into the battle and lights them. load, cut
 * and place can be called again and again: each returns until the step before it has left its
 * result in Runes, and does nothing once its own result is there. place gives the local seat's
 * entities a Glyph or Portal component that holds the entity's own material handle, and animate
 * recolours through these handles. Wave carries the phase, the flash and the placed mark from one
 * call to the next, and reset clears it for the next battle.
 */
#include "client/battle/spawnfx/portals.h"

#include <cmath>
#include <filesystem>
#include <numbers>

#include "client/battle/units/looks.h"
#include "client/hud/topbar/housing.h"
#include "client/states/app_state.h"
#include "engine/state.h"
#include "sim/map/island.h"
#include "sim/systems/production/muster.h"

namespace client::battle::spawnfx {

namespace {

constexpr float glyph_radius_m = 2.55f;
// Equal to rest_level, so the local glyphs are placed at the brightness their Glyph component
// records. The other seats' glyphs keep other_factor for good, as animate does not touch them.
constexpr float local_factor = 0.12f;
constexpr float other_factor = 0.45f;

engine::DespawnOnExit<states::AppState> in_game() { return {states::AppState::InGame}; }

// The seat colours are authored as sRGB components.
Scaled colour_of(std::uint8_t seat, std::uint8_t local) {
    return {seat == local ? units::own_colour() : units::seat_colour(seat)};
}

}  // namespace

// Anything missing answers false: no frame, no world, a phase other than battle, or an avatar not
// standing on a pedestal. animate then starts no flash and heads the glyphs for the rest level
// once a running flash ends.
bool next_unit_fits(const scene::Scene& scene, const config::Game& game, std::uint8_t seat) {
    if (!scene.frame || !game.world || !scene.frame->phase.is_battle()) return false;
    const auto* standing = std::get_if<sim::state::AvatarState::Standing>(&scene.frame->own.avatar.value);
    if (!standing) return false;
    const auto* pedestal = std::get_if<sim::map::island::Spot::Pedestal>(&standing->spot.at);
    if (!pedestal) return false;
    const auto& data = game.world->data();
    const std::string* kind = sim::map::island::unit_at(data, pedestal->level, pedestal->index);
    // A pedestal without a known unit counts as one housing.
    const float h = kind ? game.world->housing(*kind) : 1.0f;
    // The small margin absorbs float rounding, so an exact fit passes: 38.5 used plus 1.5 under a
    // cap of 40 is accepted.
    return hud::topbar::housing_used(scene, game, seat) + h <=
           static_cast<float>(data.rules.match.population_cap) + 0.001f;
}

render::StandardMaterial portal_material(engine::Handle<render::Image> texture, render::Color colour) {
    render::StandardMaterial m;
    m.base_color = colour;
    m.base_color_texture = std::move(texture);
    m.unlit = true;
    m.alpha_mode = render::AlphaMode::premultiplied_additive;
    m.double_sided = true;
    m.culling = render::Culling::none;
    return m;
}

void load(engine::OptRes<art::ArtRoot> root, engine::OptResMut<engine::AssetServer> server,
          engine::ResMut<Runes> runes) {
    if (runes->sheet || !root || !server) return;
    std::error_code ec;
    // The error_code overload reports a failed lookup as false instead of throwing. The sheet then
    // stays unset, and the next call looks again.
    if (!std::filesystem::is_regular_file(root->path / sheet_file, ec)) return;
    runes->sheet = server->load<render::Image>(sheet_file);
}

void cut(engine::ResMut<Runes> runes, engine::ResMut<engine::Assets<render::Image>> images) {
    if (!runes.read().glyphs.empty() || !runes.read().sheet) return;
    const render::Image* sheet = images.read().get(*runes.read().sheet);
    if (!sheet) return;
    // The sheet pointer refers into the same store that add extends below, so all the cutting is
    // done before the first add.
    std::vector<render::Image> cells = cut_glyphs(*sheet);
    if (cells.empty()) return;
    for (auto& g : cells) runes->glyphs.push_back(images->add(std::move(g)));
}

void place(engine::Commands commands, engine::ResMut<Wave> wave, engine::Res<Runes> runes,
           engine::Res<config::Game> game, engine::Res<net::MatchInfo> info, engine::Res<view::ViewRotation> rotation,
           engine::ResMut<engine::Assets<render::Mesh>> meshes, engine::ResMut<engine::Assets<render::Image>> images,
           engine::ResMut<engine::Assets<render::StandardMaterial>> materials) {
    if (wave.read().placed || runes->glyphs.empty() || !game->world) return;
    // The two meshes and the ring image are shared by all portals, while each entity gets its own
    // material so that it can be coloured alone.
    const auto glyph_quad = meshes->add(render::Mesh::plane(1.1f));
    const auto ring_quad = meshes->add(render::Mesh::plane(2.0f));
    const auto ring = images->add(ring_texture());
    const std::size_t bases = game->world->map().bases.size();
    const std::uint8_t local = info->seat;
    // The bound of 256 keeps the cast to an 8-bit seat exact; base 256 would wrap round to seat 0.
    for (std::size_t b = 0; b < bases && b < 256; ++b) {
        const auto seat = static_cast<std::uint8_t>(b);
        const Scaled colour = colour_of(seat, local);
        const float factor = seat == local ? local_factor : other_factor;
        for (const auto& area : sim::systems::production::muster::spawn_area(*game->world, seat)) {
            if (area.empty()) continue;
            float sx = 0, sy = 0;
            // The portal's centre is the mean of the area's points. Empty areas were skipped
            // above, so the division is never by zero.
            for (const auto& p : area) sx += p.x, sy += p.y;
            sim::Vec2 c;
            c.x = sx / static_cast<float>(area.size());
            c.y = sy / static_cast<float>(area.size());
            for (std::size_t i = 0; i < 6; ++i) {
                // Steps of 60 degrees starting from +y: glyph 0 sits at (0, 2.55) from the centre
                // and glyph 1 at about (2.21, 1.28).
                const float a = static_cast<float>(i) * std::numbers::pi_v<float> / 3.0f;
                sim::Vec2 at;
                at.x = c.x + glyph_radius_m * std::sin(a);
                at.y = c.y + glyph_radius_m * std::cos(a);
                // The index wraps because the cut can yield fewer than six glyphs; with four,
                // places 4 and 5 repeat glyphs 0 and 1.
                const auto material = materials->add(
                    portal_material(runes->glyphs[i % runes->glyphs.size()], colour.with_luminance_scaled(factor)));
                auto e = commands.spawn(render::Mesh3d{glyph_quad}, render::MeshMaterial<render::StandardMaterial>{material},
                                        engine::Transform::from_translation(rotation->to_world_at(at, 0.09f)),
                                        engine::GlobalTransform{}, engine::Visibility::inherited,
                                        render::NotShadowCaster{}, render::NotShadowReceiver{}, in_game());
                // Only entities with a Glyph are found by animate's query. The index i also sets
                // the place in the lighting order.
                if (seat == local) e.insert(Glyph{material, i, rest_level});
            }
            if (seat != local) continue;
            struct RingSpec {
                float delay, strength, lift;
            };
            // The second ring starts 0.22 of the flash later, about 0.15 s, at 0.55 of the
            // strength. Its extra lift keeps the two quads from lying in the same plane.
            for (const RingSpec spec : {RingSpec{0.0f, 1.0f, 0.0f}, RingSpec{0.22f, 0.55f, 0.005f}}) {
                // Black adds no light under additive blending, so a ring is unseen until animate
                // colours it, which agrees with the alpha of 0 stored in its Portal.
                const auto material = materials->add(portal_material(ring, render::Color::black()));
                engine::Vec3 at = rotation->to_world_at(c, 0.0f);
                at.y += 0.1f + spec.lift;
                engine::Transform t = engine::Transform::from_translation(at);
                t.scale = {0.4f, 0.4f, 0.4f};
                commands.spawn(render::Mesh3d{ring_quad}, render::MeshMaterial<render::StandardMaterial>{material}, t,
                               engine::GlobalTransform{}, engine::Visibility::inherited, render::NotShadowCaster{},
                               render::NotShadowReceiver{}, Portal{material, spec.delay, spec.strength, 0.0f},
                               in_game());
            }
        }
    }
    wave->placed = true;
}

void animate(engine::Res<engine::Time> time, engine::Res<scene::Scene> scene, engine::Res<config::Game> game,
             engine::Res<net::MatchInfo> info, engine::ResMut<Wave> wave, engine::Query<Glyph> glyphs,
             engine::Query<Portal, engine::Transform> rings,
             engine::ResMut<engine::Assets<render::StandardMaterial>> materials) {
    if (!scene->frame || !game->world) return;
    const float dt = static_cast<float>(time->delta_secs());
    const bool fits = next_unit_fits(*scene, *game, info->seat);
    const std::uint64_t w =
        wave_ticks(game->world->tick_rate(), game->world->data().rules.spawning.wave_interval_s);
    // The time is floored to a whole tick, so the phase moves in tick steps and not with every
    // frame.
    const float p = wave_phase(std::floor(scene->time), w);
    Wave next = wave.read();
    // A fall of more than half a cycle means that the phase wrapped, so a wave has passed: 0.98 to
    // 0.01 flashes, while a slip from 0.40 to 0.39 does not. The comparison needs the old phase,
    // so it comes before the update below.
    if (fits && next.phase > p + 0.5f) next.flash = flash_s;
    next.phase = p;
    next.flash = std::max(next.flash - dt, 0.0f);
    wave.set_if_changed(next);
    const float o = next.flash / flash_s;
    const Scaled own{units::own_colour()};

    for (auto [glyph] : glyphs) {
        const Glyph& g = glyph.read();
        // The flash share, the fit and the phase choose the target, and the step limits how fast
        // the glyph gets there.
        const float level = glyph_step(g.level, glyph_target(o, fits, p, g.index), dt);
        if (level != g.level) glyph->level = level;
        const render::Color colour = own.with_luminance_scaled(level);
        const render::StandardMaterial* m = materials.read().get(g.material);
        if (m && m->base_color != colour) materials->get_mut(g.material)->base_color = colour;
    }
    // Turns the remaining share into elapsed flash time. Without a flash t is 1, where pulse gives
    // opacity 0.
    const float t = o > 0 ? 1.0f - o : 1.0f;
    for (auto [portal, transform] : rings) {
        const auto [scale, opacity] = pulse(t, portal.read().delay);
        engine::Transform tf = transform.read();
        tf.scale = {scale, scale, scale};
        transform.set_if_changed(tf);
        const float a = quantised(opacity * portal.read().strength);
        // Opacities are multiples of 0.04, so half a step tells a real change from float noise and
        // spares the material a needless write.
        if (std::fabs(a - portal.read().alpha) < 0.02f) continue;
        portal->alpha = a;
        if (auto* m = materials->get_mut(portal.read().material)) m->base_color = own.with_luminance_scaled(2.2f * a);
    }
}

// Clearing placed lets place run again. The phase returns to 0 as well, so the last battle's phase
// cannot pass for a wrap. Runes is untouched, and its images are reused.
void reset(engine::ResMut<Wave> wave) { *wave = Wave{}; }

}  // namespace client::battle::spawnfx
