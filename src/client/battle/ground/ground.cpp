#include <materials/ground.h>

#include "client/battle/ground/ground.h"

#include <cmath>

#include "core/num.h"
#include "sim/map/geometry.h"

namespace client::battle::ground {

std::optional<::render::Image> splat_image(const config::Game& game, const view::ViewRotation& rotation) {
    if (!game.world) return std::nullopt;
    const auto& map = game.world->map();
    const float map_m = map.size_m;
    // Two texels a metre: a map of 220 m gives 440 a side. A map so small that this rounds to 0
    // gets no image.
    const std::uint32_t side = core::num::sat_cast<std::uint32_t>(core::num::round_half_away(map_m * 2.0f));
    if (side == 0) return std::nullopt;
    const Shapes shapes = shapes_of(map, game.world->data().map);
    std::vector<float> base = mask(map.grid);
    smooth(base, map.grid.side());

    ::render::Image img;
    img.width = img.height = side;
    img.encoding = ::render::Encoding::linear;
    img.sampler.mag = img.sampler.min = ::render::Filter::linear;
    img.sampler.mipmaps = false;
    img.sampler.wrap_u = img.sampler.wrap_v = img.sampler.wrap_w = ::render::Wrap::clamp;
    std::vector<std::uint8_t> px(static_cast<std::size_t>(side) * side * 4);
    // The quarter turns that undo the view's rotation, modulo 4: one turn gives 3, none gives 0.
    // Texels are laid out in view space while the shapes are in map space, so each point is turned
    // back before it is looked up.
    const unsigned back = (4u - (rotation.turns & 3u)) & 3u;
    const float half = map_m / 2.0f;
    const std::uint32_t cells = map.grid.side();
    const float cell_m = map.grid.cell_m();
    std::size_t k = 0;
    for (std::uint32_t r = 0; r < side; ++r) {
        // The half texel moves the sample to the texel's centre; on a 220 m map row 0 lies at 0.25
        // - 110 = -109.75.
        const float z = (static_cast<float>(r) + 0.5f) / 2.0f - half;
        for (std::uint32_t c = 0; c < side; ++c) {
            const float x = (static_cast<float>(c) + 0.5f) / 2.0f - half;
            // The view's z runs against the map's y, hence the minus.
            const sim::Vec2 p =
                sim::map::geometry::rotate_quarters({map.centre.x + x, map.centre.y - z}, map.centre, back);
            // `sample` returns 0 for an empty grid, which would mean no forest floor; here such a
            // map counts as floor throughout.
            const float under = cells ? sample(base, cells, cell_m, p.x, p.y) : 1.0f;
            const auto t = texel(layers_at(p, shapes, under));
            for (std::size_t i = 0; i < 4; ++i) px[k++] = t[i];
        }
    }
    img.levels.push_back(std::move(px));
    return img;
}

std::optional<GroundMaterial> material(const config::Game& game, const look::Look& look, const ImageHandle& splat) {
    if (!look.grass || !look.stone) return std::nullopt;
    GroundMaterial m;
    m.base.perceptual_roughness = 0.95f;
    m.base.reflectance = 0.2f;
    GroundLayers& layers = m.extension;
    layers.settings.map_m = game.world ? game.world->map().size_m : 220.0f;
    layers.splat = splat;
    layers.grass = *look.grass;
    layers.stone = *look.stone;
    if (look.dirt) {
        layers.dirt = *look.dirt;
    } else {
        // Texture and tint are replaced together, because the default dirt tint is meant for a
        // real dirt texture.
        layers.dirt = *look.stone;
        layers.settings.dirt_tint = dirt_from_stone;
    }
    if (look.floor) {
        layers.floor = *look.floor;
    } else {
        layers.floor = *look.grass;
        layers.settings.floor_tint = floor_from_grass;
    }
    return m;
}

::render::MaterialSource GroundLayers::source(const ::render::StandardMaterial&) const { return {embedded::ground()}; }

// A field added to `GroundSettings` has no effect on the picture until it is also passed on here.
void GroundLayers::write(::render::MaterialWriter& w) const {
    w.set("groundDetail", settings.detail_m);
    w.set("groundMacro", settings.macro_m);
    w.set("groundBlendDepth", settings.blend_depth);
    w.set("groundVariation", settings.variation);
    w.set("groundMap", settings.map_m);
    w.set_vec4("groundGrassTint", settings.grass_tint);
    w.set_vec4("groundDirtTint", settings.dirt_tint);
    w.set_vec4("groundStoneTint", settings.stone_tint);
    w.set_vec4("groundFloorTint", settings.floor_tint);
    // Until the weight image is there the ground is all grass.
    w.texture("groundSplat", splat, ::render::DefaultTexture::clear);
    w.texture("groundGrass", grass, ::render::DefaultTexture::white);
    w.texture("groundDirt", dirt, ::render::DefaultTexture::white);
    w.texture("groundStone", stone, ::render::DefaultTexture::white);
    w.texture("groundFloor", floor, ::render::DefaultTexture::white);
}

void GroundPlugin::build(engine::App& app) { app.add_plugin(::render::MaterialPlugin<GroundMaterial>{}); }

}  // namespace client::battle::ground
