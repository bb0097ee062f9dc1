// The sound check's steps after its match has begun, on a driven real
// clock: the camera turned to the centre and the skipped count taken 70 s
// in, then a sample every frame with the own army ordered to the centre
// every 4 s (no order while it has no units), and the report after 90 s.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

// Battle headers first: they say render:: for the renderer.
#include "client/battle/camera/camera.h"
#include "client/audio/battle/loudness.h"
#include "client/net/game_link.h"
#include "client/net/match_info.h"
#include "client/soundcheck/soundcheck.h"
#include "client/view/rotation.h"
#include "engine/app.h"
#include "engine/messages.h"
#include "sheet/sheet_helpers.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using client::soundcheck::SoundCheck;

struct Recorder : client::net::GameConnection {
    std::shared_ptr<std::vector<sim::command::Command>> sent = std::make_shared<std::vector<sim::command::Command>>();
    netclient::game::GameResult<std::vector<netclient::game::Incoming>> update(double) override {
        return std::vector<netclient::game::Incoming>{};
    }
    netclient::game::GameResult<std::uint32_t> send(const sim::command::Command& c) override {
        sent->push_back(c);
        return std::uint32_t{0};
    }
    netclient::game::GameResult<std::monostate> report_loading(std::uint8_t) override { return std::monostate{}; }
};

client::battle::scene::SceneUnit unit(std::uint32_t id, std::uint8_t seat, sim::Vec2 at) {
    client::battle::scene::SceneUnit u;
    u.id = sim::ids::UnitId{id};
    u.view.owner = sim::ids::Owner{seat};
    u.pos = at;
    return u;
}

// A world with a link, a scene, the loudness and one camera; the check at
// step 2 (its opening orders sent).
struct Staged {
    fs::path dir = fs::temp_directory_path() / ("soundcheck-steps-" + std::to_string(::getpid()));
    engine::ManualSource clock;
    engine::App app;
    engine::Entity camera;
    std::shared_ptr<std::vector<sim::command::Command>> sent;
    sim::Vec2 centre = sheet_test::game().world->map().centre;

    Staged() {
        fs::remove_all(dir);
        fs::create_directories(dir);
        app.insert_resource(sheet_test::game());
        app.insert_resource(client::config::Launch{});
        app.insert_resource(client::view::ViewRotation{centre, 0});
        client::net::MatchInfo info;
        info.seat = 1;
        app.insert_resource(std::move(info));
        app.insert_resource(client::battle::scene::Scene{});
        client::audio::battle::Loudness loud;
        loud.skipped = 7;
        app.insert_resource(loud);
        auto rec = std::make_unique<Recorder>();
        sent = rec->sent;
        client::net::GameLink link;
        link.connection = std::move(rec);
        app.insert_resource(std::move(link));
        app.add_plugin(client::soundcheck::SoundCheckPlugin{});
        app.world().resource_mut<engine::Time>()->set_source(clock.source());
        camera = app.world().spawn();
        client::battle::camera::RtsCamera cam;
        cam.on_island = true;
        cam.distance = 90;
        cam.saved_distance = 30;
        cam.pitch = 1.2f;
        app.world().insert(camera, cam);
        app.update();
        SoundCheck check;
        check.path = dir / "sound.txt";
        check.steps.step = 2;
        app.insert_resource(std::move(check));
    }
    ~Staged() { fs::remove_all(dir); }

    SoundCheck& check() { return *app.world().resource_mut<SoundCheck>(); }
    void frames(engine::Duration total, engine::Duration step = 100ms) {
        for (engine::Duration t{0}; t < total; t += step) {
            clock.advance(step);
            app.update();
            const auto& exits = app.world().resource<engine::Messages<engine::AppExit>>();
            for (std::uint64_t n = exits.oldest(); n < exits.next_sequence(); ++n) exited = exits.at(n);
        }
    }
    std::vector<sim::ids::UnitId> attack_moved(std::size_t i) {
        const auto* a = std::get_if<sim::command::Command::AttackMove>(&sent->at(i).value);
        if (!a) return {};
        EXPECT_EQ(a->to, centre);
        return a->units;
    }
    std::optional<engine::AppExit> exited;
};

std::string text_of(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(SoundCheckSteps, OrdersEveryFourSecondsOnlyWithUnitsAndReportsAfterNinety) {
    Staged s;
    s.frames(69'900ms);
    EXPECT_EQ(s.check().steps.step, 2u);
    s.frames(300ms);
    ASSERT_EQ(s.check().steps.step, 3u);
    // The camera back from the island, over the centre at the battle's angles.
    const auto& cam = *s.app.world().get<client::battle::camera::RtsCamera>(s.camera);
    EXPECT_FALSE(cam.on_island);
    EXPECT_FLOAT_EQ(cam.distance, 30);
    EXPECT_FLOAT_EQ(cam.pitch, client::battle::camera::battle_pitch);
    EXPECT_FLOAT_EQ(cam.focus.x, 0);
    EXPECT_FLOAT_EQ(cam.focus.z, 0);
    EXPECT_EQ(s.check().skipped_at_start, 7u);

    // No own units: no order, and the next try only 4 s later.
    s.frames(1'000ms);
    EXPECT_TRUE(s.sent->empty());
    EXPECT_GT(s.check().last_order, 70.0);
    const std::size_t sampled = s.check().samples.size();
    EXPECT_GE(sampled, 9u);

    auto& scene = *s.app.world().resource_mut<client::battle::scene::Scene>();
    scene.units = {unit(9, 1, s.centre), unit(3, 1, {s.centre.x + 100, s.centre.y}), unit(5, 0, s.centre)};
    scene.units[2].view.target = sim::state::Target{sim::state::Target::Unit{sim::ids::UnitId{9}}};
    s.frames(2'500ms);
    EXPECT_TRUE(s.sent->empty());  // 3.5 s since the last try
    s.frames(1'000ms);
    ASSERT_EQ(s.sent->size(), 1u);
    EXPECT_EQ(s.attack_moved(0), (std::vector<sim::ids::UnitId>{sim::ids::UnitId{3}, sim::ids::UnitId{9}}));
    EXPECT_EQ(s.check().samples.back().near, 1u);  // the one with a target
    s.frames(4'000ms);
    EXPECT_EQ(s.sent->size(), 2u);

    // The budget's count was reset by a new battle: 0 cues skipped.
    s.app.world().resource_mut<client::audio::battle::Loudness>()->skipped = 2;
    s.frames(81'000ms);
    EXPECT_FALSE(s.exited);
    s.frames(1'000ms);
    ASSERT_EQ(s.exited, engine::AppExit::success());
    const std::string text = text_of(s.dir / "sound.txt");
    EXPECT_EQ(text.rfind("frames " + std::to_string(s.check().samples.size()) + "\n", 0), 0u) << text;
    EXPECT_NE(text.find("cues skipped by the budget: 0\n"), std::string::npos) << text;
    // About 90 s of 100 ms frames, the frame that ends the window included.
    EXPECT_NEAR(static_cast<double>(s.check().samples.size()), 901.0, 2.0);
}

TEST(SoundCheckSteps, WithoutALinkItStillMeasuresAndReports) {
    Staged s;
    s.app.world().remove_resource<client::net::GameLink>();
    s.frames(162'000ms, 500ms);
    ASSERT_EQ(s.exited, engine::AppExit::success());
    EXPECT_EQ(s.check().last_order, 0.0);
    EXPECT_FALSE(s.check().samples.empty());
    EXPECT_TRUE(fs::exists(s.dir / "sound.txt"));
}

}  // namespace
