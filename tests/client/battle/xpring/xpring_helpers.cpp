/*
 * Sets up a battle on a clock stepped by hand, and gives the tests the rate they set and the ring
 * they read.
 */
#include "xpring_helpers.h"

#include "battle_helpers.h"
#include "data/model/game_data.h"

namespace xpring_test {

namespace xpring = client::battle::xpring;

Battle::Battle(bool with_land, float level) {
    battle_test::battle_in_game(app, 0);
    world().resource_mut<engine::Time>()->set_source(clock.source());
    if (with_land) app.insert_resource(client::battle::land::Land::flat(-300, -300, 1201, level));
    earn(0);
}

void Battle::earn(float rate) {
    auto scene = world().resource_mut<client::battle::scene::Scene>();
    // A scene without a frame gets an empty one first, so a rate can be set before one has come.
    if (!scene->frame) scene->frame = protocol::frame::Frame{};
    scene->frame->own.xp_rate = rate;
}

void Battle::frame(int ms) {
    // The clock moves before the update, so the update sees this time as its step.
    clock.advance(std::chrono::milliseconds(ms));
    app.update();
}

const xpring::XpRing* Battle::ring() {
    for (auto [r] : world().query<const xpring::XpRing>()) return &r;
    return nullptr;
}

engine::Entity Battle::ring_entity() {
    for (auto [e, r] : world().query<engine::Entity, const xpring::XpRing>()) return e;
    return {};
}

float Battle::pool() { return battle_test::game().world->data().rules.centre_xp.pool_per_second; }

}  // namespace xpring_test
