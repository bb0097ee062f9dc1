/*
 * Lays fog over what a camera with `FogPass` draws, using a quad pass that reads the camera's
 * picture and depth. There are two routes: a camera with a post chain gets a pass in the chain's
 * slot, recorded in `InChain`; any other camera is redirected into a picture of its own, which the
 * pass then draws into the window, recorded in `Veiled`. `follow` runs every frame, first undoing
 * what is no longer wanted, then serving the chained cameras, then the rest. `PassOf` links a pass
 * back to its camera, which is how orphans are found. Cameras can change route at any time, so
 * each route clears the other's leftovers.
 */
#include "client/battle/fogpass/fogpass.h"

#include <materials/fog_pass.h>

#include <utility>
#include <vector>

#include "client/post/chain/chain.h"
#include "render/quad_pass.h"
#include "render/window.h"

namespace client::battle::fogpass {

render::MaterialSource FogMaterial::source() const { return {embedded::fog_pass()}; }

void FogMaterial::write(render::MaterialWriter& w) const {
    w.texture("picture", picture, render::DefaultTexture::black);
    // A camera with a picture of its own leaves `depth` empty, because that picture was created
    // with its depth and one handle serves for both. The chain names a depth picture separately.
    w.depth_texture("depth", depth ? depth : picture);
    w.texture("fog", fog, render::DefaultTexture::white);
    w.set_mat4("worldFromClip", world_from_clip);
    w.set_vec4("area", area);
    w.set_vec4("tint", tint);
    // Tells the shader whether a fog image is set, since the white fallback alone would not show
    // the difference.
    w.set("veiled", fog ? 1.0f : 0.0f);
}

namespace {

// A target that is not an image, such as the window, never matches.
bool same_target(const render::CameraTarget& t, const engine::Handle<render::Image>& picture) {
    const auto* image = std::get_if<render::ImageTarget>(&t);
    return image && image->image == picture;
}

// Passes whose camera went or no longer asks for the veil go; such a camera
// draws where it drew before.
void drop_orphans(engine::World& w) {
    // Collected first, because despawning and removing components inside the loop would change the
    // world while the query walks it.
    std::vector<std::pair<engine::Entity, engine::Entity>> gone;
    for (auto [e, of] : w.query<engine::Entity, const PassOf>())
        if (!w.alive(of.camera) || !w.contains<FogPass>(of.camera)) gone.emplace_back(e, of.camera);
    for (auto [pass, cam] : gone) {
        w.despawn(pass);
        // A camera that is gone takes its components with it, so there is nothing to give back.
        if (!w.alive(cam)) continue;
        w.remove<InChain>(cam);
        w.remove<post::chain::Veil>(cam);
        if (const Veiled* v = w.get<Veiled>(cam)) {
            // The old target is given back only while the camera still draws into the veil's
            // picture; one set by other code since then is left alone.
            const render::CameraTarget before = v->before;
            if (const render::Camera3d* c = w.get<render::Camera3d>(cam); c && same_target(c->target, v->picture)) {
                w.get_mut<render::Camera3d>(cam)->target = before;
            }
            w.remove<Veiled>(cam);
        }
    }
}

}  // namespace

namespace {

// Leaves the drawing into the window to the chain: the pass and picture of
// its own go, and a chain that took that picture for its destination gets
// the one the camera had before.
void leave_to_chain(engine::World& w, engine::Entity e) {
    const Veiled* v = w.get<Veiled>(e);
    if (!v) return;
    // A copy, because the despawn below changes the world that `v` points into, and the fields are
    // needed after it.
    const Veiled old = *v;
    if (w.alive(old.pass)) w.despawn(old.pass);
    if (auto* c = w.get<post::chain::Chain>(e); c && same_target(c->destination, old.picture))
        w.get_mut<post::chain::Chain>(e)->destination = old.before;
    w.remove<Veiled>(e);
}

// The chain's fog step: the pass reads the picture its slot names, with
// the scene picture's depth, and draws into the slot's target.
void follow_in_chain(engine::World& w, engine::Entity e, const engine::Handle<render::Image>& fog) {
    // Comes before the slot is looked at, so a camera that has just gained a chain loses its own
    // window pass even while the chain has no slot yet.
    leave_to_chain(w, e);
    const post::chain::VeilSlot* slot = w.get<post::chain::VeilSlot>(e);
    if (!slot) {
        // Until the chain has a slot for it.
        if (const InChain* in = w.get<InChain>(e); in && w.alive(in->pass)) w.despawn(in->pass);
        w.remove<InChain>(e);
        return;
    }
    // Copied for the same reason as above: spawning and inserting follow, and `slot` points into
    // the world.
    const post::chain::VeilSlot where = *slot;
    auto images = w.get_resource<engine::Assets<render::Image>>();
    auto materials = w.get_resource_mut<engine::Assets<FogMaterial>>();
    if (!images || !materials) return;
    const render::Camera3d cam = *w.get<render::Camera3d>(e);
    const FogPass settings = *w.get<FogPass>(e);
    const engine::GlobalTransform at = *w.get<engine::GlobalTransform>(e);
    FogMaterial next{where.picture, fog, {}, settings.area, settings.tint, where.depth};
    // The aspect comes from the depth picture, not the window, and the height test keeps the
    // division valid. If the picture is missing or the matrix has no inverse, `world_from_clip`
    // keeps its default.
    if (const render::Image* pic = images->get(where.depth); pic && pic->height > 0) {
        const float aspect = static_cast<float>(pic->width) / static_cast<float>(pic->height);
        if (auto inv = inverse(clip_from_world(cam, aspect, at))) next.world_from_clip = *inv;
    }
    const render::QuadPass quad{where.target, where.order, where.active, where.step};
    // The first time, the material and pass are created with their final values, so there is
    // nothing left to compare. Later frames take the path below.
    if (!w.contains<InChain>(e)) {
        InChain in;
        in.material = materials->add(next);
        in.pass = w.spawn(quad, render::MeshMaterial<FogMaterial>{in.material}, PassOf{e});
        w.insert(e, std::move(in));
        return;
    }
    const InChain in = *w.get<InChain>(e);
    // Compared through the read-only view first, so an unchanged camera leaves the stored material
    // untouched.
    if (const FogMaterial* now = materials.read().get(in.material); now && !(*now == next))
        *materials->get_mut(in.material) = std::move(next);
    if (const render::QuadPass* q = w.get<render::QuadPass>(in.pass); q && !(*q == quad)) w.insert(in.pass, quad);
}

}  // namespace

void follow(engine::World& w) {
    // Must come before the loops: a camera that lost its `FogPass` is in none of the queries
    // below, so this is where its target is restored.
    drop_orphans(w);
    {
        const FogImage* fog_image = w.get_resource<FogImage>();
        // An absent resource or an unset image both end as an empty handle, and the pass then runs
        // with `veiled` at 0.
        const engine::Handle<render::Image> fog = fog_image ? fog_image->image : engine::Handle<render::Image>{};
        // The entities are gathered before any work, since the loops below insert components and
        // spawn passes.
        std::vector<engine::Entity> chained, unchained;
        for (auto [e, pass, chain] : w.query<engine::Entity, const FogPass, engine::Opt<const post::chain::Chain>>()) {
            (void)pass;
            (chain ? chained : unchained).push_back(e);
        }
        for (engine::Entity e : chained) {
            if (!w.contains<post::chain::Veil>(e)) w.insert(e, post::chain::Veil{});
            follow_in_chain(w, e, fog);
        }
        for (engine::Entity e : unchained) {
            if (!w.contains<post::chain::Veil>(e)) w.insert(e, post::chain::Veil{});
            // The camera has lost its chain, so its chain pass goes. The later part of this same
            // call then gives it a picture of its own, if there is a window.
            if (const InChain* in = w.get<InChain>(e)) {
                if (w.alive(in->pass)) w.despawn(in->pass);
                w.remove<InChain>(e);
            }
        }
    }
    // From here on only cameras without a chain are handled. The chained ones are already done, so
    // a missing or minimised window does not hold them up.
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
    // The query also asks for the camera and its transform, so the components read in the loop
    // below are there to dereference.
    for (auto [e, cam, pass, at] :
         w.query<engine::Entity, const render::Camera3d, const FogPass, const engine::GlobalTransform>())
        if (!w.contains<post::chain::Chain>(e)) cameras.push_back(e);
    for (engine::Entity e : cameras) {
        const render::Camera3d cam = *w.get<render::Camera3d>(e);
        const FogPass settings = *w.get<FogPass>(e);
        const engine::GlobalTransform at = *w.get<engine::GlobalTransform>(e);
        // First frame of the veil for this camera: the picture, material and pass are made once
        // and kept in `Veiled`.
        if (!w.contains<Veiled>(e)) {
            Veiled v;
            // Kept as drawn, so that the pass hands the window the very
            // colours the camera would have written there.
            render::Image picture = render::Image::target_with_depth(width, height);
            picture.encoding = render::Encoding::linear;
            v.picture = images->add(std::move(picture));
            v.material = materials->add(FogMaterial{v.picture, fog, {}, settings.area, settings.tint});
            // Must be saved before the redirect below overwrites the target; both ways out of the
            // veil give this value back.
            v.before = cam.target;
            v.pass = w.spawn(render::QuadPass{render::WindowTarget{}, cam.order, cam.active},
                             render::MeshMaterial<FogMaterial>{v.material}, PassOf{e});
            w.insert(e, std::move(v));
        }
        const Veiled& v = *w.get<Veiled>(e);
        // The picture follows the window's size.
        if (const render::Image* pic = images.read().get(v.picture); pic && (pic->width != width || pic->height != height))
            images->get_mut(v.picture)->resize(width, height);
        // `cam` was copied before the veil was set up, so a new camera still shows its old target
        // here and is redirected in the same frame.
        if (!same_target(cam.target, v.picture)) w.get_mut<render::Camera3d>(e)->target = render::ImageTarget{v.picture, scale};
        if (const render::QuadPass* q = w.get<render::QuadPass>(v.pass)) {
            // Order and activity are carried over from the camera, so switching the camera off
            // also stops its pass.
            const render::QuadPass want{render::WindowTarget{}, cam.order, cam.active};
            if (!(*q == want)) w.get_mut<render::QuadPass>(v.pass).set_if_changed(want);
        }
        // The material changes with the camera, the window and the fog image;
        // written only when one did.
        FogMaterial next{v.picture, fog, {}, settings.area, settings.tint};
        // The height was checked to be non-zero above; a window of 1920 by 1080 gives about 1.78.
        const float aspect = static_cast<float>(width) / static_cast<float>(height);
        if (auto inv = inverse(clip_from_world(cam, aspect, at))) next.world_from_clip = *inv;
        const FogMaterial* now = materials.read().get(v.material);
        // A newly made material still has the default matrix, so this also fills it in before its
        // first frame is drawn.
        if (now && !(*now == next)) *materials->get_mut(v.material) = std::move(next);
    }
}

void FogPassPlugin::build(engine::App& app) {
    // An image resource that is already there is kept; otherwise an empty one stands in.
    if (!app.world().has<FogImage>()) app.insert_resource(FogImage{});
    app.add_plugin(render::MaterialPlugin<FogMaterial>{});
    app.configure_sets(engine::PostUpdate, engine::set<post::chain::Redirect>());
    // The order matters on both sides. The matrix needs this frame's camera transforms, and the
    // slots and targets are read after the chain's redirect step. Running before the render sync
    // lets the new passes and materials reach the same frame.
    app.add_systems(engine::PostUpdate, ENGINE_SYSTEM(follow)
                                            .after(ENGINE_SYSTEM(engine::propagate_transforms_system))
                                            .after(engine::set_label<post::chain::Redirect>())
                                            .before(engine::set_label<render::RenderSync>()));
}

}  // namespace client::battle::fogpass
