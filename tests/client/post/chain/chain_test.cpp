// The post chain: which steps a camera's look asks for, and how the chain
// keeps a camera's passes, pictures and destination (headless renderer).
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "client/post/chain/chain.h"
#include "client/post/chain/plan.h"
#include "client/post/grade.h"
#include "render/effects.h"
#include "render/plugin.h"
#include "render/quad_pass.h"

namespace {

using namespace client::post;
using chain::Step;

// Builds a look for the tests. HDR is switched on in each, and a sharpening of 0 leaves that
// effect unset instead of setting it to nothing. So effects(0, false, 0) is the bare look, which
// asks for the tone step alone.
render::CameraEffects effects(std::uint32_t multisample, bool smaa, float sharpen) {
    render::CameraEffects fx;
    fx.hdr = true;
    fx.multisample = multisample;
    if (smaa) fx.smaa = render::SmaaPreset::high;
    if (sharpen > 0) fx.sharpening = render::Sharpening{sharpen, false};
    return fx;
}

// Checks the plan on its own, with no app, camera or renderer: a Wants goes in, a list of steps
// comes out. The lists are compared whole, so a missing, extra or misplaced step fails its case.
TEST(ChainPlan, StepsInTheirOrderAsTheLookAsks) {
    const render::CameraEffects low = effects(4, false, 0), medium = effects(0, true, 0.35f), bare = effects(0, false, 0);
    // The other looks are copied from these, so each differs from its base by one effect and a
    // changed step list can be traced to that effect.
    render::CameraEffects bloomy = bare, high = effects(0, true, 0);
    bloomy.bloom = render::Bloom{};
    bloomy.bloom->intensity = 0.3f;
    high.ambient_occlusion = render::AmbientOcclusion{render::AmbientOcclusionLevel::medium, 0.25f};
    render::CameraEffects soft_focus = bloomy, soft_focus_low = low;
    soft_focus.depth_of_field = soft_focus_low.depth_of_field = render::DepthOfField{};
    // The first number is the strength. The two differ only there, so the case with soft_off shows
    // that a component which is present but has strength 0 adds no edges step.
    const edges::SoftEdges soft{{0.6f, 0.004f, 0.0011f, 0}}, soft_off{{0, 0.004f, 0.0011f, 0}};
    const occlusion::Occlusion occ{{0.7f, 0, 0, 0}};
    struct Case {
        const char* what;
        chain::Wants wants;
        std::vector<Step> steps;
    };
    // The Wants are filled by position: the look, the soft edges, the occlusion, then two flags.
    // The first flag asks for the grade step and the second for the veil, as the two cases that
    // set only one of them show. Swapping the flags would still compile.
    const Case cases[] = {
        {"no effects: no chain", {nullptr, &soft, &occ, true, true}, {}},
        {"multisampled: anti-aliasing, no soft edges or occlusion",
         {&low, &soft, &occ, true, false},
         {Step::tone, Step::grade, Step::antialias}},
        {"everything", {&medium, &soft, &occ, true, true},
         {Step::visibility, Step::occlusion, Step::veil, Step::tone, Step::edges, Step::grade, Step::sharpen, Step::antialias}},
        {"strength 0 switches a step off", {&medium, &soft_off, nullptr, false, false},
         {Step::tone, Step::sharpen, Step::antialias}},
        {"the tone step alone", {&bare, nullptr, nullptr, false, false}, {Step::tone}},
        {"bloom before tone", {&bloomy, nullptr, nullptr, false, false}, {Step::bloom, Step::tone}},
        {"the renderer's ambient occlusion alone: the occlusion step stands for it",
         {&high, nullptr, nullptr, false, false},
         {Step::visibility, Step::occlusion, Step::tone, Step::antialias}},
        {"the veil before tone", {&bare, nullptr, nullptr, true, true}, {Step::veil, Step::tone, Step::grade}},
        {"depth of field after the veil, before bloom", {&soft_focus, nullptr, nullptr, false, true},
         {Step::veil, Step::focus, Step::bloom, Step::tone}},
        {"multisampled: no depth of field", {&soft_focus_low, nullptr, nullptr, false, false},
         {Step::tone, Step::antialias}},
    };
    for (const Case& c : cases) EXPECT_EQ(chain::plan(c.wants), c.steps) << c.what;
    // An occlusion of the camera's own wins over the look's ambient occlusion: 0.7 with both
    // present, 0.5 from the look alone, and 0 when neither asks for it.
    EXPECT_EQ(chain::occlusion_strength({&high, nullptr, &occ, false, false}), 0.7f);
    EXPECT_EQ(chain::occlusion_strength({&high, nullptr, nullptr, false, false}), 0.5f);
    EXPECT_EQ(chain::occlusion_strength({&bare, nullptr, nullptr, false, false}), 0.0f);
}

// An app on the no-op backend with one camera that draws into a 64 by 36 image. The constructor
// runs no frame, so a test can put effects on the camera before the chain first sees it.
struct Headless {
    engine::App app;
    engine::Handle<render::Image> destination;
    engine::Entity camera;

    Headless() {
        app.add_plugin(render::RenderPlugin(render::Backend::noop, 320, 180));
        app.add_plugin(chain::ChainPlugin{});
        auto& w = app.world();
        render::Image dest = render::Image::target(64, 36);
        // The encoding of the destination decides what the last step writes. A float image takes
        // linear light, whereas the image without this setting in a later test makes that step
        // encode.
        dest.encoding = render::Encoding::float32;
        // The handle is kept because the chain points the camera at a picture of its own;
        // afterwards the camera's target no longer tells where the result should go.
        destination = w.resource_mut<engine::Assets<render::Image>>()->add(std::move(dest));
        render::Camera3d cam;
        cam.target = render::ImageTarget{destination, 1};
        camera = w.spawn(cam, engine::Transform{});
    }
    // Finds this camera's passes through the StepOf that names it and returns them in drawing
    // order, so passes()[0] is the first step that has a pass.
    std::vector<engine::Entity> passes() {
        std::vector<std::pair<int, engine::Entity>> found;
        for (auto [e, q, of] : app.world().query<engine::Entity, const render::QuadPass, const chain::StepOf>())
            if (of.camera == camera) found.emplace_back(q.step, e);
        // The query promises no drawing order, so the pairs are sorted by step number, which comes
        // first in the pair.
        std::sort(found.begin(), found.end());
        std::vector<engine::Entity> out;
        for (auto& [step, e] : found) out.push_back(e);
        return out;
    }
    const render::QuadPass& quad(engine::Entity e) { return *app.world().get<render::QuadPass>(e); }
    template <class K>
    const K* material(engine::Entity e) {
        // Gives null when the pass carries no material of type K. A test that asserts the pointer
        // therefore also checks that the pass is the kind of step it expects.
        const auto* mm = app.world().get<render::MeshMaterial<K>>(e);
        return mm ? app.world().resource<engine::Assets<K>>().get(mm->handle) : nullptr;
    }
};

// Gives a default handle when the pass draws into something other than an image, so comparisons
// with a real image fail instead of throwing.
engine::Handle<render::Image> target_image(const render::QuadPass& q) {
    const auto* t = std::get_if<render::ImageTarget>(&q.target);
    return t ? t->image : engine::Handle<render::Image>{};
}

TEST(Chain, ACameraWithEffectsDrawsIntoItsScenePictureAndTheLastStepIntoTheDestination) {
    Headless h;
    auto& w = h.app.world();
    w.insert(h.camera, effects(0, true, 0.35f));
    w.insert(h.camera, edges::SoftEdges{{0.6f, 0.004f, 0.0011f, 0}});
    h.app.update();
    ASSERT_EQ(chain::chained_cameras(w), 1u);
    const chain::Chain& c = *w.get<chain::Chain>(h.camera);
    EXPECT_EQ(c.steps, (std::vector<Step>{Step::tone, Step::edges, Step::sharpen, Step::antialias}));
    const auto* cam = w.get<render::Camera3d>(h.camera);
    ASSERT_TRUE(std::holds_alternative<render::ImageTarget>(cam->target));
    EXPECT_EQ(std::get<render::ImageTarget>(cam->target).image, c.scene);
    const render::Image* scene = w.resource<engine::Assets<render::Image>>().get(c.scene);
    ASSERT_TRUE(scene);
    EXPECT_EQ(scene->encoding, render::Encoding::float32);
    EXPECT_TRUE(scene->sampleable_depth);
    // The scene picture takes the size of the destination, 64 by 36, not the 320 by 180 given to
    // the renderer.
    EXPECT_EQ(scene->width, 64u);
    EXPECT_EQ(scene->height, 36u);

    const auto passes = h.passes();
    ASSERT_EQ(passes.size(), 4u);
    // Each step reads what the one before it wrote; the last draws into the destination.
    const auto* tone = h.material<chain::ToneStep>(passes[0]);
    const auto* soft = h.material<chain::EdgesStep>(passes[1]);
    const auto* sharp = h.material<chain::SharpenStep>(passes[2]);
    const auto* aa = h.material<chain::AntialiasStep>(passes[3]);
    ASSERT_TRUE(tone && soft && sharp && aa);
    EXPECT_EQ(tone->picture, c.scene);
    EXPECT_EQ(soft->picture, target_image(h.quad(passes[0])));
    EXPECT_EQ(soft->scene, c.scene);
    EXPECT_EQ(sharp->picture, target_image(h.quad(passes[1])));
    EXPECT_EQ(aa->picture, target_image(h.quad(passes[2])));
    EXPECT_EQ(target_image(h.quad(passes[3])), h.destination);
    // Neighbouring steps need different pictures: the edges step reads what the tone step wrote,
    // so drawing into that same picture would have it read its own target.
    EXPECT_FALSE(target_image(h.quad(passes[0])) == target_image(h.quad(passes[1])));
    // No step here draws with Filament's post-processing (only a bloom step
    // does); the last one writes linear light for the half-float destination.
    for (engine::Entity p : passes) EXPECT_FALSE(w.contains<render::CameraEffects>(p));
    EXPECT_EQ(soft->coding[0], 0.0f);
    EXPECT_EQ(aa->coding[1], 0.0f);
    EXPECT_EQ(aa->amount, 1.0f);
    // The tone step carries the look's grading: exposure in stops as a factor.
    EXPECT_EQ(tone->grading[0], 1.0f);
    EXPECT_EQ(tone->shape[2], 1.0f);  // not ACES: the neutral curve
    // Step numbers start at 1 and have no gaps, so the four passes are numbered 1 to 4.
    for (std::size_t i = 0; i < passes.size(); ++i) EXPECT_EQ(h.quad(passes[i]).step, int(i) + 1);
}

TEST(Chain, TheToneStepDrawsEachCurveByItsNumber) {
    const std::pair<render::Tonemapper, float> cases[] = {{render::Tonemapper::aces_fitted, 0},
                                                          {render::Tonemapper::tony_mcmapface, 1},
                                                          {render::Tonemapper::none, 2},
                                                          {render::Tonemapper::reinhard, 3}};
    for (const auto& [tonemapper, curve] : cases) {
        // Each curve gets a new app, so a value left from the case before cannot pass for the
        // right one.
        Headless h;
        render::CameraEffects fx = effects(0, false, 0);
        fx.tonemapper = tonemapper;
        h.app.world().insert(h.camera, fx);
        h.app.update();
        const auto passes = h.passes();
        ASSERT_EQ(passes.size(), 1u);
        const auto* tone = h.material<chain::ToneStep>(passes[0]);
        ASSERT_TRUE(tone);
        EXPECT_EQ(tone->shape[2], curve) << static_cast<int>(tonemapper);
    }
}

// Drives the same camera twice, first with untouched grading and then with changed grading, so it
// also shows that a chain already built picks up a new look.
TEST(Chain, TheToneStepCarriesTheTonalRangesAndTheHue) {
    Headless h;
    render::CameraEffects fx = effects(0, false, 0);
    h.app.world().insert(h.camera, fx);
    h.app.update();
    const auto* plain = h.material<chain::ToneStep>(h.passes()[0]);
    ASSERT_TRUE(plain);
    // Untouched ranges draw as before: the shader skips them.
    EXPECT_EQ(plain->ranges, (std::array<float, 4>{0, 1, 1, 1}));
    EXPECT_EQ(plain->shape[3], 1.0f);

    // The values all differ, so a swapped slot would show. The ranges hold the hue, the shadows'
    // saturation, the highlights' saturation and the highlights' gain, in that order; the
    // midtones' gamma goes to shape[3].
    fx.grading.hue = 0.5f;
    fx.grading.shadows.saturation = 0.8f;
    fx.grading.highlights.saturation = 1.2f;
    fx.grading.highlights.gain = 1.1f;
    fx.grading.midtones.gamma = 0.9f;
    h.app.world().insert(h.camera, fx);
    h.app.update();
    const auto* tone = h.material<chain::ToneStep>(h.passes()[0]);
    ASSERT_TRUE(tone);
    EXPECT_EQ(tone->ranges, (std::array<float, 4>{0.5f, 0.8f, 1.2f, 1.1f}));
    EXPECT_EQ(tone->shape[3], 0.9f);
}

TEST(Chain, AFrameWithNothingChangedWritesNoMaterialOrPass) {
    Headless h;
    auto& w = h.app.world();
    // Multisampling together with bloom gives three passes: bloom, tone and anti-aliasing.
    render::CameraEffects fx = effects(4, false, 0);
    fx.bloom = render::Bloom{};
    fx.bloom->intensity = 0.3f;
    w.insert(h.camera, fx);
    // The first frame builds the chain and the second lets it settle, so writes that belong to the
    // set-up fall before the tick taken below.
    h.app.update();
    h.app.update();
    const auto passes = h.passes();
    ASSERT_EQ(passes.size(), 3u);
    // The bloom step draws with Filament's post-processing: its bloom only.
    const auto* bloom_fx = w.get<render::CameraEffects>(passes[0]);
    ASSERT_TRUE(bloom_fx);
    EXPECT_TRUE(bloom_fx->bloom);
    // The camera asks for 4 samples, but the bloom pass must not inherit that from the look.
    EXPECT_EQ(bloom_fx->multisample, 0u);
    const std::uint64_t before = w.tick();
    h.app.update();
    std::size_t written = 0;
    // Counts the passes marked as changed between the two ticks. A write counts even if it stores
    // an equal value, so the chain has to compare before it writes.
    for (auto [e, q] : engine::Query<engine::Entity, const render::QuadPass, engine::Changed<render::QuadPass>>(w, before, w.tick()))
        (void)e, (void)q, ++written;
    EXPECT_EQ(written, 0u);
    std::size_t cameras_written = 0;
    for (auto [e, c] : engine::Query<engine::Entity, const render::Camera3d, engine::Changed<render::Camera3d>>(w, before, w.tick()))
        (void)e, (void)c, ++cameras_written;
    EXPECT_EQ(cameras_written, 0u);
    // The same entities in the same order: the passes were kept, not removed and spawned again.
    EXPECT_EQ(h.passes(), passes);
}

TEST(Chain, ANewTargetBecomesTheDestinationAndACameraThatLosesItsEffectsDrawsThereAgain) {
    Headless h;
    auto& w = h.app.world();
    w.insert(h.camera, effects(4, false, 0));
    h.app.update();
    // Something else (the stage) points the camera at a new image.
    render::Image other = render::Image::target(80, 40);
    const auto second = w.resource_mut<engine::Assets<render::Image>>()->add(std::move(other));
    // By now the camera's target is the chain's scene picture. Overwriting it is how other code
    // asks for a new destination, and the next update has to take it as one and point the camera
    // back at a scene picture.
    w.get_mut<render::Camera3d>(h.camera)->target = render::ImageTarget{second, 1};
    h.app.update();
    const chain::Chain& c = *w.get<chain::Chain>(h.camera);
    EXPECT_EQ(std::get<render::ImageTarget>(c.destination).image, second);
    const auto passes = h.passes();
    ASSERT_EQ(passes.size(), 2u);
    EXPECT_EQ(target_image(h.quad(passes[1])), second);
    // The scene picture follows the new destination from 64 to 80 wide.
    EXPECT_EQ(w.resource<engine::Assets<render::Image>>().get(c.scene)->width, 80u);
    // An 8-bit destination shows its bytes as sRGB: the last step encodes.
    EXPECT_EQ(h.material<chain::AntialiasStep>(passes[1])->coding[1], 1.0f);

    // Taking the effects away must undo the whole chain. The camera gets back the second image,
    // the latest destination, and not the one it started with.
    w.remove<render::CameraEffects>(h.camera);
    h.app.update();
    EXPECT_EQ(chain::chained_cameras(w), 0u);
    EXPECT_TRUE(h.passes().empty());
    EXPECT_EQ(std::get<render::ImageTarget>(w.get<render::Camera3d>(h.camera)->target).image, second);
}

// Covers a camera the chain must leave alone, and one whose veil is drawn by something else: the
// chain only reserves the place for it.
TEST(Chain, ACameraWithoutEffectsAndAVeiledCameraWithoutItsModule) {
    Headless h;
    auto& w = h.app.world();
    h.app.update();
    EXPECT_EQ(chain::chained_cameras(w), 0u);
    EXPECT_EQ(std::get<render::ImageTarget>(w.get<render::Camera3d>(h.camera)->target).image, h.destination);
    // A veiled camera gets a slot between the scene and the tone step.
    w.insert(h.camera, effects(4, false, 0));
    w.insert(h.camera, chain::Veil{});
    h.app.update();
    const chain::Chain& c = *w.get<chain::Chain>(h.camera);
    const auto* slot = w.get<chain::VeilSlot>(h.camera);
    ASSERT_TRUE(slot);
    // Colour and depth come from the one scene picture, whose depth can be sampled.
    EXPECT_EQ(slot->picture, c.scene);
    EXPECT_EQ(slot->depth, c.scene);
    EXPECT_EQ(slot->step, 1);
    const auto passes = h.passes();
    // Only tone and anti-aliasing have passes here. The veil's slot has none but still takes
    // number 1, which moves the tone step to 2.
    ASSERT_EQ(passes.size(), 2u);
    // The slot's target is wrapped in a QuadPass only so that target_image can read it. The tone
    // step must read the picture the veil is to be drawn into, not the bare scene.
    EXPECT_EQ(h.material<chain::ToneStep>(passes[0])->picture, target_image(render::QuadPass{slot->target}));
    EXPECT_EQ(h.quad(passes[0]).step, 2);
    // The effects stay on the camera, so this shows that the slot goes with the Veil and not only
    // with the whole chain.
    w.remove<chain::Veil>(h.camera);
    h.app.update();
    EXPECT_FALSE(w.contains<chain::VeilSlot>(h.camera));
}

}  // namespace
