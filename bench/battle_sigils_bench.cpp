// Power sigils and spawn portals per frame on the shipped game: the aiming
// sigil re-laid under a pointer that moves every frame (goal: under
// 0.1 ms), thirty cast sigils fading (goal: under 20 µs), and sixteen
// portals at rest, which write no material (goal: under 10 µs).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>

#include "client/battle/orders/picking.h"
#include "client/battle/scene/scene.h"
#include "client/battle/sigils/sigils.h"
#include "client/battle/spawnfx/portals.h"
#include "client/battle/units/looks.h"
#include "client/load_game.h"
#include "client/net/match_info.h"
#include "engine/time.h"
// Last: it opens the client's render namespace.
#include "client/battle/sigils/cast.h"

namespace {

namespace sg = client::battle::sigils;
namespace fx = client::battle::spawnfx;
using client::battle::land::Land;

// The data is loaded on the first call and kept in a function-local static, so later calls return
// the same object. The constructor of Frames makes that first call, which keeps the load out of
// the timed loops.
const client::config::Game& game() {
    static const client::config::Game g = [] {
        // A failed load ends the whole process, since no benchmark here can run without the game
        // data.
        auto loaded = client::load_game(std::filesystem::path(VARNHOLT_SOURCE_DIR) / "data", {});
        if (!loaded) std::abort();
        return std::move(*loaded);
    }();
    return g;
}

// Each benchmark function builds its own Frames, so systems, materials and entities added for one
// measurement do not run in another.
struct Frames {
    engine::App app;
    engine::ManualSource clock;

    Frames() {
        // Time is read from the manual clock, so a frame lasts 16 ms to the systems however long
        // it really takes.
        app.world().resource_mut<engine::Time>()->set_source(clock.source());
        // The asset stores have to exist before a benchmark body dereferences them to add its
        // materials and meshes.
        engine::init_asset<render::Mesh>(app);
        engine::init_asset<render::StandardMaterial>(app);
        engine::init_asset<sg::SigilMaterial>(app);
        app.insert_resource(game());
        app.insert_resource(client::battle::scene::Scene{});
        app.insert_resource(client::battle::orders::Pointer{});
        app.insert_resource(sg::Sigils{});
        app.insert_resource(Land::flat(-100, -100, 401, 0.0f));
    }
    void step() {
        clock.advance(std::chrono::duration_cast<engine::Duration>(std::chrono::milliseconds(16)));
        app.update();
    }
};

// Gives the first power, in the container's order, that is aimed at a point, or "unknown" when the
// data holds none.
std::string point_power() {
    for (const auto& [name, p] : game().world->data().powers)
        if (p.target == data::model::progression::PowerTarget::Point) return name;
    return "unknown";
}

void BM_AimFollowsAMovingPointer(benchmark::State& state) {
    Frames f;
    f.app.add_systems(engine::Update, ENGINE_SYSTEM(sg::aim));
    // The mode is set once, before timing; inside the loop only the ground point changes.
    f.app.world().resource_mut<client::battle::orders::Pointer>()->mode =
        client::battle::orders::Mode::cast(point_power());
    float x = 0;
    for (auto _ : state) {
        // The pointer walks from 0.2 in steps of 0.2 until it has just passed 40, then jumps back
        // to 0, so no two frames in a row share a position.
        x = x > 40 ? 0 : x + 0.2f;
        f.app.world().resource_mut<client::battle::orders::Pointer>()->ground = engine::Vec3{x, 0, 3};
        f.step();
    }
}
BENCHMARK(BM_AimFollowsAMovingPointer)->Unit(benchmark::kMicrosecond);

void BM_FadeThirtyCastSigils(benchmark::State& state) {
    Frames f;
    f.app.add_systems(engine::Update, ENGINE_SYSTEM(sg::fade));
    auto& materials = *f.app.world().resource_mut<engine::Assets<sg::SigilMaterial>>();
    auto& meshes = *f.app.world().resource_mut<engine::Assets<render::Mesh>>();
    // One draped mesh serves all the sigils, while each gets a material of its own below.
    const auto mesh = meshes.add(sg::drape(f.app.world().resource<Land>(), {0, 0, 0}, 3));
    for (int i = 0; i < 30; ++i) {
        const auto m = materials.add(sg::sigil_material({}));
        // Lingering for the whole run, so the count stays at thirty.
        f.app.world().spawn(sg::Bloom{0, 1e6f}, sg::SigilInstance{m, m}, render::Mesh3d{mesh});
    }
    for (auto _ : state) f.step();
}
BENCHMARK(BM_FadeThirtyCastSigils)->Unit(benchmark::kMicrosecond);

void BM_SixteenPortalsAtRest(benchmark::State& state) {
    Frames f;
    f.app.insert_resource(client::net::MatchInfo{});
    f.app.insert_resource(fx::Wave{});
    f.app.add_systems(engine::Update, ENGINE_SYSTEM(fx::animate));
    f.app.world().resource_mut<client::battle::scene::Scene>()->frame = protocol::frame::Frame{};
    auto& materials = *f.app.world().resource_mut<engine::Assets<render::StandardMaterial>>();
    const fx::Scaled own{client::battle::units::own_colour()};
    // Each pass spawns six glyphs and two portal layers, making 96 glyphs and 32 layers, each with
    // its own material.
    for (int p = 0; p < 16; ++p) {
        for (std::size_t i = 0; i < 6; ++i) {
            // The colour is scaled by the same rest level that the Glyph records, so material and
            // component agree from the start.
            const auto m = materials.add(fx::portal_material({}, own.with_luminance_scaled(fx::rest_level)));
            f.app.world().spawn(fx::Glyph{m, i, fx::rest_level});
        }
        // The two layers of a portal differ only in their delay, and both start from a black
        // material.
        for (float delay : {0.0f, 0.22f}) {
            const auto m = materials.add(fx::portal_material({}, render::Color::black()));
            engine::Transform t;
            t.scale = {5.2f, 5.2f, 5.2f};
            f.app.world().spawn(fx::Portal{m, delay, 1.0f, 0.0f}, t);
        }
    }
    for (auto _ : state) f.step();
}
BENCHMARK(BM_SixteenPortalsAtRest)->Unit(benchmark::kMicrosecond);

}  // namespace
