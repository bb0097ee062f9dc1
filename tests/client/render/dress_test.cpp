// Camera and sun dressing: the decision per camera and per sun over the
// presets and qualities, and the systems' rule of when they write.
#include <gtest/gtest.h>

#include <cmath>

#include "client/look/look.h"
#include "client/render/dress.h"
#include "engine/engine.h"

namespace {

using namespace client::render;
namespace fx = ::render;

// The defaults make look(1) preset 1 at medium quality without the island view. The braces fill
// the fields in the order preset, quality, island.
RenderLook look(std::uint64_t preset, Quality q = Quality::medium, bool island = false) { return {preset, q, island}; }

// Eight slots with stand-in handles; lights only where the look has a sky.
SkyLights stand_in_slots(engine::Assets<fx::Image>& images) {
    // One entry goes into both vectors for each look that slot_looks returns, so an index into
    // either one is the slot number. The tests rely on this when they compare a camera's handles
    // with entry 1 or 7.
    SkyLights s;
    const auto looks = slot_looks(Tuning{});
    for (const LookPreset& l : looks) {
        s.curve_images.push_back(images.add(fx::Image{}));
        // A look without a sky still pushes an empty entry. Skipping it would shift the later
        // lights down, and lights[7] would no longer belong to slot 7.
        if (l.sky)
            s.lights.push_back(fx::EnvironmentLight{images.add(fx::Image{}), images.add(fx::Image{}), 1});
        else
            s.lights.push_back(std::nullopt);
    }
    return s;
}

// Takes an untuned look through the whole decision: current picks the record, slot picks the index
// into s, and dress_camera combines both with the quality. The default fov is 45 degrees in
// radians (pi / 4); an empty one stands for a camera without a perspective projection.
CameraDressing dressed(const RenderLook& r, const SkyLights& s, std::optional<float> fov = 0.7853982f) {
    return dress_camera(current(r, Tuning{}), slot(r), r.quality, fov, s);
}

TEST(CameraDressing, PresetsAtEachQuality) {
    engine::Assets<fx::Image> images;
    const SkyLights s = stand_in_slots(images);
    // An empty optional means the effect must be absent, not merely weak. The grade flag covers
    // both the grade settings and their curves, since the two must appear and vanish together.
    struct Case {
        RenderLook look;
        bool hdr;
        fx::Tonemapper tone;
        std::uint32_t msaa;
        bool fog, grade, edges, occlusion, sharpen;
        std::optional<float> bloom;
        bool additive;
        std::optional<fx::SmaaPreset> smaa;
        std::optional<fx::AmbientOcclusionLevel> ssao;
    };
    using enum fx::Tonemapper;
    // Preset 0 expects the same bare result at low and high. Preset 1 at low keeps fog and grade
    // but loses bloom, edges, occlusion and sharpening. Anti-aliasing comes from one source at a
    // time: 4 samples without SMAA, or 0 samples with it.
    const Case cases[] = {
        {look(0, Quality::low), false, tony_mcmapface, 4, false, false, false, false, false, {}, false, {}, {}},
        {look(0, Quality::high), false, tony_mcmapface, 4, false, false, false, false, false, {}, false, {}, {}},
        {look(1, Quality::low), true, aces_fitted, 4, true, true, false, false, false, {}, false, {}, {}},
        {look(1, Quality::medium), true, aces_fitted, 0, true, true, true, true, true, 0.3f, true, fx::SmaaPreset::high,
         fx::AmbientOcclusionLevel::low},
        {look(2, Quality::medium), true, aces_fitted, 0, true, true, false, false, false, 0.05f, false,
         fx::SmaaPreset::high, {}},
        {look(2, Quality::high), true, aces_fitted, 0, true, true, false, false, false, 0.05f, false,
         fx::SmaaPreset::ultra, fx::AmbientOcclusionLevel::medium},
    };
    for (const Case& c : cases) {
        // Names the failing row, since all of them run through the same expectations.
        SCOPED_TRACE(testing::Message() << "preset " << c.look.preset << " quality " << static_cast<int>(c.look.quality));
        const CameraDressing d = dressed(c.look, s);
        const fx::CameraEffects& e = d.effects;
        EXPECT_EQ(e.hdr, c.hdr);
        EXPECT_EQ(e.tonemapper, c.tone);
        EXPECT_EQ(e.multisample, c.msaa);
        EXPECT_EQ(e.fog.has_value(), c.fog);
        EXPECT_EQ(d.grade.has_value(), c.grade);
        EXPECT_EQ(d.curves.has_value(), c.grade);
        EXPECT_EQ(d.edges.has_value(), c.edges);
        EXPECT_EQ(d.occlusion.has_value(), c.occlusion);
        EXPECT_EQ(e.sharpening.has_value(), c.sharpen);
        // This must stop the test on a mismatch, because the block below dereferences e.bloom
        // whenever the case expects bloom.
        ASSERT_EQ(e.bloom.has_value(), c.bloom.has_value());
        if (c.bloom) {
            EXPECT_FLOAT_EQ(e.bloom->intensity, *c.bloom);
            EXPECT_EQ(e.bloom->additive, c.additive);
            // The threshold follows the blend mode. Additive bloom (preset 1) starts at 1 with a
            // soft knee of 0.5, while the other kind (preset 2) has no threshold and takes in the
            // whole image.
            EXPECT_FLOAT_EQ(e.bloom->threshold, c.additive ? 1.0f : 0.0f);
            EXPECT_FLOAT_EQ(e.bloom->threshold_softness, c.additive ? 0.5f : 0.0f);
            EXPECT_EQ(e.bloom->max_mip_dimension, 512u);
        }
        // Compares the optionals themselves, so an expected absence must be an absence and a
        // preset must match exactly.
        EXPECT_EQ(e.smaa, c.smaa);
        EXPECT_EQ(e.ambient_occlusion.has_value(), c.ssao.has_value());
        // The presence check above only records a failure and goes on, so both sides are tested
        // again before e.ambient_occlusion is dereferenced.
        if (c.ssao && e.ambient_occlusion) {
            EXPECT_EQ(e.ambient_occlusion->level, *c.ssao);
            EXPECT_FLOAT_EQ(e.ambient_occlusion->object_thickness, 0.25f);
        }
        // Every preset has softness 0: no depth of field untuned.
        EXPECT_FALSE(e.depth_of_field);
        // Without HDR the camera must also carry neutral grading and no environment light. In the
        // table this is preset 0, whatever its quality.
        if (!c.hdr) {
            EXPECT_EQ(e.grading, neutral_grading());
            EXPECT_FALSE(d.environment);
        }
    }
}

// Expected values come from the preset row where the dressing passes a field on or scales it, so
// retuning the row does not break them. The plain literals, such as 0.6 for the edges, pin the
// result itself.
TEST(CameraDressing, ThePaintedLookInDetail) {
    engine::Assets<fx::Image> images;
    const SkyLights s = stand_in_slots(images);
    const LookPreset painted = current(look(1), Tuning{});
    const CameraDressing d = dressed(look(1), s);
    // The environment is dereferenced next, so its absence has to end the test here.
    ASSERT_TRUE(d.environment);
    EXPECT_EQ(*d.environment, *s.lights[1]);
    EXPECT_EQ(d.curves->image, s.curve_images[1]);
    // The row's vignette values are scaled on their way into the grade: the strength by 3, the
    // smoothness by 5. The same factors apply to a tuned vignette.
    EXPECT_EQ(d.grade->vignette[0], painted.vignette * 3);
    EXPECT_EQ(d.grade->vignette[1], painted.vignette_smoothness * 5);
    EXPECT_EQ(d.grade->options[0], 1.0f);  // the painted curves are not the identity
    // The centre is stored on a scale of 360 and handed over as a fraction of it, so a centre of
    // 90 would arrive as 0.25.
    EXPECT_FLOAT_EQ(d.grade->greens[0], painted.green_centre / 360);
    EXPECT_FLOAT_EQ(d.edges->settings[0], 0.6f);
    EXPECT_FLOAT_EQ(d.edges->settings[1], 0.004f);
    EXPECT_FLOAT_EQ(d.occlusion->strength[0], 0.7f);
    EXPECT_FLOAT_EQ(d.effects.sharpening->strength, 0.35f);
    const fx::ColorGrading& g = d.effects.grading;
    EXPECT_EQ(g.exposure, painted.exposure);
    // The one contrast field is applied to shadows and midtones only; highlights stay at the
    // neutral 1. The lift below is narrower still and reaches the shadows alone.
    EXPECT_EQ(g.shadows.contrast, painted.contrast);
    EXPECT_EQ(g.midtones.contrast, painted.contrast);
    EXPECT_EQ(g.highlights.contrast, 1.0f);
    EXPECT_EQ(g.shadows.lift, painted.shadow_lift);
    EXPECT_EQ(g.midtones.lift, 0.0f);
    EXPECT_EQ(g.post_saturation, painted.saturation);
    // The directional fog colour takes its red from the sun's colour, but its alpha is the
    // dressing's own 0.35 and not a field of the row.
    EXPECT_EQ(d.effects.fog->directional.a, 0.35f);
    EXPECT_EQ(d.effects.fog->directional.r, painted.sun_colour.r);
    EXPECT_EQ(d.effects.fog->start, painted.fog[0]);
    EXPECT_EQ(d.effects.fog->end, painted.fog[1]);
    // The island view swaps in slot 7.
    const CameraDressing island = dressed(look(1, Quality::medium, true), s);
    // The preset is still 1 here. The slot rule alone moves both the curves and the light to entry
    // 7, so they must switch as a pair.
    EXPECT_EQ(island.curves->image, s.curve_images[7]);
    EXPECT_EQ(*island.environment, *s.lights[7]);
    // Slots not built yet: no environment light and no grade step.
    const CameraDressing bare = dressed(look(1), SkyLights{});
    // With empty vectors slot 1 lies past the end. The dressing has to notice that and leave these
    // parts out instead of indexing.
    EXPECT_FALSE(bare.environment || bare.grade || bare.curves);
}

// The grade step is left out when vignette, curves and green adjustment would all do nothing. The
// test starts from a row with one active reason, removes it, then brings in the others one by one.
TEST(CameraDressing, GradeOnlyWhereItChangesSomething) {
    engine::Assets<fx::Image> images;
    const SkyLights s = stand_in_slots(images);
    // A copy, because the fields are edited below and the table row must stay as it is for the
    // other tests.
    LookPreset l = preset_row(2);
    // A precondition: if this row ever gets shaped curves, setting the vignette to 0 would no
    // longer be enough to drop the grade.
    ASSERT_TRUE(l.curves.is_identity());
    EXPECT_TRUE(dress_camera(l, 2, Quality::medium, {}, s).grade);  // its vignette is 0.2
    // The grade exists for the vignette only, so options[0] is 0 and marks the curves as identity;
    // for the shaped curves of preset 1 it is 1.
    EXPECT_EQ(dress_camera(l, 2, Quality::medium, {}, s).grade->options[0], 0.0f);
    l.vignette = 0;
    EXPECT_FALSE(dress_camera(l, 2, Quality::medium, {}, s).grade);
    EXPECT_FALSE(dress_camera(l, 2, Quality::medium, {}, s).curves);
    // A shift of the greens is reason enough by itself, with the vignette still at 0 and the
    // curves still identity.
    l.green_shift = 5;
    EXPECT_TRUE(dress_camera(l, 2, Quality::medium, {}, s).grade);
    // Put back first, so that the saturation below is the only thing that can bring the grade
    // back.
    l.green_shift = 0;
    l.green_saturation = 0.9f;
    EXPECT_TRUE(dress_camera(l, 2, Quality::medium, {}, s).grade);
}

TEST(CameraDressing, DepthOfField) {
    // Zero and negative softness both mean no effect, so the result is empty and no aperture is
    // computed from them.
    EXPECT_FALSE(depth_of_field(0, 0.78539816f));
    EXPECT_FALSE(depth_of_field(-1, 0.78539816f));
    const auto d = depth_of_field(2, 0.78539816f);
    ASSERT_TRUE(d);
    // 0.39269908 is half the field of view given above. Worked through: 0.5 * 0.01866 = 0.00933,
    // and divided by tan(0.39269908) = 0.41421 that gives 0.022524.
    const float f = 0.5f * 0.01866f / std::tan(0.39269908f);
    EXPECT_NEAR(f, 0.022524f, 1e-6f);
    EXPECT_NEAR(d->aperture, 5.383f, 0.001f);
    EXPECT_EQ(d->focal_distance, 2.75f);
    EXPECT_EQ(d->max_circle_of_confusion, 64.0f);
    // An infinite maximum depth means that no distance is cut off.
    EXPECT_TRUE(std::isinf(d->max_depth));
    // Only a perspective camera above Low gets it.
    engine::Assets<fx::Image> images;
    const SkyLights s = stand_in_slots(images);
    LookPreset l = preset_row(1);
    // Needed because the rows have softness 0, which would leave all three results below empty.
    // Each of the two refusals then changes one input from the accepted call: the projection, or
    // the quality.
    l.softness = 2;
    EXPECT_TRUE(dress_camera(l, 1, Quality::medium, 0.78539816f, s).effects.depth_of_field);
    EXPECT_FALSE(dress_camera(l, 1, Quality::medium, std::nullopt, s).effects.depth_of_field);
    EXPECT_FALSE(dress_camera(l, 1, Quality::low, 0.78539816f, s).effects.depth_of_field);
}

// Lets the sun test check a rotation by the direction it produces. Comparing quaternions would be
// fragile, since q and -q are the same rotation.
engine::Vec3 forward(const engine::Quat& q) {
    // Local -z turned by q.
    const engine::Transform t{{}, q, {1, 1, 1}};
    return t.rotation.rotate(engine::Vec3{0, 0, -1});
}

TEST(SunDressing, PlaceFacingCascadesAndBias) {
    // The arguments are elevation and azimuth in degrees, and the result lies on a sphere of
    // radius 100 round the origin. At 0 and 0 that is straight along +x.
    const engine::Vec3 east = sun_place(0, 0);
    EXPECT_NEAR(east.x, 100, 1e-4f);
    EXPECT_NEAR(east.y, 0, 1e-4f);
    EXPECT_NEAR(east.z, 0, 1e-4f);
    // Worked through: y = 100 * sin 50 = 76.60. The horizontal part is 100 * cos 50 = 64.28, which
    // splits into x = 64.28 * cos 48 = 43.01 and z = 64.28 * sin 48 = 47.77.
    const engine::Vec3 painted = sun_place(50, 48);
    EXPECT_NEAR(painted.x, 43.01f, 0.01f);
    EXPECT_NEAR(painted.y, 76.60f, 0.01f);
    EXPECT_NEAR(painted.z, 47.77f, 0.01f);
    // A sun at p has to look back at the origin, so its forward must be -p / 100, a unit vector.
    // The third point looks straight down, where a basis built from the world's up axis has no
    // sideways direction left.
    for (const engine::Vec3 p : {east, painted, engine::Vec3{0, 100, 0}}) {
        const engine::Vec3 f = forward(facing(p * -1.0f));
        EXPECT_NEAR(f.x, -p.x / 100, 1e-4f);
        EXPECT_NEAR(f.y, -p.y / 100, 1e-4f);
        EXPECT_NEAR(f.z, -p.z / 100, 1e-4f);
    }
    // Only the cascade count and the far distance depend on the quality. The first split, the near
    // distance and the biases must come out the same for each row.
    struct Q {
        Quality q;
        std::uint32_t cascades;
        float far;
    } qs[] = {{Quality::low, 2, 90}, {Quality::medium, 3, 130}, {Quality::high, 4, 170}};
    LookTune tune;
    // The bias reaches the sun through the Tuning argument and not through the look record. That
    // is why it must apply under each preset, while look fields are merged into preset 1 only.
    tune.shadow_bias = std::array<float, 2>{0.02f, 1.5f};
    const Tuning tuned{tune};
    for (std::size_t preset = 0; preset < preset_count; ++preset)
        for (const Q& q : qs) {
            SCOPED_TRACE(testing::Message() << "preset " << preset << " quality " << static_cast<int>(q.q));
            // Built with an empty Tuning, so that plain and biased below start from the same
            // record and differ in nothing but the bias.
            const LookPreset l = current(look(preset, q.q), Tuning{});
            const SunDressing plain = dress_sun_for(l, q.q, Tuning{});
            EXPECT_EQ(plain.shadows.cascades, q.cascades);
            EXPECT_EQ(plain.shadows.far, q.far);
            EXPECT_EQ(plain.shadows.first_split, 28.0f);
            EXPECT_EQ(plain.shadows.near, 0.1f);
            EXPECT_EQ(plain.shadows.depth_bias, 0.008f);
            EXPECT_EQ(plain.shadows.normal_bias, 0.6f);
            const SunDressing biased = dress_sun_for(l, q.q, tuned);
            EXPECT_EQ(biased.shadows.depth_bias, 0.02f);
            EXPECT_EQ(biased.shadows.normal_bias, 1.5f);
            EXPECT_EQ(plain.light.illuminance, l.sun_lux);
            EXPECT_EQ(plain.light.color, l.sun_colour);
            EXPECT_TRUE(plain.light.shadows);
            EXPECT_EQ(plain.ambient.color, l.ambient_colour);
            EXPECT_EQ(plain.ambient.brightness, l.ambient_brightness);
        }
    // Preset 0 must give falloff 1 and rim 0, whereas preset 1 passes on the two fields of its
    // row.
    const SunDressing before = dress_sun_for(preset_row(0), Quality::medium, Tuning{});
    EXPECT_EQ(before.painted, (client::post::painted::PaintedLight{1, 0}));
    const LookPreset p = preset_row(1);
    const SunDressing paint = dress_sun_for(p, Quality::medium, Tuning{});
    EXPECT_EQ(paint.painted, (client::post::painted::PaintedLight{p.light_falloff, p.rim}));
}

// The systems in an app of their own.
struct Dressing : testing::Test {
    // Runs before each test, so each one starts with a new world and with slots that have not been
    // built. The image assets are registered first, as the slots hold image handles.
    void SetUp() override {
        engine::init_asset<fx::Image>(app);
        app.add_plugin(DressPlugin{});
    }
    // Returns null when the entity lacks the component, which is how the tests tell a component
    // that was removed or never added.
    template <class T>
    const T* get(engine::Entity e) {
        return app.world().get<T>(e);
    }
    engine::Entity camera() { return app.world().spawn(fx::Camera3d{}); }
    // Only stores the look. Nothing is dressed again until the next app.update().
    void set(RenderLook r) { *app.world().resource_mut<RenderLook>() = r; }
    engine::App app;
};

TEST_F(Dressing, ASwitchRebuildsTheSlotsBeforeTheCamerasPointAtThem) {
    const engine::Entity cam = camera();
    // No look has been set, so this frame uses the default one, preset 1 at medium. It has to
    // build the slots and dress the camera in the same update.
    app.update();
    const SkyLights& sky = app.world().resource<SkyLights>();
    // Must hold before the lines below index up to slot 7.
    ASSERT_EQ(sky.curve_images.size(), slot_count);
    ASSERT_EQ(sky.lights.size(), slot_count);
    EXPECT_TRUE(sky.lights[1]);
    EXPECT_TRUE(sky.lights[7]);
    EXPECT_FALSE(sky.lights[0]);
    ASSERT_TRUE(get<client::post::grade::GradeCurves>(cam));
    EXPECT_EQ(get<client::post::grade::GradeCurves>(cam)->image, sky.curve_images[1]);
    EXPECT_TRUE(get<fx::EnvironmentLight>(cam));
    set(look(0));
    app.update();
    const SkyLights& again = app.world().resource<SkyLights>();
    // Preset 0 has neither grade nor sky, so the components from the earlier look must be taken
    // off the camera, not left with old handles.
    EXPECT_FALSE(get<client::post::grade::GradeCurves>(cam));
    EXPECT_FALSE(get<fx::EnvironmentLight>(cam));
    set(look(1, Quality::medium, true));
    app.update();
    // The same frame's slots, not the last ones.
    ASSERT_TRUE(get<client::post::grade::GradeCurves>(cam));
    EXPECT_EQ(get<client::post::grade::GradeCurves>(cam)->image, again.curve_images[7]);
    EXPECT_EQ(get<client::post::grade::GradeCurves>(cam)->image, app.world().resource<SkyLights>().curve_images[7]);
}

// Cameras are written when the look changes or when they are new. A changed tune alone is not a
// reason to write.
TEST_F(Dressing, OwnLookUntouchedLateCamerasDressedTuneWaitsForTheLook) {
    const engine::Entity own = app.world().spawn(fx::Camera3d{}, OwnLook{});
    app.update();
    EXPECT_FALSE(get<fx::CameraEffects>(own));
    // Spawned after the first frame has run, with the look unchanged since. Being new must be
    // enough to get it dressed.
    const engine::Entity late = camera();
    app.update();
    ASSERT_TRUE(get<fx::CameraEffects>(late));
    EXPECT_TRUE(get<fx::CameraEffects>(late)->hdr);
    // A frame with nothing changed writes nothing: a hand-made change stays.
    app.world().get_mut<fx::CameraEffects>(late)->hdr = false;
    app.update();
    EXPECT_FALSE(get<fx::CameraEffects>(late)->hdr);
    LookTune tune;
    tune.edges = 0.9f;
    // The tune is stored but no look has changed, so the edges stay at 0.6 after the next update.
    set_tune(*app.world().resource_mut<Tuning>(), tune);
    app.update();
    EXPECT_FLOAT_EQ(get<client::post::edges::SoftEdges>(late)->settings[0], 0.6f);
    set(look(1, Quality::high));
    // Changing only the quality counts as a look change. The preset is still 1, which takes the
    // tune, so the waiting 0.9 now arrives.
    app.update();
    EXPECT_FLOAT_EQ(get<client::post::edges::SoftEdges>(late)->settings[0], 0.9f);
    EXPECT_FALSE(get<fx::CameraEffects>(own));
}

TEST_F(Dressing, TheSunAndTheAmbientLightFollowTheLook) {
    // Both entities carry the same light component. The SunLight marker alone decides which one is
    // dressed, and the lamp must keep its default illuminance.
    const engine::Entity sun = app.world().spawn(fx::DirectionalLight{}, SunLight{});
    const engine::Entity lamp = app.world().spawn(fx::DirectionalLight{});
    app.update();
    const LookPreset painted = preset_row(1);
    EXPECT_EQ(get<fx::DirectionalLight>(sun)->illuminance, painted.sun_lux);
    ASSERT_TRUE(get<engine::Transform>(sun));
    // The height is 100 * sin 50, from the row's sun elevation.
    EXPECT_NEAR(get<engine::Transform>(sun)->translation.y, 76.60f, 0.01f);
    EXPECT_EQ(get<fx::SunShadows>(sun)->cascades, 3u);
    EXPECT_EQ(get<fx::DirectionalLight>(lamp)->illuminance, fx::DirectionalLight{}.illuminance);
    // The ambient light and the painted light are resources, so there is one of each in the world
    // and they follow the look without any entity.
    EXPECT_EQ(app.world().resource<fx::AmbientLight>().brightness, painted.ambient_brightness);
    EXPECT_EQ(app.world().resource<client::post::painted::PaintedLight>().rim, painted.rim);
    set(look(0, Quality::low));
    app.update();
    EXPECT_EQ(get<fx::DirectionalLight>(sun)->illuminance, preset_row(0).sun_lux);
    EXPECT_EQ(get<fx::SunShadows>(sun)->cascades, 2u);
    EXPECT_EQ(app.world().resource<client::post::painted::PaintedLight>(), (client::post::painted::PaintedLight{1, 0}));
    // A sun added later is dressed in its first frame.
    const engine::Entity second = app.world().spawn(fx::DirectionalLight{}, SunLight{});
    app.update();
    EXPECT_EQ(get<fx::DirectionalLight>(second)->illuminance, preset_row(0).sun_lux);
}

}  // namespace

namespace {

// A rebuild compares each slot's look with the one it was built from and keeps the handles of
// those that are equal.
TEST_F(Dressing, ARebuildKeepsTheSlotsItsLooksDidNotChange) {
    app.update();
    // A copy, since the resource is rebuilt in place and a reference would show the new slots on
    // both sides of the comparisons.
    const SkyLights before = app.world().resource<SkyLights>();
    LookTune tune;
    tune.sky_intensity = 500;
    tune.curves = client::post::curves::CurvesSpec{{{0, 0.1f, 1, 1}, {1, 0.9f, 1, 1}}, {}, {}, {}};
    set_tune(*app.world().resource_mut<Tuning>(), tune);
    app.update();
    EXPECT_EQ(app.world().resource<SkyLights>().curve_images, before.curve_images);  // the tune waits
    set(look(2));
    app.update();
    const SkyLights& after = app.world().resource<SkyLights>();
    EXPECT_EQ(after.curve_images[0], before.curve_images[0]);
    EXPECT_EQ(after.curve_images[2], before.curve_images[2]);
    EXPECT_NE(after.curve_images[1], before.curve_images[1]);
    EXPECT_NE(after.curve_images[7], before.curve_images[7]);
    ASSERT_TRUE(after.lights[1]);
    // The tuned sky intensity is converted to the renderer's units when the light is built, so 500
    // must not appear unscaled.
    EXPECT_FLOAT_EQ(after.lights[1]->intensity, 500 * client::look::renderer_units);
    EXPECT_FALSE(*after.lights[1] == *before.lights[1]);
}

}  // namespace
