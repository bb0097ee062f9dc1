// (This header names nothing of client::render, so that battle code, which
// says render:: for the renderer, can include it; the sky attachment that
// reads the render look is in sky.h.)
//
// The loose images that dress the battlefield and the floating island: two
// skies and four ground textures from the art folder, each optional. A sky
// that is a vertical strip of six squares becomes a cube; the battle
// cameras get the battle sky as their sky box, or the island sky while the
// island is shown. The loading screen asks `ready`; the battle set-up asks
// for the plain ground material and reads the stone texture.
#pragma once

#include <optional>
#include <string>

#include "client/art/root.h"
#include "client/config/game.h"
#include "engine/engine.h"
#include "render/components.h"
#include "render/image.h"
#include "render/material.h"

namespace client::look {

using ImageHandle = engine::Handle<::render::Image>;

// The files, relative to the art root.
inline constexpr const char* sky_file = "sky/sky.png";
inline constexpr const char* olympus_file = "sky/olympus.png";
inline constexpr const char* grass_file = "textures/grass.png";
inline constexpr const char* stone_file = "textures/stone.png";
inline constexpr const char* dirt_file = "textures/dirt.png";
inline constexpr const char* floor_file = "textures/floor.png";

// The skies' brightness in the look's units, and the one factor that
// turns those (and the look's environment-light intensities) into the
// renderer's: at the battle camera's exposure (EV100 11.4, a factor of
// 1 / (1.2 * 2^11.4)) it shows the battle sky's texels as they are.
inline constexpr float sky_brightness = 900.0f;
inline constexpr float olympus_brightness = 1600.0f;
inline constexpr float renderer_units = 3.60f;

struct Look {
    // Absent when the file did not exist at start-up (or, for a sky, when
    // it failed to load).
    std::optional<ImageHandle> sky, olympus, grass, stone, dirt, floor;
    // Whether each sky has been prepared (made a cube where it is a strip).
    bool sky_ready = false;
    bool olympus_ready = false;

    // Every present sky prepared and every present ground texture loaded or
    // failed, with what it depends on.
    bool ready(const engine::AssetServer& server) const;
    friend bool operator==(const Look&, const Look&) = default;
};

// Adds startup (Startup) and prepare_sky and attach_sky (Update, every
// frame, no order between them).
struct LookPlugin : engine::Plugin {
    void build(engine::App& app) override;
};

// Loads the files that exist (skies plainly, ground textures with the
// repeating sampler) and inserts Look. Nothing is logged for a missing file;
// without an art root or an asset server the look has no images.
void startup(engine::Commands commands, engine::OptRes<art::ArtRoot> root, engine::OptResMut<engine::AssetServer> server);

// The image at an asset path with a repeating, linearly filtered sampler
// without mips, as colour.
ImageHandle repeating(engine::AssetServer& server, const std::string& path);

// Whether the image is loaded (true also when it has left the store); a
// loaded strip of six squares is made a cube in place.
bool cubed(const ImageHandle& handle, const engine::AssetServer& server, engine::Assets<::render::Image>& images);

// Prepares each sky once, in the first frame it is loaded. A sky that
// failed to load counts as prepared and is dropped, with one warning.
void prepare_sky(engine::OptResMut<Look> look, engine::OptRes<engine::AssetServer> server,
                 engine::OptResMut<engine::Assets<::render::Image>> images);

// The plain ground: the grass repeating every 6 m over a ground plane whose
// texture coordinates run 0 to 1 across the map, or the fallback image as
// it is without grass.
::render::StandardMaterial ground_material(const Look& look, const config::Game& game, ImageHandle fallback);
// The same for a map `side_m` metres across.
::render::StandardMaterial ground_material(const Look& look, float side_m, ImageHandle fallback);

}  // namespace client::look
