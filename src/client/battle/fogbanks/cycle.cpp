/*
 * Drives fog banks through rest, rise, hold and fall at forest sites, and makes water mists swell
 * and thin. Each frame cycle lists the occupied sites, then lets turn advance a copy of each bank
 * and say whether its puffs are owed an update, which feed writes to the child entities. breathe
 * uses the same feed with a density taken from a sine. Both remember the density last fed, so
 * small changes are held back until they add up.
 */
#include "client/battle/fogbanks/cycle.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "core/num.h"
#include "logging/logging.h"

namespace client::battle::fogbanks {

namespace {

constexpr std::string_view log_target = "client::battle::fogbanks";
constexpr float two_pi = 6.2831855f;

std::string point_text(engine::Vec3 p) { return fmt::format("({:.2}, {:.2}, {:.2})", p.x, p.y, p.z); }

}  // namespace

std::string_view name(Phase p) {
    switch (p) {
        case Phase::Rest: return "Rest";
        case Phase::Rise: return "Rise";
        case Phase::Hold: return "Hold";
        case Phase::Fall: return "Fall";
    }
    return "Rest";
}

// The drawn span keeps banks from all rising together; a draw of 0.5 gives a first rest of 24
// seconds.
Bank resting(std::uint64_t& seed) {
    Bank b;
    b.span = 8 + 32 * draw(seed);
    return b;
}

// Advances one bank by at most one phase. The density comes from the phase held on entry, so a
// finished rise yields 1 before the bank turns to Hold. The caller passes the current position in
// at, which is overwritten only when the bank takes a new site.
std::optional<Feed> turn(Bank& bank, std::vector<std::size_t>& used, std::span<const engine::Vec3> forest,
                         std::uint64_t& seed, float now, engine::Vec3& at) {
    const float t = std::clamp((now - bank.since) / std::max(bank.span, 0.01f), 0.0f, 1.0f);
    // Smoothstep: the density starts and ends its ramp without a jolt; t = 0.25 gives about 0.156.
    const float k = t * t * (3 - 2 * t);
    switch (bank.phase) {
        case Phase::Rest: bank.density = 0; break;
        case Phase::Rise: bank.density = k; break;
        case Phase::Hold: bank.density = 1; break;
        case Phase::Fall: bank.density = 1 - k; break;
    }
    bool rose = false;
    float radius = 0;
    if (t >= 1) {
        bank.since = now;
        // Drawn once for every phase change, even when no site is free; a successful rise draws
        // twice more. Changing the number or order of draws changes everything that later follows
        // from the same seed.
        const float u = draw(seed);
        switch (bank.phase) {
            case Phase::Rise:
                bank.phase = Phase::Hold;
                bank.span = 90 + 110 * u;
                break;
            case Phase::Hold:
                bank.phase = Phase::Fall;
                bank.span = 25 + 15 * u;
                break;
            case Phase::Fall:
                bank.phase = Phase::Rest;
                bank.span = 25 + 65 * u;
                bank.spot.reset();
                break;
            case Phase::Rest: {
                bank.span = 25 + 15 * u;
                std::vector<std::size_t> free;
                for (std::size_t i = 0; i < forest.size(); ++i)
                    if (std::find(used.begin(), used.end(), i) == used.end()) free.push_back(i);
                // No free site: rest again and retry after the new span.
                if (free.empty()) break;
                const float u2 = draw(seed);
                // The cap keeps the index inside the list should the product reach the number of
                // free sites.
                const std::size_t index =
                    std::min(free.size() - 1, core::num::sat_cast<std::size_t>(static_cast<float>(free.size()) * u2));
                bank.phase = Phase::Rise;
                bank.spot = free[index];
                at = forest[free[index]];
                logging::debug(log_target, fmt::format("fog bank rises at {}", point_text(at)));
                // Banks handled later in this pass must see the site as taken. A site given up by
                // a falling bank stays in the list until the next pass rebuilds it.
                used.push_back(free[index]);
                radius = 6 + 7 * draw(seed);
                rose = true;
                break;
            }
        }
    }
    const float density = bank.density;
    // A new rise still has density 0, so it must bypass the threshold for its radius to reach the
    // puffs.
    if (!rose && std::fabs(density - bank.fed) < 0.005f) return std::nullopt;
    // Logs only when the density crosses a tenth, such as from 0.29 to 0.31.
    if (std::floor(density * 10) != std::floor(bank.fed * 10))
        logging::debug(log_target, fmt::format("fog bank {} density {:.2f} at {}", name(bank.phase), density, point_text(at)));
    bank.fed = density;
    return Feed{density, rose, radius};
}

// Swings between 0.3 and 1.0 once every 23 seconds; the offset shifts where in the swing a mist
// starts.
float breath(float offset, float now) { return std::sin(offset + now / 23 * two_pi) * 0.35f + 0.65f; }

void feed(std::span<const engine::Entity> children, Puffs& puffs, const Feed& f) {
    for (const engine::Entity child : children) {
        auto item = puffs.get(child);
        if (!item) continue;
        auto& [puff, properties, spawner] = *item;
        const auto& c = puff.colour;
        // The alpha is scaled from the puff's own colour, not from the current tint, so repeated
        // feeds do not compound.
        properties->set("tint", rp::Float4{c[0], c[1], c[2], c[3] * f.density});
        if (f.set_radius) properties->set("radius", f.radius);
        const bool on = f.density > 0.001f;
        if (spawner.read().active != on) spawner->active = on;
    }
}

void cycle(engine::Res<engine::Time> time, engine::ResMut<FogSites> sites,
           engine::Query<Bank, engine::Transform, engine::Opt<const engine::Children>> banks, Puffs puffs) {
    if (!sites.read().surveyed || sites.read().forest.empty()) return;
    const auto now = static_cast<float>(time->elapsed_secs());
    // Collected from all banks before any of them turns, so that a bank cannot pick a site held by
    // one further on.
    std::vector<std::size_t> used;
    for (auto [bank, tf, children] : banks)
        if (bank.read().spot) used.push_back(*bank.read().spot);
    // Read without marking: most frames change nothing.
    std::uint64_t seed = sites.read().seed;
    for (auto [bank, tf, children] : banks) {
        Bank b = bank.read();
        engine::Vec3 at = tf.read().translation;
        const std::optional<Feed> owed = turn(b, used, sites.read().forest, seed, now, at);
        bank.set_if_changed(b);
        if (!(at == tf.read().translation)) tf->translation = at;
        if (owed && children) feed(children->entities, puffs, *owed);
    }
    // One seed runs through all banks in turn and is stored once, and only if something was drawn.
    if (seed != sites.read().seed) sites->seed = seed;
}

void breathe(engine::Res<engine::Time> time, engine::Query<WaterMist, engine::Opt<const engine::Children>> mists,
             Puffs puffs) {
    const auto now = static_cast<float>(time->elapsed_secs());
    for (auto [mist, children] : mists) {
        const float d = breath(mist.read().offset, now);
        // Compared with the last fed value, not the last frame's, so a slow drift still gets
        // through.
        if (std::fabs(d - mist.read().fed) < 0.01f) continue;
        mist->fed = d;
        if (children) feed(children->entities, puffs, {d, false, 0});
    }
}

}  // namespace client::battle::fogbanks
