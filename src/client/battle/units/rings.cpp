/*
 * Keeps a ring entity under each selected unit body and draws its texture, quad and colour in
 * code. Three systems share the work through the TeamRing child: team_rings adds the absent ones,
 * rings removes those the selection no longer shows, and drop_rings clears them from new corpses.
 * The first two decide by the same ring_shown test, so they cannot disagree about a unit. Meshes,
 * textures and materials are made when the first ring needs them and then reused from the system's
 * local state.
 */
#include "client/battle/units/rings.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "client/battle/units/looks.h"
#include "render/components.h"

namespace client::battle::units {

namespace {

float clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

std::uint8_t byte_of(float v) { return static_cast<std::uint8_t>(std::clamp(std::round(v * 255.0f), 0.0f, 255.0f)); }

}  // namespace

// The line is solid within 0.045 of radius 0.82 and gone at 0.085, while the glow reaches 0.16. At
// r = 0.9, d is 0.08, so the line gives 0.125, the glow 0.4 × 0.25 = 0.1, and the larger wins. The
// edge factor is zero from r = 1, which keeps the quad's corners clear.
float ring_alpha(float r) {
    const float d = std::fabs(r - 0.82f);
    const float line = 1.0f - clamp01((d - 0.045f) / 0.04f);
    const float g = clamp01(1.0f - d / 0.16f);
    const float glow = 0.4f * g * g;
    const float edge = 1.0f - clamp01((r - 0.97f) / 0.03f);
    return edge * std::max(line, glow);
}

std::vector<std::uint8_t> ring_pixels() {
    const std::uint32_t n = ring_texture_size;
    const float half = static_cast<float>(n) / 2.0f;
    std::vector<std::uint8_t> out;
    out.reserve(n * n * 4);
    for (std::uint32_t y = 0; y < n; ++y) {
        for (std::uint32_t x = 0; x < n; ++x) {
            // Sampling at texel centres keeps the ring symmetric: columns 0 and 63 land on -0.984
            // and +0.984.
            const float u = (static_cast<float>(x) + 0.5f - half) / half;
            const float v = (static_cast<float>(y) + 0.5f - half) / half;
            out.insert(out.end(), {255, 255, 255, byte_of(ring_alpha(std::sqrt(u * u + v * v)))});
        }
    }
    return out;
}

render::Image ring_image() {
    render::Image img;
    img.width = img.height = ring_texture_size;
    img.encoding = render::Encoding::srgb;
    img.levels = {ring_pixels()};
    return img;
}

render::Mesh ring_quad() {
    render::Mesh m;
    m.positions = {{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}};
    m.normals = {{0, 0, 1}, {0, 0, 1}, {0, 0, 1}, {0, 0, 1}};
    m.uvs = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
    // Both triangles wind counter-clockwise seen from +z, in agreement with the normals.
    m.indices = {0, 1, 2, 0, 2, 3};
    return m;
}

float ring_scale(const config::Game& game, std::uint16_t kind) {
    const auto name = game.kinds.name(kind);
    // The fallback equals what a radius of 0.5 gives: 0.475 + 0.08.
    if (!name || !game.world) return 0.555f;
    return game.world->unit_radius(std::string(*name)) * 0.95f + 0.08f;
}

render::Color ring_colour(const sim::ids::Owner& owner, std::uint8_t local_seat) {
    render::Color c = team_colour(owner, local_seat);
    c.a = ring_colour_alpha;
    return c;
}

// Rounds where colour_key truncates, and includes alpha. Neutral grey at ring alpha packs to
// 0x999999CC.
std::uint32_t packed(const render::Color& srgb) {
    return static_cast<std::uint32_t>(byte_of(srgb.r)) << 24 | static_cast<std::uint32_t>(byte_of(srgb.g)) << 16 |
           static_cast<std::uint32_t>(byte_of(srgb.b)) << 8 | byte_of(srgb.a);
}

// No unit means no ring, which is how `rings` gets rid of a ring whose parent has no UnitBody.
bool ring_shown(const Selection& selection, std::optional<sim::ids::UnitId> unit) {
    return unit && selection.picks(*unit);
}

void team_rings(engine::Commands commands, engine::Res<scene::Scene> scene, engine::Res<config::Game> game,
                engine::Res<net::MatchInfo> info, engine::Res<Selection> selection,
                engine::Query<engine::Entity, const UnitBody, engine::Opt<const art::Outfit>> bodies,
                engine::Query<const engine::Parent, engine::With<TeamRing>> rings,
                engine::ResMut<engine::Assets<render::Mesh>> meshes,
                engine::ResMut<engine::Assets<render::StandardMaterial>> materials,
                engine::ResMut<engine::Assets<render::Image>> images, engine::Local<TeamRings> state) {
    // The local state outlives the run, so last run's entities must be cleared; the vector keeps
    // its capacity.
    std::vector<engine::Entity>& ringed = state->ringed;
    ringed.clear();
    for (auto [parent] : rings) ringed.push_back(parent.entity);
    // The binary search below needs this order.
    std::sort(ringed.begin(), ringed.end());
    for (auto [entity, body, outfit] : bodies) {
        if (!ring_shown(*selection, body.unit) || std::binary_search(ringed.begin(), ringed.end(), entity)) continue;
        const scene::SceneUnit* u = scene->unit(body.unit);
        // A body whose unit has left the scene is passed over, and tried again on the next run.
        if (!u) continue;
        const float o = ring_scale(*game, u->view.kind);
        const render::Color colour = ring_colour(u->view.owner, info->seat);
        const std::uint32_t key = packed(colour);
        if (!state->quad) state->quad = meshes->add(ring_quad());
        if (!state->texture) state->texture = images->add(ring_image());
        auto found = state->materials.find(key);
        if (found == state->materials.end()) {
            render::StandardMaterial m;
            m.base_color = render::Color::srgb(colour.r, colour.g, colour.b, colour.a);
            m.base_color_texture = *state->texture;
            m.alpha_mode = render::AlphaMode::blend;
            m.unlit = true;
            found = state->materials.emplace(key, materials->add(m)).first;
        }
        // A model body stands on its feet; a primitive body's origin is its
        // centre and it is scaled, so its ring is moved down to the ground
        // and unscaled, or it would lie hidden inside the body.
        float y = 0.05f, s = o;
        if (!outfit) {
            const Build build = build_of(*game, u->view.kind);
            if (build.size > 0.0f) {
                // The parent's scale multiplies this offset. For size 2.4 and factor 1.5, y is
                // (0.05 - 3.6) / 2.4, which scales back to -3.55 and leaves the ring 0.05 above
                // the ground under a centre at 3.6.
                y = (0.05f - build.height_factor * build.size) / build.size;
                s = o / build.size;
            }
        }
        // A quarter turn back about x takes the quad's +z face to +y, so it lies flat and faces
        // up.
        const engine::Transform tf{{0, y, 0},
                                   engine::Quat::from_axis_angle({1, 0, 0}, -std::numbers::pi_v<float> / 2),
                                   {s, s, s}};
        // A see-through quad still casts a whole square of shadow.
        commands.spawn(TeamRing{}, render::Mesh3d{*state->quad},
                       render::MeshMaterial<render::StandardMaterial>{found->second}, tf, render::NotShadowCaster{},
                       engine::Visibility::inherited)
            .set_parent(entity);
    }
}

void rings(engine::Commands commands, engine::Res<Selection> selection,
           engine::Query<engine::Entity, const engine::Parent, engine::With<TeamRing>> all,
           engine::Query<const UnitBody> bodies) {
    for (auto [ring, parent] : all) {
        std::optional<sim::ids::UnitId> unit;
        if (auto body = bodies.get(parent.entity)) unit = std::get<0>(*body).unit;
        if (!ring_shown(*selection, unit)) commands.entity(ring).despawn();
    }
}

// Looks only at bodies that have just gained Corpse and ignores the selection, so a picked unit
// loses its ring on dying. Rings are direct children of the body, so one level of children is
// enough.
void drop_rings(engine::Commands commands,
                engine::Query<const engine::Children, engine::Added<models::Corpse>> corpses,
                engine::Query<engine::Entity, engine::With<TeamRing>> rings) {
    for (auto [children] : corpses)
        for (engine::Entity child : children.entities)
            if (rings.contains(child)) commands.entity(child).despawn();
}

}  // namespace client::battle::units
