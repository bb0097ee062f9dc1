/*
 * Prepares the menu's two backdrop materials at start-up, with the painting if its file exists and
 * the procedural sky otherwise. Both share one image handle, and fall_back() later withdraws it
 * from both if the load fails. layer() picks one of them for a full-cover node, while cover()
 * works out the sampling position on the CPU.
 */
#include "client/theme/backdrop/backdrop.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>

#include "logging/logging.h"

namespace client::theme::backdrop {

namespace {

constexpr std::string_view target = "client::theme";

}  // namespace

// The painted flag only touches look x, the same component fall_back() clears. The dimmed look
// also drops the corner shade that the menu look sets to 0.6.
Backdrop menu_look(bool painted) { return {{painted ? 1.0f : 0.0f, painting_aspect, 0, 1}, {1, 1, 1, 0.6f}}; }
Backdrop dimmed_look(bool painted) {
    return {{painted ? 1.0f : 0.0f, painting_aspect, dimmed_darkening, 1}, {1, 1, 1, 0}};
}

void prepare(engine::Commands commands, engine::Res<art::ArtRoot> root, engine::ResMut<engine::AssetServer> server,
             engine::ResMut<engine::Assets<BackdropMaterial>> materials) {
    const std::filesystem::path path = root->path / painting_file;
    std::error_code ec;
    engine::Handle<render::Image> art;
    if (std::filesystem::is_regular_file(path, ec)) {
        art = server->load<render::Image>(std::string(painting_file));
    } else {
        logging::info(target, fmt::format("no menu painting at {}; run tools/varnholt-art", path.string()));
    }
    // Without a file the handle stays empty, so both looks start on the procedural sky. A true
    // value only means that a load was requested.
    const bool painted = static_cast<bool>(art);
    Backdrops out;
    out.menu = materials->add(BackdropMaterial{menu_look(painted), art});
    out.dimmed = materials->add(BackdropMaterial{dimmed_look(painted), art});
    commands.insert_resource(std::move(out));
}

void fall_back(engine::OptRes<Backdrops> backdrops, engine::OptRes<engine::AssetServer> server,
               engine::ResMut<engine::Assets<BackdropMaterial>> materials) {
    if (!backdrops || !server) return;
    std::string failed;
    for (const auto* handle : {&backdrops->menu, &backdrops->dimmed}) {
        const BackdropMaterial* m = materials.read().get(*handle);
        // A material already switched has no art and is skipped here, which keeps later runs from
        // repeating the warning.
        if (!m || !m->art || server->load_state(m->art.id()) != engine::LoadState::failed) continue;
        if (failed.empty()) {
            const std::string file = server->path(m->art.id()).value_or(std::string(painting_file));
            failed = fmt::format("could not load the menu painting {}: {}; showing the procedural sky", file,
                                 server->error(m->art.id()).value_or("it failed to load"));
        }
        BackdropMaterial* w = materials->get_mut(*handle);
        w->backdrop.look[0] = 0;
        w->art = {};
    }
    if (!failed.empty()) logging::warn(target, failed);
}

Layer layer(const Backdrops& backdrops, bool dimmed) {
    Layer l;
    l.node.position_type = ui::PositionType::absolute;
    l.node.left = ui::Val::Px(0);
    l.node.right = ui::Val::Px(0);
    l.node.top = ui::Val::Px(0);
    l.node.bottom = ui::Val::Px(0);
    l.material = ui::MaterialNode<BackdropMaterial>{dimmed ? backdrops.dimmed : backdrops.menu};
    return l;
}

float node_aspect(Vec2 size) { return size.x / std::max(size.y, 1.0f); }

Cover cover(Vec2 uv, float aspect, float painting, float time) {
    Cover c;
    // The floor of 0.1 keeps the divisions below away from zero. A 4:3 node over a 16:9 painting
    // gets scale.x 0.75, so an eighth is cut from each side.
    const float p = std::max(painting, 0.1f);
    if (aspect > p) c.scale.y = p / aspect;
    else c.scale.x = aspect / p;
    // The zoom never drops below 1.045, which leaves a margin of about 0.021 at each edge. The
    // largest pan is 0.018, so uv within 0 to 1 never samples outside the painting.
    c.zoom = 1.07f + 0.025f * std::sin(0.021f * time);
    c.pan = {0.018f * std::sin(0.013f * time), 0.01f * std::cos(0.017f * time)};
    c.at = (uv - 0.5f) * c.scale / c.zoom + 0.5f + c.pan;
    return c;
}

}  // namespace client::theme::backdrop
