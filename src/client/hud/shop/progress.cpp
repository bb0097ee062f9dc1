// What moves in the shop between rebuilds (research bars, clocks and the
// sweeps of researching tiers) and what its own buttons do (tabs switch,
// a double click on a line buys).
#include <cmath>

#include "client/hud/shop/shop.h"

namespace client::hud::shop {

namespace {

const sim::state::Research* research_of(const sim::state::PlayerState& me, Shop shop, const std::string& line) {
    const auto it = me.research.find(line_key(shop, line));
    return it == me.research.end() ? nullptr : &it->second;
}

}  // namespace

void progress(engine::Res<battle::scene::Scene> scene, engine::Res<config::Game> game, engine::Res<ShopOpen> open,
              engine::OptResMut<engine::Assets<icon::IconMaterial>> materials,
              engine::Query<const Sweep, const icon::IconNode> sweeps,
              engine::Query<const ResearchBar, ui::Node> bars,
              engine::Query<const ResearchClock, ui::text::Text> clocks) {
    if (!scene->frame || !open->shop) return;
    const sim::state::PlayerState& me = scene->frame->own;
    const Shop shop = *open->shop;
    const double now = scene->time;
    if (materials)
        for (auto [sweep, node] : sweeps) {
            const sim::state::Research* r = research_of(me, shop, sweep.line);
            if (!r) continue;
            const float share = progress_of(*r, now).share;
            const icon::IconMaterial* have = materials.read().get(node.handle);
            if (!have || std::fabs(have->style.state[0] - share) <= 0.0001f) continue;
            if (auto* m = materials->get_mut(node.handle)) m->style.state[0] = share;
        }
    for (auto [bar, node] : bars) {
        const sim::state::Research* r = research_of(me, shop, bar.line);
        if (!r) continue;
        const ui::Val width = ui::Val::Percent((1.0f - progress_of(*r, now).share) * 100.0f);
        if (node.read().width != width) node->width = width;
    }
    // The world's rate is never below one tick a second, whatever the data
    // says, so a clock never divides by zero.
    const std::uint32_t rate = game->world ? game->world->tick_rate() : 1;
    for (auto [clock, text] : clocks) {
        const sim::state::Research* r = research_of(me, shop, clock.line);
        if (!r) continue;
        const std::string want = clock_text(progress_of(*r, now).remaining, rate);
        if (text.read().text != want) text->text = want;
    }
}

void press(engine::Query<const ui::Interaction, const ShopButton, engine::Changed<ui::Interaction>> buttons,
           engine::Res<engine::Time> time, engine::ResMut<ShopOpen> open, engine::OptResMut<net::GameLink> link,
           engine::Local<Clicks> clicks) {
    for (auto [interaction, button] : buttons) {
        if (interaction != ui::Interaction::pressed) continue;
        if (const auto* tab = std::get_if<ShopButton::Tab>(&button.value)) {
            if (open.read().shop != tab->shop) open->shop = tab->shop;
            continue;
        }
        const auto& line = std::get<ShopButton::Line>(button.value);
        // Real time: a double click is as quick at any game speed, paused or not.
        if (!double_click(*clicks, line.id, time->real().elapsed_secs())) continue;
        // The shop open now, whichever shop the row was built for.
        if (link && open.read().shop) link->send(sim::command::Command{sim::command::Command::BuyUpgrade{*open.read().shop, line.id}});
    }
}

}  // namespace client::hud::shop
