/*
 * Makes the mesh and material of a shot from its kind and look tier, and hands them out through a
 * cache. look_for is the way in: a hit in the arsenal returns the stored handles, while a miss
 * makes both assets, stores the pair and returns it, so repeated shots of one look share their
 * handles. The tier changes only the mesh colour of arrows, bolts and axes; glowing kinds take
 * their colours from a fixed table.
 */
#include "client/battle/missiles/missiles.h"
#include "client/battle/shapes/projectiles.h"

namespace client::battle::missiles {

namespace {

namespace rr = ::render;

// The paint of solid shots by look tier: plain iron to over-bright gold.
rr::Color tier_colour(std::uint8_t tier) {
    // Tier 1 and any value outside 2 to 6 take the default paint.
    switch (tier) {
        case 2: return rr::Color::srgb(0.85f, 0.55f, 0.28f);
        case 3: return rr::Color::srgb(0.60f, 0.62f, 0.67f);
        case 4: return rr::Color::srgb(0.86f, 0.90f, 0.97f);
        case 5: return rr::Color::linear(0.7f, 1.8f, 2.4f);
        case 6: return rr::Color::linear(2.2f, 1.7f, 0.7f);
        default: return rr::Color::srgb(0.42f, 0.38f, 0.33f);
    }
}

struct Glow {
    rr::Color colour, emissive;
};

Glow glow_of(ShotKind kind) {
    switch (kind) {
        case ShotKind::Lightning: return {rr::Color::srgb(0.75f, 0.9f, 1.0f, 0.9f), rr::Color::linear(4, 6, 9)};
        case ShotKind::Orb: return {rr::Color::srgb(0.5f, 1.0f, 1.0f, 0.9f), rr::Color::linear(1.5f, 5, 5.5f)};
        default: return {rr::Color::srgb(1.0f, 0.9f, 1.0f, 1.0f), rr::Color::linear(9, 6, 12)};
    }
}

}  // namespace

rr::Mesh mesh_of(ShotKind kind, std::uint8_t tier) {
    switch (kind) {
        case ShotKind::Arrow: return shapes::arrow(tier_colour(tier));
        case ShotKind::Bolt: return shapes::bolt(tier_colour(tier));
        case ShotKind::Stone: return shapes::stone();
        case ShotKind::Axe: return shapes::axe(tier_colour(tier));
        case ShotKind::Lightning: return rr::Mesh::cylinder(0.06f, 0.5f, 6, 1);
        case ShotKind::Orb: return rr::Mesh::uv_sphere(0.28f, 32, 18);
        case ShotKind::Magic: return rr::Mesh::uv_sphere(0.12f, 12, 8);
    }
    return rr::Mesh::uv_sphere(0.12f, 12, 8);
}

engine::Handle<rr::StandardMaterial> solid(engine::Assets<rr::StandardMaterial>& materials) {
    rr::StandardMaterial m;
    // One white material serves any tier, because the tier's paint already went into the mesh.
    m.base_color = rr::Color::white();
    m.perceptual_roughness = 0.8f;
    return materials.add(m);
}

engine::Handle<rr::StandardMaterial> glowing(engine::Assets<rr::StandardMaterial>& materials, const rr::Color& colour,
                                              const rr::Color& emissive) {
    rr::StandardMaterial m;
    // Premultiplied over: the colour carries its alpha, the glow adds.
    m.base_color = {colour.r * colour.a, colour.g * colour.a, colour.b * colour.a, colour.a};
    m.emissive = emissive;
    // This blend adds the colour as it is and dims what lies behind by 1 - alpha, hence the
    // multiplication above; at alpha 0.9 a tenth of the background shows through.
    m.alpha_mode = rr::AlphaMode::premultiplied;
    m.unlit = true;
    m.perceptual_roughness = 0.5f;
    return materials.add(m);
}

Look look_for(Arsenal& arsenal, ShotKind kind, std::uint8_t tier, engine::Assets<rr::Mesh>& meshes,
              engine::Assets<rr::StandardMaterial>& materials) {
    // The tier is in the key even for kinds that ignore it, so stones of tiers 1 and 4 get
    // separate entries.
    const auto key = std::pair{kind, tier};
    if (const auto it = arsenal.looks.find(key); it != arsenal.looks.end()) return it->second;
    const bool glows = kind == ShotKind::Lightning || kind == ShotKind::Orb || kind == ShotKind::Magic;
    const Glow g = glow_of(kind);
    Look look{meshes.add(mesh_of(kind, tier)), glows ? glowing(materials, g.colour, g.emissive) : solid(materials)};
    arsenal.looks.emplace(key, look);
    return look;
}

}  // namespace client::battle::missiles
