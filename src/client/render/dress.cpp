/*
 * Turns the current look preset into components on cameras and sun lights and into the ambient and
 * painted light resources. dress_camera and dress_sun_for work out the wanted values without
 * touching the world; dress_cameras and dress_sun compare them with what is there and queue
 * commands for the differences. SkyLights joins the systems: build_sky_lights fills its lists with
 * one entry per slot, and dress_cameras picks the entry of the current look. A changed RenderLook
 * dresses everything again, while other updates react only to newly added cameras and suns.
 */
#include "client/render/dress.h"

#include <cmath>

#include "client/kit/environment/environment.h"
#include "client/look/look.h"

namespace client::render {

namespace {

// Radians in one degree.
constexpr float degree = 0.017453292f;

::render::Tonemapper tonemapper(Tonemapping t) {
    return t == Tonemapping::aces_fitted ? ::render::Tonemapper::aces_fitted : ::render::Tonemapper::tony_mcmapface;
}

// A missing component matches an empty wish; otherwise both must exist and be equal.
template <class T>
bool same(const T* have, const std::optional<T>& want) {
    return have ? want && *have == *want : !want;
}

// Inserts what differs, removes what the camera has and should not.
template <class T>
void apply(engine::EntityCommands& e, const T* have, const std::optional<T>& want) {
    // Equal values queue no command, so dressing a camera again with the same look does not
    // replace its components.
    if (same(have, want)) return;
    if (want)
        e.insert(*want);
    else
        e.remove<T>();
}

}  // namespace

::render::ColorGrading neutral_grading() { return {}; }

// Works out the lens from the field of view: half the sensor height over the tangent of half the
// angle is the focal length. The negated test also turns away a NaN blur.
std::optional<::render::DepthOfField> depth_of_field(float blur, float fov_y) {
    if (!(blur > 0)) return std::nullopt;
    constexpr float sensor = 0.01866f, focus = 2.75f;
    const float f = 0.5f * sensor / std::tan(fov_y / 2);
    ::render::DepthOfField d;
    d.focal_distance = focus;
    d.sensor_height = sensor;
    // The thin lens formula solved for the f-number at which a very distant point blurs to blur /
    // 1080 of the sensor height. For a 90 degree view f is 0.00933, and a blur of 2 gives about
    // 0.92; a larger blur gives a smaller number. The max keeps the divisor above zero when a very
    // narrow view makes f reach the focus distance.
    d.aperture = f * f / ((blur / 1080.0f) * std::max(focus - f, 0.01f) * sensor);
    return d;
}

CameraDressing dress_camera(const LookPreset& look, std::size_t s, Quality quality, std::optional<float> fov_y,
                            const SkyLights& sky) {
    CameraDressing d;
    if (s < sky.lights.size()) d.environment = sky.lights[s];
    ::render::CameraEffects& fx = d.effects;
    // The optional steps stay empty on this path, so dress_cameras removes them from a camera that
    // an earlier look had given them.
    if (!look.post) {
        fx.tonemapper = ::render::Tonemapper::tony_mcmapface;
        fx.grading = neutral_grading();
        fx.multisample = 4;
        return d;
    }
    const bool above_low = quality > Quality::low;
    fx.hdr = true;
    fx.tonemapper = tonemapper(look.tonemapping);
    // Multisampling smooths edges only at low quality; above it the switch below chooses an SMAA
    // preset instead.
    fx.multisample = above_low ? 0 : 4;
    ::render::ColorGrading& g = fx.grading;
    g.exposure = look.exposure;
    g.temperature = look.temperature;
    g.post_saturation = look.saturation;
    g.shadows.contrast = look.contrast;
    g.shadows.lift = look.shadow_lift;
    g.midtones.contrast = look.contrast;

    ::render::DistanceFog fog;
    fog.color = look.fog_colour;
    fog.directional = look.sun_colour;
    fog.directional.a = 0.35f;
    fog.directional_exponent = 24;
    fog.start = look.fog[0];
    fog.end = look.fog[1];
    fx.fog = fog;

    if (above_low && look.bloom > 0) {
        ::render::Bloom b;
        b.intensity = look.bloom;
        if (look.bloom_threshold > 0) {
            b.threshold = look.bloom_threshold;
            b.threshold_softness = 0.5f;
            b.additive = true;
        }
        fx.bloom = b;
    }

    const bool identity = look.curves.is_identity();
    // The step is added only if some part of it would change the picture, and only if the slot has
    // a curve image, since grade and curves are set together. Identity curves with a vignette of
    // 0.2 still get both: strength 0.6, and options[0] at 0 to leave the curves out.
    if (s < sky.curve_images.size() &&
        (!identity || look.vignette > 0 || look.green_shift != 0 || look.green_saturation != 1)) {
        post::grade::Grade gr;
        gr.vignette = {look.vignette * 3, look.vignette_smoothness * 5, 1.0f, 0.0f};
        gr.options = {identity ? 0.0f : 1.0f, 0, 0, 0};
        // The look gives angles in degrees, the step wants fractions of the circle: a centre of 90
        // becomes 0.25.
        gr.greens = {look.green_centre / 360, look.green_width / 360, look.green_shift / 360, look.green_saturation};
        d.grade = gr;
        d.curves = post::grade::GradeCurves{sky.curve_images[s]};
    }

    if (fov_y && above_low) fx.depth_of_field = depth_of_field(look.softness, *fov_y);
    if (above_low && look.edges > 0) d.edges = post::edges::SoftEdges{{look.edges, 0.004f, 0.0011f, 0}};
    if (above_low && look.sharpen > 0) fx.sharpening = ::render::Sharpening{look.sharpen, false};
    if (above_low && look.occlusion > 0) d.occlusion = post::occlusion::Occlusion{{look.occlusion, 0, 0, 0}};

    switch (quality) {
        case Quality::low: break;
        case Quality::medium:
            fx.smaa = ::render::SmaaPreset::high;
            // Medium follows the look's occlusion value, whereas high turns ambient occlusion on
            // even when that value is 0.
            if (look.occlusion > 0) fx.ambient_occlusion = ::render::AmbientOcclusion{::render::AmbientOcclusionLevel::low, 0.25f};
            break;
        case Quality::high:
            fx.smaa = ::render::SmaaPreset::ultra;
            fx.ambient_occlusion = ::render::AmbientOcclusion{::render::AmbientOcclusionLevel::medium, 0.25f};
            break;
    }
    return d;
}

// Angles are in degrees, y is up and the distance from the origin is 100: elevation 30 with
// azimuth 0 gives about (86.6, 50, 0).
engine::Vec3 sun_place(float elevation, float azimuth) {
    const float e = elevation * degree, a = azimuth * degree;
    return {100 * std::cos(e) * std::cos(a), 100 * std::sin(e), 100 * std::cos(e) * std::sin(a)};
}

// The rotation that turns the local -z axis towards dir, which need not be of unit length. A zero
// vector has no direction and gives the identity.
engine::Quat facing(engine::Vec3 dir) {
    const float n = std::sqrt(engine::dot(dir, dir));
    if (!(n > 0)) return engine::Quat::identity();
    const engine::Vec3 z = dir * (-1.0f / n);
    engine::Vec3 up{0, 1, 0};
    // Looking almost straight up or down, the cross product with the y axis would shrink to
    // nothing and the division by its length would fail, so another up axis is taken.
    if (std::abs(z.y) > 0.9999f) up = {0, 0, 1};
    engine::Vec3 x = engine::cross(up, z);
    x = x * (1.0f / std::sqrt(engine::dot(x, x)));
    const engine::Vec3 y = engine::cross(z, x);
    // The rotation matrix with columns x, y, z as a quaternion.
    const float trace = x.x + y.y + z.z;
    engine::Quat q;
    // Each branch divides by a component that is well away from zero. For dir (0, 0, 1) the trace
    // is -1 and y.y is largest: s is 4 and q is (0, 1, 0, 0), a half turn about y, where dividing
    // by w would divide by zero.
    if (trace > 0) {
        const float s = std::sqrt(trace + 1.0f) * 2.0f;
        q = {(y.z - z.y) / s, (z.x - x.z) / s, (x.y - y.x) / s, 0.25f * s};
    } else if (x.x > y.y && x.x > z.z) {
        const float s = std::sqrt(1.0f + x.x - y.y - z.z) * 2.0f;
        q = {0.25f * s, (y.x + x.y) / s, (z.x + x.z) / s, (y.z - z.y) / s};
    } else if (y.y > z.z) {
        const float s = std::sqrt(1.0f + y.y - x.x - z.z) * 2.0f;
        q = {(y.x + x.y) / s, 0.25f * s, (z.y + y.z) / s, (z.x - x.z) / s};
    } else {
        const float s = std::sqrt(1.0f + z.z - x.x - y.y) * 2.0f;
        q = {(z.x + x.z) / s, (z.y + y.z) / s, 0.25f * s, (x.y - y.x) / s};
    }
    return q;
}

SunDressing dress_sun_for(const LookPreset& look, Quality quality, const Tuning& tuning) {
    SunDressing d;
    d.painted = look.post ? post::painted::PaintedLight{look.light_falloff, look.rim} : post::painted::PaintedLight{1, 0};
    // Without a tuned bias the defaults of SunShadows stand.
    if (tuning.tune && tuning.tune->shadow_bias) {
        d.shadows.depth_bias = (*tuning.tune->shadow_bias)[0];
        d.shadows.normal_bias = (*tuning.tune->shadow_bias)[1];
    }
    // Quality counts as a number here: q = 1 gives 3 cascades and a far distance of 130, and each
    // step up adds one cascade and 40.
    const int q = static_cast<int>(quality);
    d.shadows.cascades = static_cast<std::uint32_t>(q + 2);
    d.shadows.near = 0.1f;
    d.shadows.far = 90.0f + 40.0f * static_cast<float>(q);
    d.shadows.first_split = 28;
    d.shadows.overlap = 0.2f;
    const engine::Vec3 p = sun_place(look.sun_elevation, look.sun_azimuth);
    d.light = ::render::DirectionalLight{look.sun_colour, look.sun_lux, true};
    // The sun sits at p and faces the origin, hence the negated position as its direction.
    d.transform = engine::Transform{p, facing(p * -1.0f), {1, 1, 1}};
    d.ambient = ::render::AmbientLight{look.ambient_colour, look.ambient_brightness};
    return d;
}

// The index in the result is the slot number that the lists of SkyLights share. The fixed medium
// quality does not matter to build_sky_lights, which takes only the curves and the sky from these
// looks.
std::array<LookPreset, slot_count> slot_looks(const Tuning& tuning) {
    std::array<LookPreset, slot_count> looks;
    for (std::size_t i = 0; i < preset_count; ++i) looks[i] = current(RenderLook{i, Quality::medium, false}, tuning);
    looks[island_slot] = current(RenderLook{1, Quality::medium, true}, tuning);
    return looks;
}

// Resources that the app has already inserted keep their values.
void DressPlugin::build(engine::App& app) {
    if (!app.world().has<RenderLook>()) app.insert_resource(RenderLook{});
    if (!app.world().has<Tuning>()) app.insert_resource(Tuning{});
    if (!app.world().has<SkyLights>()) app.insert_resource(SkyLights{});
    app.add_systems(engine::Startup, ENGINE_SYSTEM(build_sky_lights));
    // The slots must hold the new look's lights and curves before the
    // cameras point at them.
    app.add_systems(engine::Update, ENGINE_SYSTEM(build_sky_lights).before(ENGINE_SYSTEM(dress_cameras)));
    app.add_systems(engine::Update, engine::group(ENGINE_SYSTEM(dress_cameras), ENGINE_SYSTEM(dress_sun)));
}

void build_sky_lights(engine::OptRes<RenderLook> render_look, engine::OptRes<Tuning> tuning,
                      engine::OptResMut<SkyLights> sky, engine::OptResMut<engine::Assets<::render::Image>> images) {
    if (!render_look || !sky || !images) return;
    const SkyLights& now = sky.read();
    // Built once, and again only for a new render look.
    if (!render_look.is_changed() && !now.curve_images.empty()) return;
    const auto looks = slot_looks(tuning ? *tuning : Tuning{});
    // Built aside because now still refers to the old lists, which the loop compares with. Each
    // pass adds one entry to all four lists, so an index means the same slot in each.
    SkyLights next;
    for (std::size_t i = 0; i < looks.size(); ++i) {
        const LookPreset& l = looks[i];
        // An unchanged slot keeps its handle and no second image is added. The size checks cover
        // the first run, when the old lists are empty.
        const bool same_curves = i < now.curves.size() && i < now.curve_images.size() && now.curves[i] == l.curves;
        next.curve_images.push_back(same_curves ? now.curve_images[i] : images->add(l.curves.image()));
        next.curves.push_back(l.curves);
        // Two absent skies also count as the same, which carries the empty light over.
        const bool same_sky = i < now.skies.size() && i < now.lights.size() && now.skies[i] == l.sky;
        if (same_sky)
            next.lights.push_back(now.lights[i]);
        else if (l.sky)
            next.lights.push_back(kit::environment::light(images.get(), l.sky->diffuse, l.sky->specular,
                                                          l.sky->sky_intensity * look::renderer_units));
        else
            next.lights.push_back(std::nullopt);
        next.skies.push_back(l.sky);
    }
    // The previous handles not kept go with the old value.
    sky.get() = std::move(next);
}

void dress_cameras(engine::Commands commands, engine::OptRes<RenderLook> render_look, engine::OptRes<Tuning> tuning,
                   engine::OptRes<SkyLights> sky, DressedCameras cameras) {
    if (!render_look) return;
    const bool all = render_look.is_changed();
    const LookPreset look = current(*render_look, tuning ? *tuning : Tuning{});
    const std::size_t s = slot(*render_look);
    // Has to outlive lights, which may refer to it. Its empty lists leave cameras without
    // environment and grade.
    const SkyLights none;
    const SkyLights& lights = sky ? *sky : none;
    auto dress = [&](auto& row) {
        auto [e, camera, env, fx, grade, curves, edges, occ] = row;
        std::optional<float> fov;
        // Other projections have no such angle; fov stays empty and dress_camera then sets no
        // depth of field.
        if (const auto* p = std::get_if<::render::Perspective>(&camera.projection)) fov = p->fov_y;
        const CameraDressing d = dress_camera(look, s, render_look->quality, fov, lights);
        auto ec = commands.entity(e);
        apply(ec, env, d.environment);
        // Always holds a value, so the effects are inserted or replaced but never removed, unlike
        // the optional steps around them.
        apply(ec, fx, std::optional<::render::CameraEffects>(d.effects));
        apply(ec, grade, d.grade);
        apply(ec, curves, d.curves);
        apply(ec, edges, d.edges);
        apply(ec, occ, d.occlusion);
    };
    if (all) {
        for (auto row : cameras) dress(row);
    } else {
        for (auto row : cameras.added<::render::Camera3d>()) dress(row);
    }
}

void dress_sun(engine::Commands commands, engine::OptRes<RenderLook> render_look, engine::OptRes<Tuning> tuning,
               engine::OptRes<::render::AmbientLight> ambient, engine::OptRes<post::painted::PaintedLight> painted,
               DressedSuns suns) {
    if (!render_look) return;
    const bool all = render_look.is_changed();
    bool any_new = false;
    // One new sun is enough to go on, and the loop below then compares all suns, not just the new
    // one.
    for ([[maybe_unused]] auto row : suns.added<SunLight>()) any_new = true;
    if (!all && !any_new) return;
    const LookPreset look = current(*render_look, tuning ? *tuning : Tuning{});
    const SunDressing d = dress_sun_for(look, render_look->quality, tuning ? *tuning : Tuning{});
    if (!painted || !(*painted == d.painted)) commands.insert_resource(d.painted);
    for (auto [e, light, shadows, transform] : suns) {
        auto ec = commands.entity(e);
        // The row gives the light itself, while shadows and transform may be absent and therefore
        // go through apply.
        if (!(light == d.light)) ec.insert(d.light);
        apply(ec, shadows, std::optional<::render::SunShadows>(d.shadows));
        apply(ec, transform, std::optional<engine::Transform>(d.transform));
    }
    if (!ambient || !(*ambient == d.ambient)) commands.insert_resource(d.ambient);
}

}  // namespace client::render
