/*
 * Turns the local seat's state into the texts and target fill of one frame's bar. The match
 * opening is tried first, then a running hold after a level-up, then ordinary play; the first two
 * return early, so their bars keep an empty experience text and ready false. Scene and phase times
 * count ticks, and dividing by the tick rate gives seconds.
 */
#include "client/hud/topbar/state.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <variant>

#include "client/hud/widgets/widgets.h"
#include "core/num.h"

namespace client::hud::topbar {

namespace {

using sim::state::AvatarState;
using sim::state::Phase;

// fmin and fmax ignore a NaN, so a degenerate range reads as a full bar.
float clamp01(double v) { return static_cast<float>(std::fmax(std::fmin(v, 1.0), 0.0)); }

// "{:.0f}" rounds the exact binary value with ties to even.
std::string whole(double v) { return fmt::format("{:.0f}", v); }

// The defaults describe a top level: a full bar, nothing ready and no next figure. progress
// returns them untouched when the data lacks this level or the one after.
struct Next {
    float fill = 1;
    bool ready = false;
    std::optional<float> next;  // the next level's experience, when there is one
};

Next progress(const data::model::GameData& data, const sim::state::PlayerState& me) {
    Next out;
    // Checked before the lookups, because level + 1 would wrap to 0 here.
    if (me.level == std::numeric_limits<std::uint32_t>::max()) return out;
    const auto here = data.levels.find(me.level);
    const auto after = data.levels.find(me.level + 1);
    if (here == data.levels.end() || after == data.levels.end()) return out;
    const float base = static_cast<float>(here->second.xp_required);
    const float next = static_cast<float>(after->second.xp_required);
    // With levels at 100 and 300 XP, 150 XP gives (150 - 100) / (300 - 100) = 0.25.
    out.fill = clamp01((me.xp - base) / (next - base));
    out.ready = me.xp >= next;
    out.next = next;
    return out;
}

}  // namespace

std::optional<BarState> bar_state(const config::Game& game, const battle::scene::Scene& scene) {
    if (!scene.frame || !game.world) return std::nullopt;
    const sim::state::PlayerState& me = scene.frame->own;
    const auto& data = game.world->data();
    const auto& rules = data.rules.match;
    // At least 1, so that a tick rate of 0 can't become a zero divisor below.
    const double hz = static_cast<double>(std::max<std::uint32_t>(game.world->tick_rate(), 1));
    const double now = scene.time;

    BarState bar;
    bar.rate = fmt::format("{:+.1f} XP/s", me.xp_rate);

    if (const auto* opening = std::get_if<Phase::Opening>(&scene.frame->phase.value)) {
        const double remaining = std::fmax(static_cast<double>(opening->until) - now, 0.0) / hz;
        // Rounded up, so 2.1 s left reads 3 and 0 shows only once the time is gone.
        const double shown = std::ceil(remaining);
        bar.line = fmt::format("The battle begins in {:.0f} s", shown);
        bar.level = whole(shown);
        // Shown three seconds out of every four of match time.
        if (std::fmod(now / hz, 4.0) < 3.0) bar.caption = "The heroes gather on the island";
        // Not clamped: an opening longer than the hold overfills the bar.
        bar.fill = static_cast<float>(remaining / std::fmax(static_cast<double>(rules.opening_hold_s), 1.0));
        bar.held = true;
        return bar;
    }

    const Next next = progress(data, me);
    const auto* held = std::get_if<AvatarState::Held>(&me.avatar.value);
    // A hold whose end has passed falls through to ordinary play, even if the state still says
    // held.
    if (held && static_cast<double>(held->until) > now) {
        const double remaining = std::fmax(static_cast<double>(held->until) - now, 0.0) / hz;
        const double shown = std::ceil(remaining);
        // The hold began at the level-up tick, which the deadline is counted from.
        const double hold_s = static_cast<double>(rules.level_up_hold_s);
        const double begun = static_cast<double>(me.choice_deadline) - hold_s * hz;
        // At 20 ticks/s with a 10 s hold and a deadline at tick 1000, the hold began at 800. Held
        // until 900 makes the total 5 s, so at tick 850 the fill is 2.5 / 5 = 0.5. The bounds keep
        // the total between one tick and the full hold.
        const double total =
            std::fmin(std::fmax((static_cast<double>(held->until) - begun) / hz, 1.0 / hz), std::fmax(hold_s, 1.0 / hz));
        bar.line = fmt::format("Held on the island  {:.0f} s", shown);
        bar.hold = std::pair{std::string("Held on the island"), fmt::format("{:.0f} s", shown)};
        bar.level = whole(shown);
        bar.fill = clamp01(remaining / total);
        bar.held = true;
        return bar;
    }

    // Readiness goes first, so the prompt stays up while XP still flows in.
    if (next.ready) bar.line = "Level up ready  -  click the gem or press L";
    else if (me.xp_rate > 0) bar.line = fmt::format("Holding centre  +{:.0f} XP/s", me.xp_rate);
    else bar.line = "No XP  -  army away";
    bar.xp = next.next ? fmt::format("{:.0f} / {:.0f} XP", me.xp, *next.next) : std::string("Max level");
    bar.level = widgets::roman(me.level);
    if (std::holds_alternative<Phase::Finished>(scene.frame->phase.value)) bar.caption = "The match is over";
    bar.fill = next.fill;
    bar.ready = next.ready;
    return bar;
}

}  // namespace client::hud::topbar
