// X-ray copies on scenes built by hand: a copy per unit mesh after two
// frames' wait, coloured by owner, shown as the unit's fade rises; the
// occluder list gathered from the bulks near the camera focus.
#include "client/battle/xray/copies.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>

#include "engine/time.h"

namespace {

namespace xray = client::battle::xray;
namespace fade = client::battle::fade;
using client::battle::scene::SceneUnit;
using engine::Entity;
using sim::ids::UnitId;

struct Copies : ::testing::Test {
    engine::App app;
    engine::ManualSource clock;
    engine::Handle<render::Mesh> mesh;

    explicit Copies(std::uint8_t seat = 2) {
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
};

TEST_F(Copies, AUnitMeshGetsOneHiddenCopyOnTheThirdFrame) {
    const auto [body, part] = unit(1, sim::ids::Owner::of_seat(2));
    frame();
    frame();
    EXPECT_TRUE(copies_of(part).empty());
    frame();
    const auto copies = copies_of(part);
    ASSERT_EQ(copies.size(), 1u);
    const Entity copy = copies[0];
    EXPECT_EQ(app.world().get<xray::XrayCopy>(copy)->body, body);
    EXPECT_EQ(app.world().get<render::Mesh3d>(copy)->handle, mesh);
    EXPECT_EQ(*app.world().get<engine::Visibility>(copy), engine::Visibility::hidden);
    EXPECT_NE(app.world().get<render::NotShadowCaster>(copy), nullptr);
    // The copy itself is a mesh: it never gets a copy of its own.
    for (int i = 0; i < 4; ++i) frame();
    EXPECT_EQ(copies_of(part).size(), 1u);
    EXPECT_TRUE(copies_of(copy).empty());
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
    for (const Case& c : cases) parts.push_back(unit(id++, c.owner).second);
    const Entity second_own = unit(id++, sim::ids::Owner::of_seat(2)).second;
    for (int i = 0; i < 3; ++i) frame();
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
    EXPECT_EQ(app.world().resource<xray::Xray>().materials.size(), 3u);
}

TEST_F(Copies, MeshesOutsideUnitsOrOfUnknownUnitsGetNone) {
    const Entity loose = app.world().spawn(render::Mesh3d{mesh});
    const auto [body, part] = unit(7, sim::ids::Owner::of_seat(1), false);
    for (int i = 0; i < 4; ++i) frame();
    EXPECT_TRUE(copies_of(loose).empty());
    EXPECT_TRUE(copies_of(part).empty());
    EXPECT_TRUE(app.world().resource<xray::Pending>().entries.empty());
}

TEST_F(Copies, TheCopyShowsAsTheUnitsFadeRisesAndHidesWithoutOne) {
    const auto [body, part] = unit(1, sim::ids::Owner::of_seat(0));
    for (int i = 0; i < 3; ++i) frame();
    const Entity copy = copies_of(part).at(0);
    frame();
    EXPECT_EQ(*app.world().get<engine::Visibility>(copy), engine::Visibility::hidden);  // no fade on the body
    app.world().insert(body, fade::Xrayed{true});
    app.world().insert(body, fade::XrayFade{});
    frame(0.125);
    EXPECT_EQ(*app.world().get<engine::Visibility>(copy), engine::Visibility::inherited);
    EXPECT_FLOAT_EQ(app.world().get<fade::XrayFade>(body)->amount, 0.5f);
    EXPECT_EQ(material_of(copy)->extension.tag, 500u);
    app.world().get_mut<fade::Xrayed>(body)->hidden = false;
    frame(0.35);
    EXPECT_EQ(*app.world().get<engine::Visibility>(copy), engine::Visibility::hidden);
    EXPECT_EQ(material_of(copy)->extension.tag, 0u);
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
