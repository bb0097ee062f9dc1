// Lights, the ambient light and the cameras' views.
#include "render/environment.h"
#include "render/gpu.h"
#include "render/sync.h"
#include "render/window.h"

#include <filament/LightManager.h>
#include <filament/Viewport.h>
#include <math/mat4.h>

#include <algorithm>
#include <cmath>

namespace render {

using engine::Entity;
using engine::GlobalTransform;
using engine::World;
namespace fm = filament::math;

namespace {

// Pushes the cached value and transform to Filament, so sync_lights must store both in the light
// before calling. The first call builds the light component and adds it to the scene; later calls
// only set properties on the existing component.
void write_light(RenderState& rs, gpu::Light& l) {
    auto& lm = rs.engine->getLightManager();
    // The light shines along the entity's local negative Z. Dividing by the length takes out the
    // entity's scale: a z_axis of (0, 0, 2) gives f = (0, 0, -2), length 2 and direction (0, 0,
    // -1). A zero axis has no direction, so straight down is used instead of dividing by zero.
    const engine::Vec3 f = l.transform.z_axis * -1.0f;
    const float len = std::sqrt(engine::dot(f, f));
    const fm::float3 dir = len > 0 ? fm::float3{f.x / len, f.y / len, f.z / len} : fm::float3{0, -1, 0};
    if (l.fresh) {
        filament::LightManager::Builder(filament::LightManager::Type::DIRECTIONAL)
            .color({l.value.color.r, l.value.color.g, l.value.color.b})
            .intensity(l.value.illuminance)
            .direction(dir)
            .castShadows(l.value.shadows)
            .build(*rs.engine, l.fe.get());
        rs.scene->addEntity(l.fe.get());
        // Cleared here, so a caller that still needs to know whether the light was new must copy
        // the flag before calling.
        l.fresh = false;
        return;
    }
    auto li = lm.getInstance(l.fe.get());
    lm.setColor(li, {l.value.color.r, l.value.color.g, l.value.color.b});
    lm.setIntensity(li, l.value.illuminance);
    lm.setDirection(li, dir);
    lm.setShadowCaster(li, l.value.shadows);
}

// A point light is built once; afterwards only what changed is set. Its
// place in the scene follows the entity's inherited visibility.
void write_lamp(RenderState& rs, gpu::Lamp& l, bool fresh, bool visible) {
    auto& lm = rs.engine->getLightManager();
    const fm::float3 colour{l.value.color.r, l.value.color.g, l.value.color.b};
    const fm::float3 at{l.position.x, l.position.y, l.position.z};
    if (fresh) {
        filament::LightManager::Builder(filament::LightManager::Type::POINT)
            .color(colour)
            .intensity(l.value.intensity)
            .falloff(l.value.range)
            .position(at)
            .castShadows(l.value.shadows)
            .build(*rs.engine, l.fe.get());
    } else {
        auto li = lm.getInstance(l.fe.get());
        lm.setColor(li, colour);
        lm.setIntensity(li, l.value.intensity);
        lm.setFalloff(li, l.value.range);
        lm.setPosition(li, at);
        lm.setShadowCaster(li, l.value.shadows);
    }
    // The shown flag records whether the lamp is in the scene, so it is added or removed only when
    // visibility flips. A lamp built while hidden still has its light component and enters the
    // scene once it becomes visible.
    if (visible && !l.shown) rs.scene->addEntity(l.fe.get());
    if (!visible && l.shown) rs.scene->remove(l.fe.get());
    l.shown = visible;
}

// Moves each lamp whose entity still matches the query from rs.lamps into kept, making new ones as
// needed. What stays behind belongs to entities that were despawned or lost a queried component,
// and it goes when the list is replaced at the end.
void sync_lamps(World& w, RenderState& rs, SyncStats* stats) {
    std::vector<gpu::Lamp> kept;
    kept.reserve(rs.lamps.size());
    for (auto [e, lamp, g, seen] :
         w.query<Entity, const PointLight, const GlobalTransform, engine::Opt<const InheritedVisibility>>()) {
        auto it = std::find_if(rs.lamps.begin(), rs.lamps.end(), [&](const gpu::Lamp& l) { return l.entity == e; });
        gpu::Lamp l;
        const bool fresh = it == rs.lamps.end();
        if (!fresh) {
            l = std::move(*it);
        } else {
            l.entity = e;
            l.fe = gpu::OwnedEntity(rs.engine);
        }
        // An entity without InheritedVisibility counts as visible.
        const bool visible = seen == nullptr || seen->visible;
        // Compares against the values last written, so an unchanged lamp costs no Filament calls
        // and is not counted in the stats. Only the translation matters here, because a point
        // light has no direction.
        if (fresh || !(l.value == lamp) || !(l.position == g.translation) || l.shown != visible) {
            l.value = lamp;
            l.position = g.translation;
            write_lamp(rs, l, fresh, visible);
            if (stats) ++stats->lights_written;
        }
        kept.push_back(std::move(l));
    }
    // Lamps moved into kept left a null entity behind and are skipped. The rest must leave the
    // scene before the assignment below drops them.
    for (auto& l : rs.lamps)
        if (!l.fe.get().isNull() && l.shown) rs.scene->remove(l.fe.get());
    rs.lamps = std::move(kept);
}

}  // namespace

void sync_lights(World& w) {
    RenderState* rs = render_state(w);
    if (!rs) return;
    SyncStats* stats = sync_stats(w);
    std::vector<gpu::Light> kept;
    kept.reserve(rs->lights.size());
    // The farthest far plane among the perspective cameras, passed on to the sun shadow settings.
    // Planes at 100 and 500 give 500; orthographic cameras are ignored, and with no perspective
    // camera it stays 0.
    float camera_far = 0;
    for (auto [e, cam] : w.query<Entity, const Camera3d>()) {
        (void)e;
        if (const auto* p = std::get_if<Perspective>(&cam.projection)) camera_far = std::max(camera_far, p->far);
    }
    // Lights are few: match them by entity each frame.
    for (auto [e, light, g, shadows] :
         w.query<Entity, const DirectionalLight, const GlobalTransform, engine::Opt<const SunShadows>>()) {
        auto it = std::find_if(rs->lights.begin(), rs->lights.end(), [&](const gpu::Light& l) { return l.entity == e; });
        gpu::Light l;
        if (it != rs->lights.end()) {
            l = std::move(*it);
        } else {
            l.entity = e;
            l.fe = gpu::OwnedEntity(rs->engine);
        }
        const std::optional<SunShadows> want = shadows ? std::optional<SunShadows>(*shadows) : std::nullopt;
        if (l.fresh || !(l.value == light) || !(l.transform == g) || !(l.shadows == want)) {
            // Copied first because write_light clears l.fresh, and the shadow decision below still
            // needs it.
            const bool fresh = l.fresh;
            // A new light without SunShadows skips the shadow write. An existing light that has
            // just lost its SunShadows does not: want is empty but fresh is false, so
            // write_sun_shadows runs with the empty setting.
            const bool shadows_changed = fresh || !(l.shadows == want);
            l.value = light;
            l.transform = g;
            l.shadows = want;
            write_light(*rs, l);
            // A light without SunShadows keeps Filament's own settings.
            if (shadows_changed && (want || !fresh)) write_sun_shadows(*rs, l, camera_far);
            if (stats) ++stats->lights_written;
        }
        kept.push_back(std::move(l));
    }
    // Same leftover pass as in sync_lamps, but without a shown check: a directional light joins
    // the scene as soon as it is built.
    for (auto& l : rs->lights)
        if (!l.fe.get().isNull()) rs->scene->remove(l.fe.get());
    rs->lights = std::move(kept);
    sync_lamps(w, *rs, stats);

    const AmbientLight* ambient = w.get_resource<AmbientLight>();
    if (ambient && (!rs->ambient_set || !(rs->ambient_value == *ambient))) {
        // One band of spherical harmonics is a single constant term, so the ambient light is equal
        // from all directions.
        const fm::float3 sh[1] = {{ambient->color.r, ambient->color.g, ambient->color.b}};
        auto* il = filament::IndirectLight::Builder().irradiance(1, sh).intensity(ambient->brightness).build(*rs->engine);
        // The scene is pointed at the new light before rs->ambient takes it over and lets go of
        // the old one, so the scene never refers to a destroyed light.
        rs->scene->setIndirectLight(il);
        rs->ambient = {rs->engine, il};
        rs->ambient_value = *ambient;
        rs->ambient_set = true;
        if (stats) ++stats->lights_written;
    } else if (!ambient && rs->ambient_set) {
        // Detached from the scene first, then freed.
        rs->scene->setIndirectLight(nullptr);
        rs->ambient.reset();
        rs->ambient_set = false;
        if (stats) ++stats->lights_written;
    }
}

namespace {

void write_camera(gpu::Camera& c) {
    const gpu::CameraKey& k = c.key;
    // A zero height falls back to a square aspect instead of dividing by zero.
    const double aspect = k.height ? double(k.width) / double(k.height) : 1.0;
    if (const auto* p = std::get_if<Perspective>(&k.camera.projection)) {
        // The component holds the vertical angle in radians and Filament takes degrees: pi / 4
        // becomes 45.
        c.camera->setProjection(p->fov_y * 180.0 / M_PI, aspect, p->near, p->far, filament::Camera::Fov::VERTICAL);
    } else {
        const auto& o = std::get<Orthographic>(k.camera.projection);
        // The height is fixed and the width follows the aspect: a half height of 5 at 1920 by 1080
        // gives a half width of about 8.89.
        const double hh = o.half_height, hw = hh * aspect;
        c.camera->setProjection(filament::Camera::Projection::ORTHO, -hw, hw, -hh, hh, o.near, o.far);
    }
    c.camera->setModelMatrix(gpu::matrix_of(k.transform));
    // f/16 and 1/125 s always; the sensitivity gives the exposure value.
    const float iso = k.camera.ev100 ? 100.0f * 32000.0f / std::exp2(*k.camera.ev100) : 100.0f;
    // The 32000 above is 16 squared times 125, so an ev100 of 15 gives 100 * 32000 / 32768, about
    // ISO 97.7. Without ev100 the sensitivity is ISO 100.
    c.camera->setExposure(16.0f, 1.0f / 125.0f, iso);
    filament::View* v = c.view.get();
    v->setViewport(filament::Viewport(0, 0, k.width, k.height));
    v->setRenderTarget(k.target);
    // The first argument selects all eight layer bits, so the camera's mask replaces the old one
    // whole.
    v->setVisibleLayers(0xff, k.layers);
}

// Returns null for an empty handle, an image that is not available, one that is not a cube, or one
// that is a render target. The texture stays owned by the gpu::Image, so callers must not free it.
filament::Texture* cube_texture(World& w, RenderState& rs, const engine::Handle<Image>& h) {
    gpu::Image* img = h ? image_for(w, rs, h.id()) : nullptr;
    return img && img->cube && !img->target ? img->color.get() : nullptr;
}

// A sky box of the camera's SkyBox once its image is an uploaded cube.
void sync_sky(World& w, RenderState& rs, Entity e, gpu::Camera& c) {
    const SkyBox* sky = w.get<SkyBox>(e);
    filament::Texture* tex = sky ? cube_texture(w, rs, sky->image) : nullptr;
    if (!tex) {
        c.sky.reset();
        c.sky_texture = nullptr;
        return;
    }
    // The texture pointer is compared as well as the component, because an image uploaded again
    // can get a new texture under the same handle.
    if (c.sky && tex == c.sky_texture && *sky == c.sky_value) return;
    c.sky = {rs.engine, filament::Skybox::Builder().environment(tex).intensity(sky->brightness).build(*rs.engine)};
    c.sky->setLayerMask(0xff, 0xff);  // behind whatever layers the camera sees
    c.sky_texture = tex;
    c.sky_value = *sky;
}

// An indirect light of the camera's EnvironmentLight once both cubes are
// uploaded: the irradiance fitted to the diffuse cube, the reflections of
// the specular one.
void sync_environment(World& w, RenderState& rs, Entity e, gpu::Camera& c) {
    const EnvironmentLight* light = w.get<EnvironmentLight>(e);
    filament::Texture* specular = light ? cube_texture(w, rs, light->specular) : nullptr;
    const auto* store = w.get_resource<engine::Assets<Image>>();
    // The diffuse cube is read from the image asset, not from a GPU texture, because the harmonics
    // are computed from its pixels.
    const Image* diffuse = light && store && light->diffuse ? store->get(light->diffuse.id()) : nullptr;
    if (!specular || !diffuse) {
        c.light.reset();
        c.light_texture = nullptr;
        return;
    }
    if (c.light && specular == c.light_texture && *light == c.light_value) return;
    const auto sh = irradiance_harmonics(*diffuse);
    // When no harmonics can be made the camera goes without this light. As nothing is cached, the
    // next run tries again.
    if (!sh) {
        c.light.reset();
        c.light_texture = nullptr;
        return;
    }
    // Three bands take 3 squared, so nine, coefficients, each an RGB triple.
    fm::float3 bands[9];
    for (int i = 0; i < 9; ++i) bands[i] = {(*sh)[i][0], (*sh)[i][1], (*sh)[i][2]};
    c.light = {rs.engine, filament::IndirectLight::Builder()
                              .reflections(specular)
                              .irradiance(3, bands)
                              .intensity(light->intensity)
                              .build(*rs.engine)};
    c.light_texture = specular;
    c.light_value = *light;
}

}  // namespace

// Gathers what a camera's Filament state depends on into a CameraKey and calls write_camera only
// when the key differs from the stored one. Sky, environment light and effects keep their own
// change checks, and cameras whose entity no longer matches are dropped with the old list.
void sync_cameras(World& w) {
    RenderState* rs = render_state(w);
    if (!rs) return;
    SyncStats* stats = sync_stats(w);
    const Window* window = primary_window(w);
    const ClearColor* clear = w.get_resource<ClearColor>();
    std::vector<gpu::Camera> kept;
    for (auto [e, cam, g] : w.query<Entity, const Camera3d, const GlobalTransform>()) {
        auto it = std::find_if(rs->cameras.begin(), rs->cameras.end(), [&](const gpu::Camera& c) { return c.entity == e; });
        gpu::Camera c;
        if (it != rs->cameras.end()) {
            c = std::move(*it);
        } else {
            c.entity = e;
            c.fe = gpu::OwnedEntity(rs->engine);
            c.camera = rs->engine->createCamera(c.fe.get());
            c.view = {rs->engine, rs->engine->createView()};
            c.view->setScene(rs->scene.get());
            c.view->setCamera(c.camera);
            // The default look: shadows on, post-processing off; the look
            // settings of the game change the rest.
            c.view->setShadowingEnabled(true);
            c.view->setPostProcessingEnabled(false);
        }
        gpu::CameraKey key;
        c.encoded_target = true;
        key.camera = cam;
        key.transform = g;
        if (const auto* layers = w.get<RenderLayers>(e)) key.layers = layers->mask;
        if (std::holds_alternative<WindowTarget>(cam.target)) {
            // Without a window the headless size applies only if the renderer has no native window
            // either. Otherwise the key keeps its default size.
            if (window) {
                key.width = window->physical_width;
                key.height = window->physical_height;
            } else if (!rs->native_window) {
                key.width = rs->headless_width;
                key.height = rs->headless_height;
            }
        } else {
            const auto& t = std::get<ImageTarget>(cam.target);
            if (gpu::Image* img = t.image ? image_for(w, *rs, t.image.id()) : nullptr; img && img->target) {
                key.width = img->width;
                key.height = img->height;
                key.target = img->target.get();
                c.encoded_target = img->encoding != Encoding::float32;
            }
        }
        sync_sky(w, *rs, e, c);
        sync_environment(w, *rs, e, c);
        {
            const CameraEffects* fx = w.get<CameraEffects>(e);
            // Unchanged means written before and either both absent or both present and equal.
            // Removing CameraEffects therefore causes one more write, with a null pointer.
            const bool same = c.effects_written && (fx ? c.effects && *c.effects == *fx : !c.effects);
            if (!same) {
                write_scene_effects(*c.view.get(), fx);
                c.effects = fx ? std::optional<CameraEffects>(*fx) : std::nullopt;
                c.effects_written = true;
            }
        }
        // Drawable, order and clear colour are refreshed on every run, outside the key check. The
        // clear colour is the camera's own, then the ClearColor resource, then the default.
        c.drawable = cam.active && key.width > 0 && key.height > 0;
        c.order = cam.order;
        c.clear = cam.clear_color ? *cam.clear_color : (clear ? clear->color : ClearColor{}.color);
        // The key is stored even when the camera cannot be drawn. Since the active flag and the
        // size are part of it, becoming drawable again changes the key and triggers a write; a
        // camera never written yet is tried on each run.
        if (!c.written || !(key == c.key)) {
            c.key = key;
            if (c.drawable) {
                write_camera(c);
                c.written = true;
                if (stats) ++stats->cameras_written;
            }
        }
        kept.push_back(std::move(c));
    }
    rs->cameras = std::move(kept);
}

}  // namespace render
