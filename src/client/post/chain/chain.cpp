/*
 * Sends a camera's picture through a row of full-screen passes before it reaches its destination.
 * follow plans the steps each camera wants, takes the chain off cameras that want none, and hands
 * the others to follow_one. That sizes the pictures, points the camera at the chain's scene
 * picture and gives the steps their passes, where the last picture-making step writes to the
 * camera's former target. The Chain component on the camera holds that target, the pictures, the
 * materials and the pass entities from frame to frame, and materials and passes are rewritten only
 * when they differ.
 */
#include "client/post/chain/chain.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "client/post/chain/focus.h"
#include "client/post/edges.h"
#include "client/post/grade.h"
#include "client/post/occlusion.h"
#include "render/effects.h"
#include "render/material.h"
#include "render/quad_pass.h"
#include "render/window.h"

namespace client::post::chain {

namespace {

using ::render::CameraTarget;
using ::render::Image;
using ::render::ImageTarget;

// False for an empty scene handle, so a new chain does not take its camera's target for its own
// picture.
bool is_scene(const CameraTarget& t, const engine::Handle<Image>& scene) {
    const auto* i = std::get_if<ImageTarget>(&t);
    return scene && i && i->image == scene;
}

// The destination's size, and whether it shows its bytes as sRGB.
struct Where {
    std::uint32_t width = 0, height = 0;
    float scale = 1;
    // Stays true for a window; only a float32 image clears it.
    bool encoded = true;
};

// Width and height stay 0 when the window or image is not there, which follow_one reads as not
// ready. A target that is no window has to be an ImageTarget, or std::get throws.
Where where(engine::World& w, const CameraTarget& t) {
    Where d;
    if (std::holds_alternative<::render::WindowTarget>(t)) {
        if (const ::render::Window* win = ::render::primary_window(w)) {
            d.width = win->physical_width;
            d.height = win->physical_height;
            d.scale = win->scale_factor();
        }
        return d;
    }
    const auto& it = std::get<ImageTarget>(t);
    const auto* images = w.get_resource<engine::Assets<Image>>();
    if (const Image* img = images && it.image ? images->get(it.image) : nullptr) {
        d.width = img->width;
        d.height = img->height;
        d.encoded = img->encoding != ::render::Encoding::float32;
    }
    d.scale = it.scale_factor;
    return d;
}

// A picture of the chain at its size: made, or resized when it differs.
void keep_image(engine::Assets<Image>& images, engine::Handle<Image>& h, Image fresh) {
    // Encoding and sampler of the fresh image count only here; later calls compare nothing but the
    // size.
    if (!h) {
        h = images.add(std::move(fresh));
        return;
    }
    const Image* now = images.get(h);
    // Resized in place, so the handle stays the same for the materials and targets that hold it.
    if (!now || now->width != fresh.width || now->height != fresh.height) {
        if (Image* m = images.get_mut(h)) m->resize(fresh.width, fresh.height);
    }
}

// Floats carry light above 1 from step to step without cutting it off, and clamping keeps a read
// past one edge from fetching the opposite one.
Image plain_picture(std::uint32_t width, std::uint32_t height) {
    Image img = Image::target(width, height);
    img.encoding = ::render::Encoding::float32;
    img.sampler.wrap_u = img.sampler.wrap_v = img.sampler.wrap_w = ::render::Wrap::clamp;
    img.sampler.mipmaps = false;
    return img;
}

// Half the size each way, but at least one pixel: 1920 x 1080 gives 960 x 540, and a width of 1
// stays 1 instead of becoming 0.
Image visibility_picture(std::uint32_t width, std::uint32_t height) {
    Image img = Image::target(std::max<std::uint32_t>(width / 2, 1), std::max<std::uint32_t>(height / 2, 1));
    img.encoding = ::render::Encoding::linear;
    img.sampler.wrap_u = img.sampler.wrap_v = img.sampler.wrap_w = ::render::Wrap::clamp;
    img.sampler.mipmaps = false;
    return img;
}

// The pass of one step: its material made or written when it differs,
// its QuadPass (and for the tone step its effects) likewise.
template <class K>
engine::Entity put(engine::World& w, engine::Handle<K>& h, const K& want, engine::Entity pass, engine::Entity camera,
                   const ::render::QuadPass& quad) {
    auto assets = w.get_resource_mut<engine::Assets<K>>();
    if (!assets) return pass;
    // An unchanged material is only read, so a still picture causes no asset writes.
    if (!h) h = assets->add(want);
    else if (const K* now = assets.read().get(h); !now || !(*now == want)) *assets->get_mut(h) = want;
    // A default entity is not alive, so the first call spawns the pass. The material handle is
    // attached only here, so h must stay the same for as long as the pass lives. StepOf leads back
    // to the camera for drop_orphans.
    if (!w.alive(pass)) return w.spawn(quad, ::render::MeshMaterial<K>{h}, StepOf{camera});
    if (const auto* q = w.get<::render::QuadPass>(pass); !q || !(*q == quad)) w.insert(pass, quad);
    return pass;
}

// Passes and material handles go together, since put attaches a material only when it spawns a
// pass. An entry that never got a pass, such as the veil's, is not alive and is passed over. The
// pictures and c.steps are left to the caller.
void drop_passes(engine::World& w, Chain& c) {
    for (engine::Entity p : c.passes)
        if (w.alive(p)) w.despawn(p);
    c.passes.clear();
    c.focus = {};
    c.bloom = {};
    c.tone = {};
    c.visibility_step = {};
    c.occlusion = {};
    c.edges = {};
    c.grade = {};
    c.sharpen = {};
    c.antialias = {};
}

// Passes whose camera went or lost its chain go.
void drop_orphans(engine::World& w) {
    // A camera that is despawned takes its Chain, and with it the list of passes, along; StepOf is
    // then the only way to find them. They are gathered before despawning so that the query is not
    // disturbed.
    std::vector<engine::Entity> gone;
    for (auto [e, of] : w.query<engine::Entity, const StepOf>())
        if (!w.alive(of.camera) || !w.contains<Chain>(of.camera)) gone.push_back(e);
    for (engine::Entity e : gone) w.despawn(e);
}

void unchain(engine::World& w, engine::Entity e) {
    if (!w.get<Chain>(e)) return;
    Chain* c = &*w.get_mut<Chain>(e);
    drop_passes(w, *c);
    const CameraTarget back = c->destination;
    const engine::Handle<Image> scene = c->scene;
    // The target is given back only while it still is the scene picture; one that something else
    // has set since is kept.
    if (const auto* cam = w.get<::render::Camera3d>(e); cam && is_scene(cam->target, scene))
        w.get_mut<::render::Camera3d>(e)->target = back;
    w.remove<Chain>(e);
    w.remove<VeilSlot>(e);
}

// Width, height and the size of one pixel as a fraction of each. Both must be above 0, which
// follow_one checks before it calls this.
std::array<float, 4> size_of(std::uint32_t width, std::uint32_t height) {
    const float fw = static_cast<float>(width), fh = static_cast<float>(height);
    return {fw, fh, 1.0f / fw, 1.0f / fh};
}

// What the tone step scales the picture by for the sun there is.
float sun_calibration(engine::World& w) {
    float lux = 0;
    for (auto [e, light] : w.query<engine::Entity, const ::render::DirectionalLight>()) {
        (void)e;
        // A light with an infinite or NaN illuminance is ignored, and a negative one cannot get
        // below the starting 0.
        if (std::isfinite(light.illuminance)) lux = std::max(lux, light.illuminance);
    }
    // The brightest light decides. Twice reference_lux gives 0.5, a twentieth of it would give 20
    // and is held at 8, and no light at all gives 1.
    return lux > 0 ? std::clamp(reference_lux / lux, 0.125f, 8.0f) : 1.0f;
}

// The entity must have a Camera3d and steps must not be empty; follow queues only such cameras.
// The order inside matters: the destination is settled first, then the pictures, then the camera's
// target, and the passes last, as they refer to all of these.
void follow_one(engine::World& w, engine::Entity e, const std::vector<Step>& steps, const Wants& wants,
                float calibration) {
    if (!w.contains<Chain>(e)) {
        Chain fresh;
        fresh.destination = w.get<::render::Camera3d>(e)->target;
        w.insert(e, std::move(fresh));
    }
    // A copy from before the redirect, so both tests of cam.target below see what the camera
    // pointed at when the frame's call began.
    const ::render::Camera3d cam = *w.get<::render::Camera3d>(e);
    Chain& c = *w.get_mut<Chain>(e);
    // Whatever else pointed the camera elsewhere chose a new destination.
    if (!is_scene(cam.target, c.scene)) c.destination = cam.target;
    const Where dest = where(w, c.destination);
    if (dest.width == 0 || dest.height == 0) return;  // nothing to size the pictures by yet

    {
        auto images = w.get_resource_mut<engine::Assets<Image>>();
        if (!images) return;
        c.width = dest.width;
        c.height = dest.height;
        keep_image(images.get(), c.scene, Image::picture(dest.width, dest.height));
        // The last picture-making step writes to the destination, so two such steps need one
        // picture between them; from three on, two take turns.
        const bool two = std::count_if(steps.begin(), steps.end(), makes_picture) > 2;
        keep_image(images.get(), c.pictures[0], plain_picture(dest.width, dest.height));
        if (two) keep_image(images.get(), c.pictures[1], plain_picture(dest.width, dest.height));
        const bool occludes = std::find(steps.begin(), steps.end(), Step::visibility) != steps.end();
        if (occludes) keep_image(images.get(), c.visibility, visibility_picture(dest.width, dest.height));
        else c.visibility = {};
    }
    if (!is_scene(cam.target, c.scene)) w.get_mut<::render::Camera3d>(e)->target = ImageTarget{c.scene, dest.scale};

    // Passes are matched to steps by index, so any change in the list rebuilds them all. The empty
    // entities put in here are filled by put.
    if (c.steps != steps) {
        drop_passes(w, c);
        c.steps = steps;
        c.passes.assign(steps.size(), engine::Entity{});
    }

    // Copied: the tone step's pass gets effects of its own, which may move
    // the camera's in their store.
    const std::optional<::render::CameraEffects> fx_copy =
        w.get<::render::CameraEffects>(e) ? std::optional(*w.get<::render::CameraEffects>(e)) : std::nullopt;
    const ::render::CameraEffects* fx = fx_copy ? &*fx_copy : nullptr;
    // These can stay pointers, as nothing below adds or removes such components, whereas passes do
    // get CameraEffects.
    const auto* soft = w.get<edges::SoftEdges>(e);
    const auto* gr = w.get<grade::Grade>(e);
    const auto* curves = w.get<grade::GradeCurves>(e);
    // Other projections keep this near value and have no fov_y, which leaves the focus step
    // without a lens.
    float near = 0.1f;
    std::optional<float> fov_y;
    if (const auto* p = std::get_if<::render::Perspective>(&cam.projection)) near = p->near, fov_y = p->fov_y;

    const std::array<float, 4> size = size_of(c.width, c.height);
    // The grading's exposure is in powers of two: 1 with a calibration of 0.5 gives 2 x 0.5 = 1.
    const ::render::ColorGrading g = fx ? fx->grading : ::render::ColorGrading{};
    // The look's exposure over the sun's calibration.
    const float exposure = std::exp2(g.exposure) * calibration;
    engine::Handle<Image> current = c.scene;
    // Ends one past the last step that makes a picture, so the step at last - 1 is the final one;
    // later steps that make none do not take its place.
    std::size_t last = steps.size();
    while (last > 0 && !makes_picture(steps[last - 1])) --last;
    int next = 0;
    bool veiled = false;
    for (std::size_t i = 0; i < steps.size(); ++i) {
        const Step s = steps[i];
        const bool final_step = i + 1 == last;
        ::render::QuadPass quad;
        quad.order = cam.order;
        quad.active = cam.active;
        // Passes share the camera's order and are told apart by this number, counted from 1.
        quad.step = static_cast<int>(i) + 1;
        engine::Handle<Image> output;
        // Has a target of its own and leaves output empty, so neither the turn of the two pictures
        // nor current moves on.
        if (s == Step::visibility) {
            quad.target = ImageTarget{c.visibility, 1};
        } else if (final_step) {
            quad.target = c.destination;
        } else {
            // Taking turns keeps a step from reading the picture it writes. With four
            // picture-making steps the writes go to 0, 1, 0 and the destination, the reads come
            // from the scene, 0, 1 and 0.
            output = c.pictures[static_cast<std::size_t>(next)];
            next = 1 - next;
            quad.target = ImageTarget{output, 1};
        }
        // The step's input coding and what it writes.
        const Coding coding{0, final_step && dest.encoded ? 1.0f : 0.0f, 0, 0};
        engine::Entity& pass = c.passes[i];
        switch (s) {
            case Step::visibility: {
                // Reads the scene itself, not current. The third value follows the height: 1080
                // pixels give 16.2, and below about 133 it stays at 2.
                VisibilityStep v{c.scene, {size[2], size[3], std::max(2.0f, 0.015f * size[1]), 0}, {0.35f, near, 0, 0}};
                pass = put(w, c.visibility_step, v, pass, e, quad);
                break;
            }
            case Step::occlusion:
                // Needs a visibility step earlier in the list, since c.visibility is emptied when
                // the steps have none.
                pass = put(w, c.occlusion, OcclusionStep{current, c.visibility, occlusion_strength(wants)}, pass, e, quad);
                break;
            // No pass is made here. The slot on the camera says what to read, where to write and
            // in which order, and the steps after it go on as if the picture had been drawn.
            case Step::veil: {
                veiled = true;
                VeilSlot slot{current, c.scene, quad.target, quad.order, quad.step, quad.active};
                if (const VeilSlot* now = w.get<VeilSlot>(e); !now || !(*now == slot)) w.insert(e, slot);
                break;
            }
            case Step::focus: {
                FocusStep f{current, c.scene, {0, 2.75f, near, 0}, {1e30f, 0, 0, 0}, size};
                // A lens only for a perspective camera; otherwise the step copies.
                if (fx && fx->depth_of_field && fov_y) {
                    // The lens works in pixels of the destination's height. An infinite max_depth
                    // is cut to 1e30, so the material gets a finite number.
                    f.lens = focus::lens(*fx->depth_of_field, *fov_y, near, size[1]);
                    f.reach[0] = std::min(fx->depth_of_field->max_depth, 1e30f);
                }
                pass = put(w, c.focus, f, pass, e, quad);
                break;
            }
            case Step::bloom: {
                // The exposure comes first, so that the bloom's threshold is
                // in the look's units.
                pass = put(w, c.bloom, BloomStep{current, exposure}, pass, e, quad);
                // Only the bloom of the camera's effects: the rest are the
                // camera view's and the other steps'.
                ::render::CameraEffects bloom_fx;
                // Set whatever the camera's own effects say; a camera without effects gets the
                // default bloom settings.
                bloom_fx.hdr = true;
                if (fx) bloom_fx.bloom = fx->bloom;
                if (const auto* now = w.get<::render::CameraEffects>(pass); !now || !(*now == bloom_fx)) w.insert(pass, bloom_fx);
                break;
            }
            case Step::tone: {
                // The curve's number in the tone step.
                float curve = 1;
                // Without effects, or with a tonemapper not tested here, the curve stays 1.
                if (fx && fx->tonemapper == ::render::Tonemapper::aces_fitted) curve = 0;
                if (fx && fx->tonemapper == ::render::Tonemapper::none) curve = 2;
                if (fx && fx->tonemapper == ::render::Tonemapper::reinhard) curve = 3;
                // After the bloom step: its encoded picture, decoded and
                // scaled back.
                const bool bloomed = i > 0 && steps[i - 1] == Step::bloom;
                // The bloom step has already applied the exposure, so after it the tone step
                // scales by pass_light_range instead; using exposure again would count it twice.
                // Only the step directly before is looked at.
                Coding tone_coding = coding;
                if (bloomed) tone_coding[0] = 1;
                ToneStep t{current,
                           {bloomed ? ::render::pass_light_range : exposure, g.temperature, g.tint, g.post_saturation},
                           {g.midtones.contrast, g.shadows.lift, curve, g.midtones.gamma},
                           {g.hue, g.shadows.saturation, g.highlights.saturation, g.highlights.gain},
                           tone_coding};
                pass = put(w, c.tone, t, pass, e, quad);
                break;
            }
            case Step::edges:
                pass = put(w, c.edges, EdgesStep{current, c.scene, soft ? soft->settings : std::array<float, 4>{}, size, coding},
                           pass, e, quad);
                break;
            case Step::grade:
                // Empty curves and a default Grade only stand in here, since follow plans for a
                // grade only when both components and the curve image are there.
                pass = put(w, c.grade,
                           GradeStep{current, curves ? curves->image : engine::Handle<Image>{}, gr ? *gr : grade::Grade{},
                                     size, coding},
                           pass, e, quad);
                break;
            case Step::sharpen:
                pass = put(w, c.sharpen,
                           SharpenStep{current, fx && fx->sharpening ? fx->sharpening->strength : 0.0f, size, coding}, pass,
                           e, quad);
                break;
            case Step::antialias: {
                // A multisample count above 1 asks for this step just as smaa does.
                const bool wanted = fx && (fx->smaa || fx->multisample > 1);
                pass = put(w, c.antialias, AntialiasStep{current, wanted ? 1.0f : 0.0f, size, coding}, pass, e, quad);
                break;
            }
        }
        // Moved on only after the step has taken the old current as its input. The final step has
        // no output and leaves it alone.
        if (makes_picture(s) && output) current = output;
    }
    // Clears a slot left from a frame whose steps still had a veil.
    if (!veiled && w.contains<VeilSlot>(e)) w.remove<VeilSlot>(e);
}

}  // namespace

void follow(engine::World& w) {
    drop_orphans(w);
    struct Todo {
        engine::Entity camera;
        std::vector<Step> steps;
    };
    // The query only gathers; chains are added and removed after it, when no component is being
    // walked any more.
    std::vector<Todo> todo;
    std::vector<engine::Entity> gone;
    const auto* images = w.get_resource<engine::Assets<Image>>();
    for (auto [e, cam, fx, soft, occ, gr, curves, chain] :
         w.query<engine::Entity, const ::render::Camera3d, engine::Opt<const ::render::CameraEffects>,
                 engine::Opt<const edges::SoftEdges>, engine::Opt<const occlusion::Occlusion>,
                 engine::Opt<const grade::Grade>, engine::Opt<const grade::GradeCurves>, engine::Opt<const Chain>>()) {
        (void)cam;
        Wants wants;
        wants.effects = fx;
        wants.edges = soft;
        wants.occlusion = occ;
        // A curve image not at hand skips the whole grade, vignette included.
        wants.grade = gr && curves && curves->image && images && images->get(curves->image);
        wants.veil = w.contains<Veil>(e);
        std::vector<Step> steps = plan(wants);
        // A camera that wants nothing and has no chain is left untouched.
        if (steps.empty()) {
            if (chain) gone.push_back(e);
        } else {
            todo.push_back({e, std::move(steps)});
        }
    }
    for (engine::Entity e : gone) unchain(w, e);
    // The wants are read again per camera: the passes made for one camera
    // may move the components of another in their stores.
    const float calibration = sun_calibration(w);
    for (auto& t : todo) {
        const auto* fx = w.get<::render::CameraEffects>(t.camera);
        const std::optional<::render::CameraEffects> effects = fx ? std::optional(*fx) : std::nullopt;
        // Grade and veil stay unset, because the steps are already planned and follow_one uses
        // these wants only for the occlusion strength.
        Wants wants;
        wants.effects = effects ? &*effects : nullptr;
        wants.edges = w.get<edges::SoftEdges>(t.camera);
        wants.occlusion = w.get<occlusion::Occlusion>(t.camera);
        follow_one(w, t.camera, t.steps, wants, calibration);
    }
}

// Includes cameras whose destination has no size yet, as follow_one adds the Chain before it looks
// at the size.
std::size_t chained_cameras(engine::World& w) {
    std::size_t n = 0;
    for (auto [e, c] : w.query<engine::Entity, const Chain>()) (void)e, (void)c, ++n;
    return n;
}

void ChainPlugin::build(engine::App& app) {
    add_step_kinds(app);
    app.configure_sets(engine::PostUpdate, engine::set<Redirect>());
    // Before RenderSync, so that the new targets and passes are in place when the renderer takes
    // over the frame; others can order themselves around the Redirect set.
    app.add_systems(engine::PostUpdate, ENGINE_SYSTEM(follow)
                                            .in_set<Redirect>()
                                            .after(ENGINE_SYSTEM(engine::propagate_transforms_system))
                                            .before(engine::set_label<::render::RenderSync>()));
}

}  // namespace client::post::chain
