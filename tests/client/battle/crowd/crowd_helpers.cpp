/*
 * Builds a battle with loaded art models and a drawing backend that needs no GPU, then lets tests
 * place units by hand and count what is shown of them. The constructor sets up the app, waits for
 * the art and enters the game; ready turns true only when all of that succeeded, and the other
 * methods count on it. fill and march write straight into the Scene resource and look_at into the
 * camera, so their effect on bodies appears with later calls of step. The counting methods walk
 * the entity tree below each unit body.
 */
#include "crowd/crowd_helpers.h"

#include <chrono>
#include <filesystem>
#include <thread>

#include "battle_helpers.h"
#include "client/art/art.h"
#include "client/art/dress.h"
#include "client/art/root.h"
#include "client/battle/camera/camera.h"
#include "client/battle/scene/scene.h"
#include "client/view/rotation.h"
#include "client/battle/units/bodies.h"
#include "engine/state.h"
#include "render/components.h"
#include "render/draw.h"
#include "render/plugin.h"

namespace battle_test {

namespace {

using namespace std::chrono_literals;
namespace battle = client::battle;

// Counts the entity itself and everything below it. A mesh without InheritedVisibility counts as
// shown, and a hidden entity does not end the walk, since each child is judged by its own flag.
std::size_t shown_below(const engine::World& w, engine::Entity e) {
    std::size_t n = 0;
    const auto* v = w.get<render::InheritedVisibility>(e);
    if (w.contains<render::Mesh3d>(e) && (!v || v->visible)) ++n;
    for (engine::Entity c : w.children(e)) n += shown_below(w, c);
    return n;
}

}  // namespace

Crowd::Crowd() {
    const std::filesystem::path root = VARNHOLT_ART_PACK;
    if (!std::filesystem::exists(root / "manifest.txt")) return;
    app.add_plugin(engine::AssetPlugin(root));
    app.insert_resource(client::art::ArtRoot{root});
    app.add_plugin(client::art::ArtPlugin{});
    app.add_plugin(render::RenderPlugin(render::Backend::noop, 64, 64));
    battle_app(app, 0);
    client::art::add_dressing(app);
    auto& w = app.world();
    w.resource_mut<engine::Time>()->set_source(clock.source());
    app.update();
    // The limit is real time, because the manual clock moves just 16 ms per step however long
    // loading takes. On running out, the constructor returns with ready still false.
    const auto end = std::chrono::steady_clock::now() + 60s;
    while (!w.resource<client::art::Art>().settled(w.resource<engine::AssetServer>())) {
        if (std::chrono::steady_clock::now() > end) return;
        std::this_thread::sleep_for(5ms);
        step(16);
    }
    const auto& art = w.resource<client::art::Art>();
    // Chosen after loading, since the kind's model must be found in art.models. A kind's own art
    // name goes before the one made from faction and model.
    kind = kind_where([&](const auto& d) {
        const auto model = d.art ? d.art : client::art::model_name(d.faction, d.model);
        return !d.neutral && !d.riderless && model && art.models.count(*model) != 0;
    });
    enter(app, client::states::AppState::InGame);
    ready = true;
}

void Crowd::step(int ms) {
    // The clock moves first so that the update sees the new time, and the frame is drawn last from
    // what the update left.
    clock.advance(std::chrono::milliseconds(ms));
    app.update();
    render::draw_frame(app.world());
}

void Crowd::fill(std::uint32_t count, std::uint8_t seats) {
    auto& sc = app.world().resource_mut<battle::scene::Scene>().get();
    // The frame and the units are both replaced, so a second fill does not add to the first.
    sc.frame = protocol::frame::Frame{};
    for (std::uint8_t s = 0; s < 4; ++s) {
        protocol::frame::PlayerView p;
        p.seat = s;
        sc.frame->players.push_back(p);
    }
    sc.units.clear();
    // 50 to a row, 2 m apart: 2,000 units stand in a square of 100 m by 80 m.
    const sim::Vec2 first = corner();
    for (std::uint32_t i = 0; i < count; ++i) {
        battle::scene::SceneUnit u;
        u.id = sim::ids::UnitId{i + 1};
        // The index is divided as an integer before the cast, giving whole rows: i = 73 is column
        // 23 of row 1, at the corner plus (46, 2). The max in the next line keeps a seats of 0
        // from dividing by zero.
        u.pos = {first.x + float(i % 50) * spacing_m, first.y + float(i / 50) * spacing_m};
        u.view = unit_at(u.pos.x, u.pos.y, int(i % std::max<std::uint8_t>(seats, 1)), kind);
        u.view.hp = u.view.max_hp = 100;
        sc.units.push_back(u);
    }
}

sim::Vec2 Crowd::corner() const {
    const sim::Vec2 c = game().world->map().centre;
    // Half of the full 100 m by 80 m block, whatever the count: 500 units fill only the first ten
    // rows and so stand to one side of the centre.
    return {c.x - 50, c.y - 40};
}

void Crowd::look_at(sim::Vec2 at, float distance) {
    auto& w = app.world();
    const engine::Vec3 focus = w.resource<client::view::ViewRotation>().to_world(at);
    for (auto [cam] : w.query<battle::camera::RtsCamera>()) {
        cam->focus = focus;
        cam->distance = distance;
        cam->unbounded = distance > 60.0f;
    }
}

void Crowd::march(float metres) {
    auto& sc = app.world().resource_mut<battle::scene::Scene>().get();
    for (auto& u : sc.units) {
        // The position, the step and the view's position change together so that they agree. The
        // step is overwritten, not summed, and the march goes along +x.
        u.pos.x += metres;
        u.step = {metres, 0};
        u.view.pos = protocol::frame::Pos::from_vec2(u.pos);
        u.moving = true;
    }
}

std::size_t Crowd::bodies() {
    std::size_t n = 0;
    for ([[maybe_unused]] auto [e, body] : app.world().query<engine::Entity, const battle::units::UnitBody>()) ++n;
    return n;
}

std::size_t Crowd::shown_parts() {
    std::size_t n = 0;
    auto& w = app.world();
    for (auto [e, body] : w.query<engine::Entity, const battle::units::UnitBody>()) n += shown_below(w, e);
    return n;
}

std::size_t Crowd::bare_bodies() {
    std::size_t n = 0;
    auto& w = app.world();
    for (auto [e, body] : w.query<engine::Entity, const battle::units::UnitBody>())
        if (shown_below(w, e) == 0) ++n;
    return n;
}

std::size_t Crowd::parts_shown(sim::ids::UnitId unit) {
    auto& w = app.world();
    for (auto [e, body] : w.query<engine::Entity, const battle::units::UnitBody>())
        if (body.unit == unit) return shown_below(w, e);
    return 0;
}

std::size_t Crowd::parts_shown(engine::Entity e) { return shown_below(app.world(), e); }

}  // namespace battle_test
