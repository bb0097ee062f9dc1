#include "client/battle/fogpass/fogpass.h"

#include <materials/fog_pass.h>

#include <utility>
#include <vector>

#include "render/quad_pass.h"
#include "render/window.h"

namespace client::battle::fogpass {

render::MaterialSource FogMaterial::source() const { return {embedded::fog_pass()}; }

void FogMaterial::write(render::MaterialWriter& w) const {
    w.texture("picture", picture, render::DefaultTexture::black);
    w.depth_texture("depth", picture);
    w.texture("fog", fog, render::DefaultTexture::white);
    w.set_mat4("worldFromClip", world_from_clip);
    w.set_vec4("area", area);
    w.set_vec4("tint", tint);
    w.set("veiled", fog ? 1.0f : 0.0f);
}

namespace {

bool same_target(const render::CameraTarget& t, const engine::Handle<render::Image>& picture) {
    const auto* image = std::get_if<render::ImageTarget>(&t);
    return image && image->image == picture;
}

// Passes whose camera went or no longer asks for the veil go; such a camera
// draws where it drew before.
void drop_orphans(engine::World& w) {
    std::vector<std::pair<engine::Entity, engine::Entity>> gone;
    for (auto [e, of] : w.query<engine::Entity, const PassOf>())
        if (!w.alive(of.camera) || !w.contains<FogPass>(of.camera)) gone.emplace_back(e, of.camera);
    for (auto [pass, cam] : gone) {
        w.despawn(pass);
        if (!w.alive(cam)) continue;
        if (const Veiled* v = w.get<Veiled>(cam)) {
            const render::CameraTarget before = v->before;
            if (const render::Camera3d* c = w.get<render::Camera3d>(cam); c && same_target(c->target, v->picture)) {
                w.get_mut<render::Camera3d>(cam)->target = before;
            }
            w.remove<Veiled>(cam);
        }
    }
}

}  // namespace

void follow(engine::World& w) {
    drop_orphans(w);
    const render::Window* window = render::primary_window(w);
    // Without a window there is nothing to size the picture by.
    if (!window || window->physical_width == 0 || window->physical_height == 0) return;
    const std::uint32_t width = window->physical_width, height = window->physical_height;
    const float scale = window->scale_factor();
    auto images = w.get_resource_mut<engine::Assets<render::Image>>();
    auto materials = w.get_resource_mut<engine::Assets<FogMaterial>>();
    if (!images || !materials) return;
    const FogImage* fog_image = w.get_resource<FogImage>();
    const engine::Handle<render::Image> fog = fog_image ? fog_image->image : engine::Handle<render::Image>{};

    std::vector<engine::Entity> cameras;
    for (auto [e, cam, pass, at] :
         w.query<engine::Entity, const render::Camera3d, const FogPass, const engine::GlobalTransform>())
        cameras.push_back(e);
    for (engine::Entity e : cameras) {
        const render::Camera3d cam = *w.get<render::Camera3d>(e);
        const FogPass settings = *w.get<FogPass>(e);
        const engine::GlobalTransform at = *w.get<engine::GlobalTransform>(e);
        if (!w.contains<Veiled>(e)) {
            Veiled v;
            // Kept as drawn, so that the pass hands the window the very
            // colours the camera would have written there.
            render::Image picture = render::Image::target_with_depth(width, height);
            picture.encoding = render::Encoding::linear;
            v.picture = images->add(std::move(picture));
            v.material = materials->add(FogMaterial{v.picture, fog, {}, settings.area, settings.tint});
            v.before = cam.target;
            v.pass = w.spawn(render::QuadPass{render::WindowTarget{}, cam.order, cam.active},
                             render::MeshMaterial<FogMaterial>{v.material}, PassOf{e});
            w.insert(e, std::move(v));
        }
        const Veiled& v = *w.get<Veiled>(e);
        // The picture follows the window's size.
        if (const render::Image* pic = images.read().get(v.picture); pic && (pic->width != width || pic->height != height))
            images->get_mut(v.picture)->resize(width, height);
        if (!same_target(cam.target, v.picture)) w.get_mut<render::Camera3d>(e)->target = render::ImageTarget{v.picture, scale};
        if (const render::QuadPass* q = w.get<render::QuadPass>(v.pass)) {
            const render::QuadPass want{render::WindowTarget{}, cam.order, cam.active};
            if (!(*q == want)) w.get_mut<render::QuadPass>(v.pass).set_if_changed(want);
        }
        // The material changes with the camera, the window and the fog image;
        // written only when one did.
        FogMaterial next{v.picture, fog, {}, settings.area, settings.tint};
        const float aspect = static_cast<float>(width) / static_cast<float>(height);
        if (auto inv = inverse(clip_from_world(cam, aspect, at))) next.world_from_clip = *inv;
        const FogMaterial* now = materials.read().get(v.material);
        if (now && !(*now == next)) *materials->get_mut(v.material) = std::move(next);
    }
}

void FogPassPlugin::build(engine::App& app) {
    if (!app.world().has<FogImage>()) app.insert_resource(FogImage{});
    app.add_plugin(render::MaterialPlugin<FogMaterial>{});
    app.add_systems(engine::PostUpdate, ENGINE_SYSTEM(follow)
                                            .after(ENGINE_SYSTEM(engine::propagate_transforms_system))
                                            .before(engine::set_label<render::RenderSync>()));
}

}  // namespace client::battle::fogpass
