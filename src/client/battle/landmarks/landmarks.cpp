/*
 * Sets props and point lights on the map once, then moves them by the clock. `spawn` works out
 * positions in match coordinates, and `Placer` turns them into view coordinates and issues the
 * spawn commands. What has to move carries a `Hover` or `Flicker` with its resting value, and
 * `animate` computes each frame's state from that value and the elapsed time. So no frame builds
 * on the one before, and uneven frame times cause no drift.
 */
#include "client/battle/landmarks/landmarks.h"

#include <cmath>
#include <numbers>
#include <optional>

#include "client/battle/fade/marks.h"
#include "client/battle/recolour/marks.h"
#include "client/states/app_state.h"
#include "client/view/seats.h"
#include "engine/state.h"
#include "render/gltf/gltf.h"
#include "sim/map/geometry.h"

namespace client::battle::landmarks {

namespace {

using engine::Quat;
using engine::Transform;
using engine::Vec3;
using sim::Vec2;
namespace geometry = sim::map::geometry;

// Attached by both `put` and `light`, so props and their separate light entities are tied to the
// same state and leave together.
engine::DespawnOnExit<states::AppState> on_exit() { return {states::AppState::InGame}; }

// A quaternion holds half the angle: a yaw of 90 degrees gives y and w of about 0.7071 each.
Quat yaw_of(float yaw) { return {0, std::sin(yaw / 2), 0, std::cos(yaw / 2)}; }

// The yaw that turns a model's local +Z from `from` toward `to` (view).
float facing(Vec3 from, Vec3 to) { return std::atan2(to.x - from.x, to.z - from.z); }

// Holds references only, so it must not outlive the arguments of `spawn`, where it lives as a
// local.
class Placer {
public:
    Placer(engine::Commands& commands, const art::Art& art, const art::GltfStore& gltfs,
           const view::ViewRotation& rotation)
        : commands_(commands), art_(art), gltfs_(gltfs), rotation_(rotation) {}

    // Empty when the art library has no such prop to give; the caller then leaves out that prop,
    // along with the lights that go with it.
    std::optional<::render::gltf::SceneRef> scene(const char* name) const {
        const auto prop = art_.prop(name, gltfs_);
        if (!prop) return std::nullopt;
        return prop->first;
    }
    Vec3 view(Vec2 p, float height = 0) const { return rotation_.to_world_at(p, height); }

    // Returns the new entity's commands so that the caller can add its own components, such as
    // `Fades` or `Hover`.
    engine::EntityCommands put(const ::render::gltf::SceneRef& scene, Vec3 at, float yaw, float scale) {
        Transform t = Transform::from_translation(at);
        t.rotation = yaw_of(yaw);
        t.scale = {scale, scale, scale};
        return commands_.spawn(::render::gltf::SceneRoot{scene}, t, ::render::Visibility::inherited, on_exit());
    }
    void light(Vec3 at, float r, float g, float b, float lumens, float range, float phase) {
        ::render::PointLight light;
        light.color = ::render::Color::srgb(r, g, b);
        light.intensity = lumens;
        light.range = range;
        light.shadows = false;
        // The light's strength is stored a second time as the flicker's base, because `animate`
        // overwrites `intensity` and the resting value would otherwise be lost.
        commands_.spawn(light, Transform::from_translation(at), Flicker{lumens, phase}, on_exit());
    }

private:
    engine::Commands& commands_;
    const art::Art& art_;
    const art::GltfStore& gltfs_;
    const view::ViewRotation& rotation_;
};

}  // namespace

// Built on the first call and kept for the rest of the program, so the reference stays valid. A
// prop that `spawn` places under a new name belongs in this list too.
const std::vector<std::string>& prop_names() {
    static const std::vector<std::string> names{"shop_armory", "shop_workshop", "banner",        "lamp_post",
                                                "campfire",    "shrine_crystal"};
    return names;
}

// Swings 0.35 m up and down, one full swing in about 7 seconds (2 pi / 0.9).
Vec3 hover_at(const Hover& hover, float t) { return hover.base + Vec3{0, 0.35f * std::sin(0.9f * t), 0}; }

// A quarter of a turn per second, so a full turn takes 4 seconds.
Quat hover_turn(float t) { return Quat::from_axis_angle({0, 1, 0}, 0.25f * 2.0f * std::numbers::pi_v<float> * t); }

float flicker_at(const Flicker& f, float t) {
    // The two sines add up to at most 0.8 either way, so the factor stays between 0.77 and 0.93: a
    // lamp of 60000 lumens moves between 46200 and 55800. The phase is doubled in the second sine,
    // so lights with different phases differ in pattern and not just in timing.
    return f.base * (0.85f + 0.1f * (0.5f * std::sin(7.3f * t + f.phase) + 0.3f * std::sin(13.1f * t + 2.0f * f.phase)));
}

void spawn(engine::Commands& commands, const art::Art& art, const art::GltfStore& gltfs, const config::Game& game,
           const view::ViewRotation& rotation, std::uint8_t local_seat) {
    // Without a world there is no map to place anything on, and nothing is spawned.
    if (!game.world) return;
    const auto& map = game.world->map();
    const auto& layout = game.world->data().map.layout;
    const Vec2 middle = map.centre;
    Placer placer(commands, art, gltfs, rotation);
    const Vec3 m = placer.view(middle);

    // 1. The two shops of every base, facing the middle of its gate and wonder.
    const char* shops[2] = {"shop_armory", "shop_workshop"};
    for (const auto& base : map.bases) {
        const Vec3 towards = placer.view((base.gate + base.wonder) * 0.5f);
        // The second bound keeps i inside the two names above, however many shops a base has.
        for (std::size_t i = 0; i < base.shops.size() && i < 2; ++i) {
            const auto scene = placer.scene(shops[i]);
            if (!scene) continue;
            const Vec3 at = placer.view(base.shops[i].centre);
            placer.put(*scene, at, facing(at, towards), 1.0f).insert(fade::Fades{});
        }
    }
    // 2. Banners at the wonder and the gate, in the seat's colour.
    if (const auto banner = placer.scene("banner")) {
        for (const auto& base : map.bases) {
            const auto c = view::seat_colour(base.seat, local_seat);
            const ::render::Color colour = ::render::Color::srgb(c.r, c.g, c.b);
            const Vec2 d = geometry::unit_or_zero(base.wonder - base.gate);
            // d turned by a quarter: (1, 0) becomes (0, 1), which puts the first two banners 4.2 m
            // to either side of the wonder, square to the line from the gate.
            const Vec2 across{-d.y, d.x};
            const Vec2 along = geometry::unit_or_zero(base.wall[1] - base.wall[0]);
            // The gate's pair stands 5.6 m to either side along the wall, moved 2.4 m from the
            // gate toward the wonder.
            const Vec2 spots[4] = {base.wonder + 4.2f * across, base.wonder - 4.2f * across,
                                   base.gate + 5.6f * along + 2.4f * d, base.gate - 5.6f * along + 2.4f * d};
            for (const Vec2 s : spots) {
                const Vec3 at = placer.view(s);
                placer.put(*banner, at, facing(at, m), 1.0f).insert(recolour::Dyed{colour}).insert(recolour::Cloth{});
            }
        }
    }
    // 3. Lamp posts by the gate and round the wonder, each with its light.
    if (const auto lamp = placer.scene("lamp_post")) {
        for (const auto& base : map.bases) {
            const Vec2 along = geometry::unit_or_zero(base.wall[1] - base.wall[0]);
            const Vec2 e = geometry::unit_or_zero(base.wonder - base.gate);
            const Vec2 w = base.wonder;
            // 7.5 m from the wonder at 45, 135, 225 and 315 degrees, the
            // same on every base (not turned with it).
            const Vec2 spots[6] = {base.gate - 8.5f * along + 4.0f * e,
                                   base.gate + 8.5f * along + 4.0f * e,
                                   w + Vec2{5.3033009f, 5.3033009f},
                                   w + Vec2{-5.3033009f, 5.3033009f},
                                   w + Vec2{-5.3032999f, -5.3033018f},
                                   w + Vec2{5.3032999f, -5.3033018f}};
            const Vec3 wonder = placer.view(w);
            for (std::size_t j = 0; j < 6; ++j) {
                const Vec3 at = placer.view(spots[j]);
                placer.put(*lamp, at, facing(at, wonder), 1.0f);
                // The light is its own entity at the post's x and z, at a fixed height. The phase
                // depends on j alone, so the six lamps of a base differ while lamp j flickers
                // alike on every base.
                placer.light({at.x, lamp_height_m, at.z}, 1.0f, 0.78f, 0.45f, lamp_lumens, lamp_range_m,
                             1.7f * static_cast<float>(j));
            }
        }
    }
    // 4. A campfire in every den's clearing, quarter by quarter.
    if (const auto fire = placer.scene("campfire")) {
        for (unsigned q = 0; q < 4; ++q) {
            // Numbers the fires across the quarters for their phases: the first den of quarter 1
            // has k 7 and phase 16.1. With more than seven dens in the layout, numbers would
            // repeat between quarters.
            std::uint32_t k = 7 * q;
            for (const auto& den : layout.dens) {
                // The layout lists the dens of one quarter; turning them about the map centre
                // gives the other three.
                const Vec2 p = geometry::rotate_quarters({den.clearing.centre[0], den.clearing.centre[1]}, middle, q);
                const Vec3 at = placer.view(p);
                placer.put(*fire, at, 0.0f, 1.0f);
                placer.light({at.x, fire_height_m, at.z}, 1.0f, 0.55f, 0.25f, fire_lumens, fire_range_m,
                             2.3f * static_cast<float>(k));
                ++k;
            }
        }
    }
    // 5. The crystal over the map centre.
    if (const auto crystal = placer.scene("shrine_crystal")) {
        const Vec3 at{m.x, crystal_height_m, m.z};
        // The hover's base must equal the spawn point, since `animate` replaces the translation
        // from it. The yaw is replaced as well, but the scale is left as set here.
        placer.put(*crystal, at, 0.0f, crystal_scale).insert(Hover{at});
    }
}

void animate(engine::Res<engine::Time> time, engine::Query<const Hover, engine::Transform> hovering,
             engine::Query<const Flicker, ::render::PointLight> lights) {
    const float t = static_cast<float>(time->elapsed_secs());
    for (auto [hover, transform] : hovering) {
        transform->translation = hover_at(hover, t);
        transform->rotation = hover_turn(t);
    }
    // Overwrites the intensity every frame, so a lasting change of brightness has to go into
    // `Flicker::base`.
    for (auto [flicker, light] : lights) light->intensity = flicker_at(flicker, t);
}

}  // namespace client::battle::landmarks
