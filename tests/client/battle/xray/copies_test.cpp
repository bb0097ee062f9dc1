// X-ray copies on scenes built by hand: a body's meshes remembered after
// two frames' wait, a copy per mesh only while the unit's fade shows,
// coloured by owner, one material per colour and fade step; the occluder
// list gathered from the bulks near the camera focus.
#include "client/battle/xray/copies.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstring>

#include "engine/time.h"

namespace {

namespace xray = client::battle::xray;
namespace fade = client::battle::fade;
using client::battle::scene::SceneUnit;
using engine::Entity;
using sim::ids::UnitId;

// An app with the x-ray systems alone.
struct Stage {
    engine::App app;
    engine::ManualSource clock;
    engine::Handle<render::Mesh> mesh;

    explicit Stage(std::uint8_t seat = 2) {
        app.world().resource_mut<engine::Time>()->set_source(clock.source());
        app.insert_resource(engine::Assets<render::Mesh>{});
        app.insert_resource(client::battle::scene::Scene{});
        client::net::MatchInfo info;
        info.seat = seat;
        app.insert_resource(info);
        app.add_plugin(xray::XrayPlugin{});
        app.add_systems(engine::Update, engine::group(ENGINE_SYSTEM(xray::notice), ENGINE_SYSTEM(xray::attach),
                                                      ENGINE_SYSTEM(xray::gather), ENGINE_SYSTEM(xray::reveal))
                                            .chain());
        mesh = app.world().resource_mut<engine::Assets<render::Mesh>>()->add(render::Mesh::box({0.5f, 1, 0.5f}));
    }

    // A unit body with one mesh child; the unit is in the scene unless told.
    std::pair<Entity, Entity> unit(std::uint32_t id, sim::ids::Owner owner, bool in_scene = true) {
        if (in_scene) {
            SceneUnit u;
            u.id = UnitId{id};
            u.view.owner = owner;
            app.world().resource_mut<client::battle::scene::Scene>()->units.push_back(u);
        }
        const Entity body = app.world().spawn(client::battle::units::UnitBody{UnitId{id}});
        const Entity part = app.world().spawn(render::Mesh3d{mesh});
        app.world().set_parent(part, body);
        return {body, part};
    }
    void frame(double seconds = 1.0 / 64.0) {
        clock.advance(std::chrono::duration_cast<engine::Duration>(std::chrono::duration<double>(seconds)));
        app.update();
    }
    std::vector<Entity> copies_of(Entity part) {
        std::vector<Entity> out;
        for (Entity k : app.world().children(part))
            if (app.world().contains<xray::XrayCopy>(k)) out.push_back(k);
        return out;
    }
    const xray::XrayMaterial* material_of(Entity copy) {
        const auto* mm = app.world().get<render::MeshMaterial<xray::XrayMaterial>>(copy);
        return mm ? app.world().resource<engine::Assets<xray::XrayMaterial>>().get(mm->handle) : nullptr;
    }
    // The body stands behind an occluder (as sight fading marks it) or not.
    void xrayed(Entity body, bool hidden) {
        if (!app.world().contains<fade::XrayFade>(body)) app.world().insert(body, fade::XrayFade{});
        app.world().insert(body, fade::Xrayed{hidden});
    }
    std::size_t all_copies() {
        std::size_t n = 0;
        for ([[maybe_unused]] auto [c] : app.world().query<const xray::XrayCopy>()) ++n;
        return n;
    }
    std::size_t materials() { return app.world().resource<engine::Assets<xray::XrayMaterial>>().size(); }
};

struct Copies : Stage, ::testing::Test {};

TEST_F(Copies, AUnitMeshHasACopyOnlyWhileItsFadeShows) {
    const auto [body, part] = unit(1, sim::ids::Owner::of_seat(2));
    xrayed(body, false);
    frame();
    frame();
    EXPECT_EQ(app.world().get<client::battle::units::MeshParts>(body), nullptr);
    frame();
    // The third frame remembers the mesh; the unit is not hidden: no copy.
    ASSERT_NE(app.world().get<client::battle::units::MeshParts>(body), nullptr);
    EXPECT_TRUE(copies_of(part).empty());

    xrayed(body, true);
    frame();
    const auto copies = copies_of(part);
    ASSERT_EQ(copies.size(), 1u);
    const Entity copy = copies[0];
    EXPECT_EQ(app.world().get<xray::XrayCopy>(copy)->body, body);
    EXPECT_EQ(app.world().get<render::Mesh3d>(copy)->handle, mesh);
    EXPECT_EQ(*app.world().get<engine::Visibility>(copy), engine::Visibility::inherited);
    EXPECT_NE(app.world().get<render::NotShadowCaster>(copy), nullptr);
    // The copy itself is a mesh: it never gets a copy of its own, and it
    // stays the same entity while the fade rises.
    for (int i = 0; i < 4; ++i) frame();
    EXPECT_EQ(copies_of(part), std::vector<Entity>{copy});
    EXPECT_TRUE(copies_of(copy).empty());

    xrayed(body, false);
    for (int i = 0; i < 23; ++i) frame();  // 0.36 s: the fade has sunk
    EXPECT_TRUE(copies_of(part).empty());
    EXPECT_EQ(all_copies(), 0u);
}

TEST_F(Copies, ColoursByOwnerAndOneSharedMaterialPerColour) {
    struct Case {
        sim::ids::Owner owner;
        xray::Rgb want;
    };
    const Case cases[] = {
        {sim::ids::Owner::of_seat(2), {0.18f, 0.45f, 0.95f}},  // the local seat is blue
        {sim::ids::Owner::of_seat(0), {0.86f, 0.2f, 0.2f}},
        {sim::ids::Owner::neutral(), {0.6f, 0.6f, 0.6f}},
    };
    std::vector<Entity> parts;
    std::uint32_t id = 1;
    for (const Case& c : cases) {
        const auto [body, part] = unit(id++, c.owner);
        xrayed(body, true);
        parts.push_back(part);
    }
    const auto [second_body, second_own] = unit(id++, sim::ids::Owner::of_seat(2));
    xrayed(second_body, true);
    for (int i = 0; i < 2; ++i) frame();
    frame(0.25);  // the parts are known and the fades rise to the full at once
    for (std::size_t i = 0; i < parts.size(); ++i) {
        ASSERT_EQ(copies_of(parts[i]).size(), 1u) << i;
        const auto* m = material_of(copies_of(parts[i])[0]);
        ASSERT_NE(m, nullptr);
        const auto want = render::Color::srgb(cases[i].want.r, cases[i].want.g, cases[i].want.b, 0.7f);
        EXPECT_NEAR(m->base.base_color.r, want.r, 1e-6f) << i;
        EXPECT_NEAR(m->base.base_color.b, want.b, 1e-6f) << i;
        EXPECT_FLOAT_EQ(m->extension.settings.colour.a, 0.7f);
        EXPECT_EQ(m->base.alpha_mode, render::AlphaMode::blend);
        EXPECT_TRUE(m->base.unlit);
    }
    ASSERT_EQ(copies_of(second_own).size(), 1u);
    // Both own units' copies draw the one material of their colour and step.
    EXPECT_EQ(app.world().get<render::MeshMaterial<xray::XrayMaterial>>(copies_of(second_own)[0])->handle.id(),
              app.world().get<render::MeshMaterial<xray::XrayMaterial>>(copies_of(parts[0])[0])->handle.id());
    EXPECT_EQ(app.world().resource<xray::Xray>().materials.size(), 3u);
    EXPECT_EQ(materials(), 3u);
}

TEST_F(Copies, MeshesOutsideUnitsOrOfUnknownUnitsGetNone) {
    const Entity loose = app.world().spawn(render::Mesh3d{mesh});
    const auto [body, part] = unit(7, sim::ids::Owner::of_seat(1), false);
    xrayed(body, true);
    for (int i = 0; i < 4; ++i) frame();
    EXPECT_TRUE(copies_of(loose).empty());
    EXPECT_TRUE(copies_of(part).empty());
    EXPECT_EQ(app.world().get<client::battle::units::MeshParts>(body), nullptr);
    EXPECT_TRUE(app.world().resource<xray::Pending>().entries.empty());
}

TEST_F(Copies, TheCopyShowsAsTheUnitsFadeRisesAndGoesWithoutOne) {
    const auto [body, part] = unit(1, sim::ids::Owner::of_seat(0));
    for (int i = 0; i < 3; ++i) frame();
    frame();
    EXPECT_TRUE(copies_of(part).empty());  // no fade on the body
    xrayed(body, true);
    frame(0.125);
    ASSERT_EQ(copies_of(part).size(), 1u);
    const Entity copy = copies_of(part)[0];
    EXPECT_EQ(*app.world().get<engine::Visibility>(copy), engine::Visibility::inherited);
    EXPECT_FLOAT_EQ(app.world().get<fade::XrayFade>(body)->amount, 0.5f);
    EXPECT_EQ(material_of(copy)->extension.tag, 500u);
    frame(0.0625);  // 0.75: the next step's material, on the same copy
    ASSERT_EQ(copies_of(part), std::vector<Entity>{copy});
    EXPECT_EQ(material_of(copy)->extension.tag, 750u);
    app.world().get_mut<fade::Xrayed>(body)->hidden = false;
    frame(0.35);
    EXPECT_TRUE(copies_of(part).empty());
}

TEST_F(Copies, ACorpseIsNoLongerMeasuredAndItsCopiesGo) {
    const auto [body, part] = unit(1, sim::ids::Owner::of_seat(0));
    xrayed(body, true);
    for (int i = 0; i < 3; ++i) frame(0.1);
    ASSERT_EQ(copies_of(part).size(), 1u);
    // The body lies down: sight fading no longer updates its mark, which
    // would otherwise hold the silhouette up for as long as it lies.
    app.world().remove<client::battle::units::UnitBody>(body);
    frame(0.35);
    EXPECT_TRUE(copies_of(part).empty());
}

TEST_F(Copies, ARestingCrowdHasNoCopiesAndTheMaterialsDoNotGrowWithIt) {
    struct Case {
        std::uint32_t units;
    };
    std::vector<std::size_t> made;
    for (const Case c : {Case{10}, Case{200}}) {
        Stage stage;
        std::vector<Entity> bodies;
        for (std::uint32_t i = 1; i <= c.units; ++i) {
            bodies.push_back(stage.unit(i, sim::ids::Owner::of_seat(std::uint8_t(i % 4))).first);
            stage.xrayed(bodies.back(), false);
        }
        for (int i = 0; i < 10; ++i) stage.frame();
        EXPECT_EQ(stage.all_copies(), 0u) << c.units;
        EXPECT_EQ(stage.materials(), 0u) << c.units;
        for (Entity b : bodies) stage.xrayed(b, true);
        for (int i = 0; i < 20; ++i) stage.frame();
        EXPECT_EQ(stage.all_copies(), c.units) << c.units;
        made.push_back(stage.materials());
    }
    EXPECT_EQ(made[0], made[1]);
    EXPECT_LE(made[1], 4u * 32u);
}

TEST_F(Copies, AtAFrameEveryFewSecondsCopiesComeAndGoInOneFrame) {
    const auto [body, part] = unit(1, sim::ids::Owner::of_seat(0));
    xrayed(body, false);
    for (int i = 0; i < 3; ++i) frame(3.0);
    xrayed(body, true);
    frame(3.0);
    ASSERT_EQ(copies_of(part).size(), 1u);
    EXPECT_EQ(material_of(copies_of(part)[0])->extension.tag, 1000u);
    xrayed(body, false);
    frame(3.0);
    EXPECT_TRUE(copies_of(part).empty());
}

TEST(XrayLook, FadeSteps) {
    const struct {
        float level;
        std::uint8_t step;
    } cases[] = {{0, 0}, {0.001f, 0}, {0.002f, 1}, {0.5f, 16}, {0.75f, 24}, {1, 32}, {3, 32}, {-1, 0}, {NAN, 0}};
    for (const auto& c : cases) EXPECT_EQ(xray::level_of(c.level), c.step) << c.level;
    EXPECT_EQ(xray::tag_of(xray::level_of(0.5f) / 32.0f), 500u);
}

TEST_F(Copies, GatherRebuildsFromTheBulksNearTheFocus) {
    const Entity cam = app.world().spawn(client::battle::camera::RtsCamera{});
    auto bulk = [&](float x, float height) {
        fade::Bulk b;
        b.centre = {x, height / 2, 0};
        b.half = {1, height / 2, 1};
        return app.world().spawn(b);
    };
    bulk(5, 6);
    bulk(10, 2);   // too low
    bulk(-61, 6);  // too far
    const auto [body, part] = unit(1, sim::ids::Owner::of_seat(0));
    xrayed(body, true);
    frame(0);
    for (int i = 0; i < 3; ++i) frame(0.1);
    EXPECT_TRUE(app.world().resource<xray::Xray>().occluders.empty());  // not yet half a second
    frame(0.3);
    ASSERT_EQ(app.world().resource<xray::Xray>().occluders.size(), 1u);
    const auto* m = material_of(copies_of(part).at(0));
    EXPECT_EQ(m->extension.settings.count, 1u);
    const auto* img = app.world().resource<engine::Assets<render::Image>>().get(m->extension.boxes);
    ASSERT_NE(img, nullptr);
    EXPECT_EQ(img->encoding, render::Encoding::float32);
    float first[4];
    std::memcpy(first, img->levels[0].data(), 16);
    EXPECT_FLOAT_EQ(first[0], 5.0f);  // the centre of the kept bulk
    EXPECT_FLOAT_EQ(first[3], 1.0f);  // a compact footprint: a cylinder
    // A pan of exactly 12 m keeps the list; a new bulk rebuilds it.
    app.world().get_mut<client::battle::camera::RtsCamera>(cam)->focus = {12, 0, 0};
    bulk(14, 6);
    frame(0.6);
    EXPECT_EQ(app.world().resource<xray::Xray>().occluders.size(), 2u);
    EXPECT_EQ(material_of(copies_of(part).at(0))->extension.settings.count, 2u);
}

}  // namespace
