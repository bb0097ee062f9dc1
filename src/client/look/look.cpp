/*
 * Requests the images found on disk once at start-up, then polls the skies each frame until they
 * are prepared and puts the chosen one on the battle cameras. The Look resource ties the steps
 * together: startup fills in the handles, prepare_sky sets the ready flags, and chosen_sky passes
 * over a sky whose flag is not set, so a strip is not shown before it has become a cube. Both
 * update systems return early while a resource they need is absent, so their order within a frame
 * does not matter; a sky may merely appear one frame later.
 */
#include "client/look/look.h"
#include "client/look/sky.h"

#include <filesystem>
#include <system_error>

#include "logging/logging.h"

namespace client::look {

namespace {

using ::render::Image;

constexpr const char* log_target = "client::look";

// The error_code overload keeps a missing or unreadable path from throwing; it simply counts as
// not there.
bool regular_file(const std::filesystem::path& p) {
    std::error_code ec;
    return std::filesystem::is_regular_file(p, ec);
}

// A failed load is final too, so a broken ground texture does not keep Look::ready false.
bool settled(engine::LoadState s) { return s == engine::LoadState::loaded || s == engine::LoadState::failed; }

// One sky's preparation; false while it is still to come.
bool prepare(std::optional<ImageHandle>& sky, const char* file, const engine::AssetServer& server,
             engine::Assets<Image>& images) {
    if (!sky) return true;
    // This has to be asked before cubed, which returns false for a failed load just as for a
    // pending one.
    if (server.load_state(sky->id()) == engine::LoadState::failed) {
        // Never prepared, it would hold the loading screen for the whole
        // run: it counts as done and shows no sky.
        const auto why = server.error(sky->id());
        logging::warn(log_target, std::string("the sky ") + file + " cannot be loaded, going without it",
                      {{"error", why.value_or("unknown")}});
        // With the handle gone, chosen_sky skips this sky although its flag becomes true. A failed
        // island sky thus gives way to the battle sky.
        sky.reset();
        return true;
    }
    return cubed(*sky, server, images);
}

}  // namespace

bool Look::ready(const engine::AssetServer& server) const {
    // A flag counts only while its sky is present; an absent sky leaves its flag false and holds
    // nothing up.
    if ((sky && !sky_ready) || (olympus && !olympus_ready)) return false;
    for (const auto* t : {&grass, &stone, &dirt, &floor})
        if (*t && !settled(server.dependency_state((*t)->id()))) return false;
    return true;
}

void LookPlugin::build(engine::App& app) {
    app.add_systems(engine::Startup, ENGINE_SYSTEM(startup));
    app.add_systems(engine::Update, engine::group(ENGINE_SYSTEM(prepare_sky), ENGINE_SYSTEM(attach_sky)));
}

ImageHandle repeating(engine::AssetServer& server, const std::string& path) {
    ::render::ImageSettings s;
    s.encoding = ::render::Encoding::srgb;
    s.sampler.mag = s.sampler.min = ::render::Filter::linear;
    // One level, so no mip filter to speak of.
    s.sampler.mipmaps = false;
    s.sampler.wrap_u = s.sampler.wrap_v = s.sampler.wrap_w = ::render::Wrap::repeat;
    s.sampler.anisotropy = 1;
    return server.load_with<Image>(path, s.key(), s);
}

void startup(engine::Commands commands, engine::OptRes<art::ArtRoot> root, engine::OptResMut<engine::AssetServer> server) {
    Look look;
    if (!root || !server) {
        // The empty Look is still inserted, and its ready is true at once because it has nothing
        // to wait for.
        commands.insert_resource(std::move(look));
        return;
    }
    auto& s = server.get();
    auto present = [&](const char* file) { return regular_file(root->path / file); };
    if (present(sky_file)) look.sky = s.load<Image>(sky_file);
    if (present(olympus_file)) look.olympus = s.load<Image>(olympus_file);
    if (present(grass_file)) look.grass = repeating(s, grass_file);
    if (present(stone_file)) look.stone = repeating(s, stone_file);
    if (present(dirt_file)) look.dirt = repeating(s, dirt_file);
    if (present(floor_file)) look.floor = repeating(s, floor_file);
    commands.insert_resource(std::move(look));
}

bool cubed(const ImageHandle& handle, const engine::AssetServer& server, engine::Assets<Image>& images) {
    if (server.load_state(handle.id()) != engine::LoadState::loaded) return false;
    const Image* img = images.get(handle);
    if (!img) return true;
    // An image 512 wide and 3072 high qualifies. Any other shape, and an image that is already a
    // cube or layered, stays as it is and still counts as ready. The 6ull makes the product 64
    // bits wide, so a large width cannot wrap into a false match.
    if (img->layers == 1 && !img->cube && img->height == 6ull * img->width) {
        // Through the store's mutable access, so the renderer uploads it again.
        if (Image* m = images.get_mut(handle)) ::render::strip_to_cube(*m);
    }
    return true;
}

void prepare_sky(engine::OptResMut<Look> look, engine::OptRes<engine::AssetServer> server,
                 engine::OptResMut<engine::Assets<Image>> images) {
    if (!look || !server || !images) return;
    const Look& now = look.read();
    // Nothing to do once both are prepared: no write, so nothing wakes.
    if ((!now.sky || now.sky_ready) && (!now.olympus || now.olympus_ready)) return;
    // prepare may clear the handle as well as report success, so both changes are gathered in a
    // copy and reach the resource in one write.
    Look next = now;
    if (next.sky && !next.sky_ready) next.sky_ready = prepare(next.sky, sky_file, *server, images.get());
    if (next.olympus && !next.olympus_ready) next.olympus_ready = prepare(next.olympus, olympus_file, *server, images.get());
    look.set_if_changed(std::move(next));
}

std::optional<::render::SkyBox> chosen_sky(const Look& look, const render::RenderLook& render_look) {
    if (look.olympus && look.olympus_ready && render_look.island)
        return ::render::SkyBox{*look.olympus, olympus_brightness * renderer_units};
    // Also the fallback while the island is shown but its own sky is absent or pending. The
    // brightness comes to 900 * 3.6 = 3240, against 1600 * 3.6 = 5760 for the island.
    if (look.sky && look.sky_ready) return ::render::SkyBox{*look.sky, sky_brightness * renderer_units};
    return std::nullopt;
}

void attach_sky(engine::Commands commands, engine::OptRes<Look> look, engine::OptRes<render::RenderLook> render_look,
                engine::Query<engine::Entity, engine::Opt<const ::render::SkyBox>, engine::With<battle::camera::RtsCamera>>
                    cameras) {
    if (!look || !render_look) return;
    const auto sky = chosen_sky(*look, *render_look);
    // Without a chosen sky, a camera keeps whatever sky box it already has.
    if (!sky) return;
    // Only the image is compared, so a camera already showing it is not written again each frame.
    for (auto [e, has] : cameras)
        if (!has || !(has->image == sky->image)) commands.entity(e).insert(*sky);
}

::render::StandardMaterial ground_material(const Look& look, const config::Game& game, ImageHandle fallback) {
    // A game without a world gets a ground 220 m across.
    return ground_material(look, game.world ? game.world->map().size_m : 220.0f, std::move(fallback));
}

::render::StandardMaterial ground_material(const Look& look, float side, ImageHandle fallback) {
    ::render::StandardMaterial m;
    if (look.grass) {
        m.base_color_texture = *look.grass;
        m.base_color = ::render::Color::srgb(0.92f, 1.0f, 0.88f, 1.0f);
        // The diagonal scales the 0 to 1 coordinates: a side of 220 m gives about 36.7 repeats
        // each way.
        m.uv_transform = {side / 6.0f, 0, 0, side / 6.0f, 0, 0};
    } else {
        m.base_color_texture = std::move(fallback);
        m.base_color = ::render::Color::white();
    }
    m.perceptual_roughness = 0.95f;
    m.metallic = 0.0f;
    m.reflectance = 0.5f;
    return m;
}

}  // namespace client::look
