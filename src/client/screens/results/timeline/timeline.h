// The timeline sheet: the local army and gold over the match as two bar
// charts, and the match's moments (levels reached, seats fallen, upgrades
// bought) with their match times.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "client/screens/results/ink.h"
#include "engine/commands.h"

namespace client::screens::results::timeline {

inline constexpr std::size_t max_bars = 240;
inline constexpr std::size_t max_moments = 12;

enum class Series : std::uint8_t { Army, Gold };
std::string_view title(Series s);
ui::Color colour(Series s);
float value(Series s, const ledger::Sample& sample);

// The samples drawn as bars, by index: every one up to 240; beyond, each
// chunk of ceil(n / 240) by its largest army (the later of equals), for
// both charts alike.
std::vector<std::size_t> chosen(const std::vector<ledger::Sample>& samples);
// The largest chosen value, at least 1; NaN passed over.
float scale(Series s, const std::vector<ledger::Sample>& samples, const std::vector<std::size_t>& bars);
// A bar's share of the plot's height, clamped to 0..1.
float height(float value, float scale);

struct Moment {
    std::uint64_t tick = 0;
    std::string text;
    bool operator==(const Moment&) const = default;
};
// Levels, falls and purchases, each in their order, sorted stably by tick.
std::vector<Moment> moments(const Ink& ink);

void chart(engine::Commands& commands, engine::Entity parent, const Ink& ink, Series series);
// The sheet: the army chart, the gold chart, the first twelve moments.
void sheet(engine::Commands& commands, engine::Entity holder, const Ink& ink);

}  // namespace client::screens::results::timeline
