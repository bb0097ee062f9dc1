/*
 * Puts a look's decisions onto entities: the review camera and the sun spawned here take their
 * components from the pure functions of the look. The camera needs its environment light made
 * first, by lighting, because it is handed in ready. Both entities carry the demo's layer mask, so
 * they meet only what shares that layer.
 */
#include "client/kit/demo/dressing.h"

#include <cmath>

#include "client/kit/environment/environment.h"
#include "client/render/dress.h"
#include "client/stage/stage.h"
#include "logging/logging.h"

namespace client::kit::demo {

namespace {

constexpr std::string_view target = "client::kit::demo";

::render::Color srgb(const Colour& c) { return ::render::Color::srgb(c[0], c[1], c[2], 1); }

}  // namespace

// A name that tonemapping does not know becomes none, which has an exact match, so it logs
// nothing. "reinhard_rgb" logs that it is drawn with the reinhard curve.
void note_tone(const DemoLook& look) {
    const Tonemap t = tonemapping(look.tonemapping);
    const ToneChoice c = renderer_tone(t);
    if (!c.substitute) return;
    logging::info(target, fmt::format("tone mapping {} is drawn with the renderer's {} curve", tonemap_name(t), c.drawn_as));
}

::render::EnvironmentLight lighting(engine::Assets<::render::Image>& images, const DemoLook& look) {
    const environment::Palette diffuse{srgb(look.sky), srgb(look.equator), srgb(look.ground)};
    const environment::Palette specular{srgb(look.reflect_up), srgb(look.reflect_horizon), srgb(look.reflect_down)};
    return environment::light(images, diffuse, specular, look.ambient);
}

engine::Entity spawn_camera(engine::Commands& commands, engine::Handle<::render::Image> target_image,
                            const ::render::EnvironmentLight& environment, const DemoLook& look,
                            engine::Assets<::render::Image>& images) {
    ::render::Camera3d camera;
    camera.projection = ::render::Perspective{fov_y, near_m, far_m};
    camera.target = ::render::ImageTarget{target_image, 1.0f};
    camera.ev100 = demo_ev100;
    // This adds the baked curve image to the store. Its bloom is not inserted below, because
    // camera_effects already carries the same one.
    const PostBundle post = finish(look, images);
    auto e = commands.spawn(camera, engine::Transform{}, ::render::RenderLayers{layer_mask}, DemoCamera{},
                            stage::OwnTarget{}, render::OwnLook{}, camera_effects(look), environment);
    e.insert(post.grade).insert(post.curves).insert(post.occlusion);
    return e.id();
}

engine::Entity spawn_sun(engine::Commands& commands, const DemoLook& look) {
    // A directional light has no place, only a direction, so the origin will do.
    return commands
        .spawn(sun_light(look), sun_shadows(look), engine::Transform{{0, 0, 0}, sun_rotation(), {1, 1, 1}}, DemoSun{},
               ::render::RenderLayers{layer_mask})
        .id();
}

}  // namespace client::kit::demo
