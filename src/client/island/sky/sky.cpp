/*
 * Builds the painted bowl around the island and spawns it as one entity. spawn_backdrop first
 * checks that the painting is on disk, then joins the mesh, the sampler settings and the material;
 * its result tells the caller whether a backdrop was spawned.
 */
#include "client/island/sky/sky.h"

#include <cmath>
#include <system_error>

#include "client/states/app_state.h"
#include "engine/state.h"
#include "logging/logging.h"
#include "render/components.h"

namespace client::island::sky {

namespace {

constexpr float degrees = 0.017453292f;
// One more than the 64 by 192 quads: the last column repeats the first one's place with its own
// texture coordinate.
constexpr std::uint32_t rows = 65, columns = 193;

}  // namespace

::render::Mesh backdrop_mesh() {
    ::render::Mesh m;
    m.positions.reserve(rows * columns);
    m.normals.reserve(rows * columns);
    m.uvs.reserve(rows * columns);
    for (std::uint32_t t = 0; t < rows; ++t) {
        // Elevation falls from 8° above the horizon at t = 0 through -41° at t = 32 to straight
        // down at t = 64.
        const float e = (8.0f - 98.0f * static_cast<float>(t) / 64.0f) * degrees;
        const float se = std::sin(e), ce = std::cos(e);
        const float v = static_cast<float>(t) / 64.0f;
        for (std::uint32_t c = 0; c < columns; ++c) {
            const float a_deg = static_cast<float>(c) * 360.0f / 192.0f - 180.0f;
            const float a = a_deg * degrees;
            const float sa = std::sin(a), ca = std::cos(a);
            // Azimuth 0 looks along -z, which puts the middle of the painting there.
            const engine::Vec3 dir{sa * ce, se, -ca * ce};
            m.positions.push_back(dir * 240.0f);
            // Normals point inwards, to the viewer inside the bowl.
            m.normals.push_back(dir * -1.0f);
            // The painting spans 150° of azimuth: -75° gives 0 and 75° gives 1. Angles beyond that
            // leave the 0 to 1 range and rely on the mirrored wrap in painting().
            m.uvs.push_back({a_deg / 150.0f + 0.5f, v});
        }
    }
    m.indices.reserve(64 * 192 * 6);
    for (std::uint32_t r = 0; r + 1 < rows; ++r)
        for (std::uint32_t c = 0; c + 1 < columns; ++c) {
            // The last quad has q = 193 * 63 + 191 = 12350, and its far corner q + 194 = 12544 is
            // the last vertex.
            const std::uint32_t q = columns * r + c;
            m.indices.insert(m.indices.end(), {q, q + columns, q + 1, q + 1, q + columns, q + columns + 1});
        }
    return m;
}

::render::ImageSettings painting() {
    ::render::ImageSettings s;
    s.encoding = ::render::Encoding::srgb;
    s.sampler.mag = s.sampler.min = ::render::Filter::linear;
    s.sampler.mipmaps = true;
    s.sampler.wrap_u = ::render::Wrap::mirror;
    // Clamped, so that filtering at the upper edge does not pull in colour from the lower one.
    s.sampler.wrap_v = s.sampler.wrap_w = ::render::Wrap::clamp;
    s.sampler.anisotropy = 16;
    return s;
}

::render::StandardMaterial backdrop_material(engine::Handle<::render::Image> image) {
    ::render::StandardMaterial m;
    m.base_color = ::render::Color::white();
    m.base_color_texture = std::move(image);
    // Texels with alpha below 0.5 are cut out, and whatever lies behind the bowl shows there.
    m.alpha_mode = ::render::AlphaMode::mask;
    m.alpha_cutoff = 0.5f;
    m.unlit = true;
    m.culling = ::render::Culling::none;
    // The view's fog is not a material setting here: the dome takes it as
    // every surface does, and the island look's fog begins at 100 m and
    // thickens over a kilometre, so 240 m off it is a light haze.
    return m;
}

bool spawn_backdrop(engine::Commands& commands, engine::Assets<::render::Mesh>& meshes,
                    engine::Assets<::render::StandardMaterial>& materials, engine::AssetServer& server,
                    const std::filesystem::path& root) {
    std::error_code ec;
    // With the error code a failed lookup does not throw but counts as a missing file; nothing has
    // been spawned by then.
    if (!std::filesystem::is_regular_file(root / painting_path, ec)) {
        logging::warn("client::island::sky", std::string("no ") + painting_path + "; run tools/varnholt-art");
        return false;
    }
    const auto settings = painting();
    auto image = server.load_with<::render::Image>(painting_path, settings.key(), settings);
    // The bowl's rim lies at 40 + 240 * sin 8°, about 73 m up, and its lowest point at -200 m.
    commands.spawn(::render::Mesh3d{meshes.add(backdrop_mesh())},
                   ::render::MeshMaterial<::render::StandardMaterial>{materials.add(backdrop_material(std::move(image)))},
                   engine::Transform::from_translation({0, 40, 1480}),
                   engine::DespawnOnExit<states::AppState>{states::AppState::InGame});
    return true;
}

}  // namespace client::island::sky
