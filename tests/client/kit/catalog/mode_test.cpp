// The kit sheet's shooting steps in a plain app with a clock driven by
// hand: the camera moves to each model, the picture follows, and the camera
// stays until that picture is in.
#include "client/kit/catalog/mode.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <vector>

#include "client/kit/demo/dressing.h"
#include "render/screenshot.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using client::kit::catalog::Catalog;

struct Sheet {
    Sheet() {
        app.world().resource_mut<engine::Time>()->set_source(clock.source());
        app.add_plugin(client::kit::catalog::CatalogPlugin{});
        app.update();
        Catalog c;
        c.folder = "/nowhere/kit";
        for (const char* name : {"A", "B"})
            c.shots.push_back(client::kit::catalog::frame(client::kit::catalog::place(c.shots.size()), {}, name));
        // Past the wait for the kit: the shots begin.
        c.step = 1;
        app.world().insert_resource(std::move(c));
        camera = app.world().spawn(engine::Transform{}, client::kit::demo::DemoCamera{});
    }
    void frame(engine::Duration d = 100ms) {
        clock.advance(d);
        app.update();
    }
    engine::Vec3 at() { return app.world().get<engine::Transform>(camera)->translation; }
    const Catalog& catalog() { return app.world().resource<Catalog>(); }
    void picture_in(const char* name) {
        client::kit::catalog::written({fs::path("/nowhere/kit") / (std::string(name) + ".png"), true, 480, 360, ""},
                                      app.world());
    }

    engine::App app;
    engine::ManualSource clock;
    engine::Entity camera;
};

TEST(KitSheetSteps, TheCameraStaysUntilThePictureIsIn) {
    Sheet s;
    const auto& shots = s.catalog().shots;
    const engine::Vec3 first = shots[0].transform.translation, second = shots[1].transform.translation;
    s.frame();
    EXPECT_EQ(s.at(), first);
    // The picture at least 0.35 s after the camera moved.
    s.frame(200ms);
    EXPECT_TRUE(s.catalog().outputs.pending().empty());
    s.frame(200ms);
    EXPECT_EQ(s.catalog().outputs.pending(), std::vector<fs::path>{"/nowhere/kit/A.png"});
    // Frames go by (the renderer behind): the camera does not move on.
    for (int i = 0; i < 10; ++i) s.frame();
    EXPECT_EQ(s.at(), first);
    s.picture_in("A");
    s.frame();
    EXPECT_EQ(s.at(), second);
    s.frame(400ms);
    EXPECT_EQ(s.catalog().outputs.pending(), std::vector<fs::path>{"/nowhere/kit/B.png"});
}

TEST(KitSheetSteps, APictureNeverReportedHoldsTheCameraAMinuteAtMost) {
    Sheet s;
    s.frame();
    s.frame(400ms);
    ASSERT_EQ(s.catalog().outputs.pending().size(), 1u);
    const engine::Vec3 first = s.catalog().shots[0].transform.translation;
    s.frame(std::chrono::duration_cast<engine::Duration>(std::chrono::duration<double>(
        client::kit::catalog::write_limit_s - 1)));
    EXPECT_EQ(s.at(), first);
    s.frame(1s);
    EXPECT_EQ(s.at(), s.catalog().shots[1].transform.translation);
}

}  // namespace
