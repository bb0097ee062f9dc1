/*
 * Registers the icon material and fills the Icons resource. build puts in an empty Icons so that
 * systems can ask for it early; finish runs prepare once, which reads the index, starts the atlas
 * load and swaps in a filled Icons. A failed index read is logged and the rest goes on with an
 * empty index.
 */
#include "client/hud/icon/plugin.h"

#include <fmt/format.h>

#include "client/theme/plugin.h"
#include "data/file.h"
#include "logging/logging.h"

namespace client::hud::icon {

namespace {

constexpr std::string_view target = "client::hud::icon";

}  // namespace

::render::ImageSettings atlas_settings() {
    ::render::ImageSettings s;
    // The atlas stores glyph coverage, not colour, so its values must not go through sRGB
    // decoding.
    s.encoding = ::render::Encoding::linear;
    s.sampler.mag = ::render::Filter::linear;
    s.sampler.min = ::render::Filter::linear;
    s.sampler.mipmaps = true;
    // Clamping stops filtering at the outer edge from picking up texels of the opposite side.
    s.sampler.wrap_u = s.sampler.wrap_v = s.sampler.wrap_w = ::render::Wrap::clamp;
    return s;
}

void prepare(engine::Commands commands, engine::Res<art::ArtRoot> root, engine::ResMut<engine::AssetServer> server,
             engine::OptRes<config::Game> game) {
    // Stays empty if reading or parsing fails; each name then resolves to cell 0.
    AtlasIndex index;
    const auto text = data::file::read_text(root->path / index_file);
    if (!text) {
        logging::warn(target, "no interface icons at ui/icons.json; run tools/varnholt-art");
    } else if (auto read = read_index(*text); !read) {
        logging::warn(target, fmt::format("no interface icons at ui/icons.json; run tools/varnholt-art ({})", read.error()));
    } else {
        index = checked(std::move(*read));
    }
    Icons icons;
    // The settings' name is ours: one file loaded two ways is two assets.
    icons.atlas = server->load_with<::render::Image>(std::string(atlas_file), "linear clamp mipmapped", atlas_settings());
    icons.columns = index.columns;
    icons.rows = index.rows;
    icons.index = std::move(index.icons);
    if (game && game->world) icons.aliases = power_aliases(game->world->data());
    // Replaces the whole resource, including any materials cached in the earlier one.
    commands.insert_resource(std::move(icons));
}

void IconPlugin::build(engine::App& app) {
    ui::add_ui_material<IconMaterial>(app);
    // An Icons that is already in the world is left as it is.
    if (!app.world().has<Icons>()) app.insert_resource(Icons{});
}

void IconPlugin::finish(engine::App& app) {
    if (auto error = theme::run_once(app.world(), ENGINE_SYSTEM(prepare)))
        logging::error(target, fmt::format("could not prepare the interface icons: {}", *error));
}

}  // namespace client::hud::icon
