// A placeholder unit dressed red at armour 3 in its idle clip, and a
// placeholder hero wearing the trinkets of three cards, drawn for real.
#include "display_helpers.h"

#include "client/art/dress.h"
#include "client/herogear/gear.h"
#include "render/gltf/gltf.h"

#include "units.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

using display_test::Look;
using display_test::Picture;
using engine::Quat;
using engine::Transform;

// Builds the figure in memory, writes it as GLB and reads it back, so the test goes through the
// same glTF reader as a file would. The bytes stay in a named local because the reader is given a
// pointer into them.
engine::Handle<render::gltf::Gltf> figure(engine::World& w, data::model::unit::ModelClass cls) {
    const std::string glb = art::write_glb(art::build_figure({cls, "humans"}).scene);
    auto g = render::gltf::read({reinterpret_cast<const std::uint8_t*>(glb.data()), glb.size()}, {});
    EXPECT_TRUE(g) << g.error();
    return w.resource_mut<engine::Assets<render::gltf::Gltf>>()->add(std::move(*g));
}

// A texture in the figures' layout of 32-texel fields, four across and two
// down: the top row red, the bottom row blue.
render::Image two_rows() {
    render::Image img;
    img.width = 128;
    img.height = 64;
    std::vector<std::uint8_t> texels(std::size_t(128) * 64 * 4);
    for (std::size_t y = 0; y < 64; ++y)
        for (std::size_t x = 0; x < 128; ++x) {
            // Rows 0 to 31 are the upper fields and rows 32 to 63 the lower ones. Texel (0, 40)
            // starts at byte 40 * 128 * 4 = 20480 and is blue, (20, 20, 230). Green stays at 20
            // throughout, so red against blue is enough to tell the rows apart.
            std::uint8_t* t = &texels[(y * 128 + x) * 4];
            t[0] = y < 32 ? 230 : 20;
            t[1] = 20;
            t[2] = y < 32 ? 20 : 230;
            t[3] = 255;
        }
    img.levels = {std::move(texels)};
    return img;
}

// The figures' cloth lies in the top row of their team texture: the body
// must show the top row's colour, not the bottom row's, or every team's
// models show the same skin-coloured row instead of their own colour.
TEST(DressedModel, TheClothSamplesTheTopRowOfTheTeamTexture) {
    auto app = display_test::window_app({.width = 320, .height = 320});
    ASSERT_TRUE(app);
    app->insert_resource(Look{});
    app->add_plugin(render::stage::StagePlugin<Look>{});
    app->add_plugin(client::art::ArtPlugin{});
    client::art::add_dressing(*app);
    auto& w = app->world();
    w.spawn(Transform{{0, 0, 0}, Quat::from_axis_angle({1, 0, 0}, -0.6f), {1, 1, 1}}, render::DirectionalLight{});
    w.insert_resource(render::AmbientLight{});
    w.spawn(Transform::from_translation({0, 1.0f, 2.6f}), render::Camera3d{});
    const auto unit = figure(w, data::model::unit::ModelClass::LightInfantry);
    client::art::Art art;
    // The names tie the parts together: "unit" here is the model name in Dressed below, and the
    // texture's key joins this faction to the team colour "red". If one of them differs, the body
    // does not find its team texture.
    art.models["unit"].faction = "humans";
    art.models["unit"].gltf = unit;
    art.textures[{"humans", "red"}] = w.resource_mut<engine::Assets<render::Image>>()->add(two_rows());
    w.insert_resource(std::move(art));
    app->update();
    // The body carries the clothing components while the glTF scene hangs below it as a child, so
    // dressing has to reach from the parent down into the scene's own entities.
    const engine::Entity body = w.spawn(client::art::Dressed{"unit", "red", 0}, client::art::Outfit{0, 0}, Transform{});
    w.set_parent(w.spawn(render::gltf::SceneRoot{{unit, 0}}, Transform{}), body);

    auto pic = display_test::shoot(*app, display_test::temp_file("dressed_rows.png"), std::nullopt, 6);
    ASSERT_TRUE(pic);
    // Counts clearly red and clearly blue pixels over the whole picture. A grey pixel counts as
    // neither: at (100, 100, 100) the red would have to exceed 220. The dark backdrop fails the
    // floor of 60.
    std::size_t red = 0, blue = 0;
    for (int y = 0; y < pic->height; ++y)
        for (int x = 0; x < pic->width; ++x) {
            const auto* p = &pic->rgba[(std::size_t(y) * pic->width + x) * 4];
            if (p[0] > 60 && p[0] > 2 * p[2] + 20) ++red;
            if (p[2] > 60 && p[2] > 2 * p[0] + 20) ++blue;
        }
    // The first check needs enough red for a body to be in view at all, since an empty picture has
    // no blue either. The second allows some blue, but less than a quarter of the red.
    EXPECT_GT(red, 400u) << red << " red, " << blue << " blue";
    EXPECT_GT(red, 4 * blue) << red << " red, " << blue << " blue";
}

// Draws both figures side by side, the unit on the left and the hero on the right, and takes two
// pictures some time apart. The first is searched for the team colour, and the two are compared
// for movement.
TEST(DressedModel, TeamRedOnTheBodyAndMovingTrinkets) {
    auto app = display_test::window_app({.width = 480, .height = 360});
    ASSERT_TRUE(app);
    app->insert_resource(Look{});
    app->add_plugin(render::stage::StagePlugin<Look>{});
    app->add_plugin(client::art::ArtPlugin{});
    client::art::add_dressing(*app);
    app->add_plugin(client::herogear::HeroGearPlugin{});
    auto& w = app->world();
    w.spawn(Transform{{0, 0, 0}, Quat::from_axis_angle({1, 0, 0}, -0.6f), {1, 1, 1}}, render::DirectionalLight{});
    w.insert_resource(render::AmbientLight{});
    w.spawn(Transform::from_translation({0, 1.2f, 3.5f}), render::Camera3d{});

    const auto unit = figure(w, data::model::unit::ModelClass::HeavyInfantry);
    // The hero's model gets no entry in Art, so the team texture goes to the unit alone and red on
    // the left can be put down to its dressing.
    const auto hero = figure(w, data::model::unit::ModelClass::Mage);
    client::art::Art art;
    art.models["unit"].faction = "humans";
    art.models["unit"].gltf = unit;
    // One flat colour, so this test does not depend on which field of the texture the cloth
    // samples; the test above covers that.
    art.textures[{"humans", "red"}] =
        w.resource_mut<engine::Assets<render::Image>>()->add(render::Image::solid(230, 20, 20, 255));
    w.insert_resource(std::move(art));
    app->update();  // the parts reach their stores and the clips their graph

    engine::Entity body = w.spawn(client::art::Dressed{"unit", "red", 0}, client::art::Outfit{3, 0},
                                  Transform::from_translation({-0.9f, 0, 0}));
    engine::Entity unit_root = w.spawn(render::gltf::SceneRoot{{unit, 0}}, Transform{});
    w.set_parent(unit_root, body);
    engine::Entity avatar = w.spawn(client::herogear::HeroGear::up_to("h", 4, client::herogear::Path::Light),
                                    Transform::from_translation({0.9f, 0, 0}));
    engine::Entity hero_root = w.spawn(render::gltf::SceneRoot{{hero, 0}}, Transform{});
    w.set_parent(hero_root, avatar);

    auto first = display_test::shoot(*app, display_test::temp_file("dressed_a.png"), std::nullopt, 6);
    ASSERT_TRUE(first);
    // The test spawns neither Animated nor Fitted. Finding them shows that the plugins have worked
    // on the two figures during the frames above, and the ASSERT on Fitted also guards the pointer
    // used just below.
    ASSERT_TRUE(w.get<client::art::Animated>(body));
    ASSERT_TRUE(w.get<client::herogear::Fitted>(avatar));
    EXPECT_EQ(w.get<client::herogear::Fitted>(avatar)->pieces.size(), 9u);
    // Real time has to pass between the pictures. The frames alone may take a few milliseconds,
    // too little for a trinket to move visibly.
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    auto second = display_test::shoot(*app, display_test::temp_file("dressed_b.png"), std::nullopt, 2);
    ASSERT_TRUE(second);

    // Team red on the unit's side of the picture.
    Picture left = *first;
    // Only the left half is searched, where the unit stands at x = -0.9. At 480 x 360 that is 240
    // * 360 = 86400 pixels, so the share of 0.01 asks for more than 864 red ones.
    std::size_t red = 0, n = 0;
    for (int y = 0; y < left.height; ++y)
        for (int x = 0; x < left.width / 2; ++x, ++n) {
            const auto* p = &left.rgba[(std::size_t(y) * left.width + x) * 4];
            if (p[0] > 60 && p[0] > 2 * p[1] + 20 && p[0] > 2 * p[2] + 20) ++red;
        }
    EXPECT_GT(double(red) / double(n), 0.01) << red << " of " << n;
    // Above the hero's shoulders the trinkets move between the frames.
    std::size_t changed = 0;
    // At 480 x 360 this is about rows 18 to 161 and columns 264 to 455. One index serves both
    // pictures, which holds because they come from the same window and have the same size.
    for (int y = int(0.05 * first->height); y < int(0.45 * first->height); ++y)
        for (int x = int(0.55 * first->width); x < int(0.95 * first->width); ++x) {
            const std::size_t i = (std::size_t(y) * first->width + x) * 4;
            // The three channel differences are added, so small rendering noise stays below the
            // limit: 13 in each channel gives 39 and is ignored, 15 in each gives 45 and counts as
            // a change.
            int d = 0;
            for (int c = 0; c < 3; ++c) d += std::abs(int(first->rgba[i + c]) - int(second->rgba[i + c]));
            if (d > 40) ++changed;
        }
    EXPECT_GT(changed, 10u);
}

}  // namespace
