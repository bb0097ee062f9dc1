/*
 * Draws the recorded match onto the timeline sheet: two bar charts, then a list of dated events.
 * For each chart, chosen() thins the samples to a list of indices, scale() finds the top value
 * among those same bars, and height() turns each value into a share of it. The index list refers
 * to positions in ink.ledger.samples, so all of these steps must see the same vector. moments()
 * separately merges three ledger records into one list ordered by tick. No state is kept between
 * calls, and the spawned nodes show the ledger as it was when sheet() ran.
 */
#include "client/screens/results/timeline/timeline.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "client/hud/widgets/widgets.h"
#include "client/screens/results/sheets/sheets.h"
#include "client/theme/parts/parts.h"

namespace client::screens::results::timeline {

namespace parts = theme::parts;
using theme::chisel::Carve;

std::string_view title(Series s) { return s == Series::Army ? "Your army over time" : "Your gold over time"; }

ui::Color colour(Series s) {
    return s == Series::Army ? ui::Color::srgb(0.04f, 0.78f, 0.73f) : ui::Color::srgb(1.00f, 0.82f, 0.30f);
}

float value(Series s, const ledger::Sample& sample) {
    return s == Series::Army ? static_cast<float>(sample.units) : sample.gold;
}

std::vector<std::size_t> chosen(const std::vector<ledger::Sample>& samples) {
    const std::size_t n = samples.size();
    std::vector<std::size_t> out;
    if (n <= max_bars) {
        for (std::size_t i = 0; i < n; ++i) out.push_back(i);
        return out;
    }
    // Rounded up so the bar count stays within max_bars: 500 samples give a step of 3 and 167
    // bars, where rounding down would give 2 and 250 bars.
    const std::size_t step = (n + max_bars - 1) / max_bars;
    for (std::size_t start = 0; start < n; start += step) {
        std::size_t best = start;
        // The last chunk may be short, hence the min with n. The choice goes by units even for the
        // gold chart, so a gold peak inside a chunk can be left undrawn, but both charts show the
        // same instants.
        for (std::size_t i = start; i < std::min(n, start + step); ++i)
            if (samples[i].units >= samples[best].units) best = i;
        out.push_back(best);
    }
    return out;
}

float scale(Series s, const std::vector<ledger::Sample>& samples, const std::vector<std::size_t>& bars) {
    // Starting at 1 keeps the divisor in height() above zero when there are no bars or all values
    // are zero.
    float top = 1;
    for (std::size_t i : bars) {
        const float v = value(s, samples[i]);
        if (!std::isnan(v)) top = std::max(top, v);
    }
    return top;
}

float height(float v, float scale) {
    const float share = v / scale;
    // NaN has to be caught before the clamp, which would pass it through. Otherwise 50 on a scale
    // of 200 gives 0.25, and a negative value gives 0.
    if (std::isnan(share)) return 0;
    return std::clamp(share, 0.0f, 1.0f);
}

std::vector<Moment> moments(const Ink& ink) {
    const auto& l = ink.ledger;
    std::vector<Moment> out;
    if (const auto it = l.levels.find(ink.info.seat); it != l.levels.end())
        for (const auto& [level, tick] : it->second) out.push_back({tick, "You reached " + level_name(level)});
    for (const auto& [seat, tick] : l.eliminated) out.push_back({tick, ink.seat_name(seat) + " fell"});
    for (const auto& b : l.bought)
        out.push_back({b.tick, fmt::format("{} {} bought", sheets::upgrade_name(ink, b.shop, b.line),
                                           hud::widgets::roman(b.tier))});
    // Stability matters for equal ticks: a level reached comes before a fall, and a fall before a
    // purchase.
    std::stable_sort(out.begin(), out.end(), [](const Moment& a, const Moment& b) { return a.tick < b.tick; });
    return out;
}

namespace {

engine::Entity put(engine::Commands& commands, engine::Entity parent, parts::Piece piece) {
    piece.pickable = ui::Pickable::ignore;
    return piece.spawn(commands).set_parent(parent).id();
}

// Mixed in sRGB, as the colours are given.
ui::Color mix(ui::Color a, ui::Color b, float t) {
    // Blends three channels only, so the alpha of both inputs is dropped; t = 0 gives a and t = 1
    // gives b.
    const auto x = a.to_srgb();
    const auto y = b.to_srgb();
    return ui::Color::srgb(x[0] + (y[0] - x[0]) * t, x[1] + (y[1] - x[1]) * t, x[2] + (y[2] - x[2]) * t);
}

ui::BackgroundGradient bar_fill(Series s) {
    const ui::Color c = colour(s);
    const ui::Color text = text_colour();
    ui::LinearGradient g;
    g.angle = 3.14159265f;  // top edge to bottom edge
    g.stops = {ui::ColorStop{mix(c, text, 0.3f), ui::Val::Percent(0), 0.5f},
               ui::ColorStop{c.with_alpha(0.35f), ui::Val::Percent(100), 0.5f}};
    return ui::BackgroundGradient{{g}};
}

}  // namespace

void chart(engine::Commands& commands, engine::Entity parent, const Ink& ink, Series series) {
    const auto& samples = ink.ledger.samples;
    const auto bars = chosen(samples);
    const float top = scale(series, samples, bars);

    sheets::heading_row(commands, parent, ink, title(series));

    ui::Node body;
    body.align_items = ui::AlignItems::stretch;
    body.column_gap = ui::Val::Px(10);
    const engine::Entity b = commands.spawn(body, ui::Pickable::ignore).set_parent(parent).id();

    ui::Node axis;
    axis.width = ui::Val::Px(56);
    axis.flex_shrink = 0;
    axis.flex_direction = ui::FlexDirection::column;
    // Pushes the two labels to the ends of the axis, which body stretches to the plot's height, so
    // they line up with full and zero bars.
    axis.justify_content = ui::JustifyContent::space_between;
    const engine::Entity a = commands.spawn(axis, ui::Pickable::ignore).set_parent(b).id();
    put(commands, a, parts::strong(number(top), 14, muted_colour(), ink.fonts));
    put(commands, a, parts::strong("0", 14, muted_colour(), ink.fonts));

    ui::Node plot;
    plot.width = ui::Val::Px(1180);
    plot.height = ui::Val::Px(200);
    plot.padding = ui::UiRectVal::all(ui::Val::Px(6));
    plot.align_items = ui::AlignItems::end;
    // At 240 bars the gaps take 239 of the 1180 px, leaving less than 4 px a bar; a wider gap
    // would soon eat the bars.
    plot.column_gap = ui::Val::Px(1);
    const engine::Entity p = put(commands, b, parts::plate(ink.chisels, Carve::Well, plot));
    if (bars.empty()) {
        put(commands, p, parts::prose("No samples yet.", 15, muted_colour(), ink.fonts));
        return;
    }
    const ui::BackgroundGradient fill = bar_fill(series);
    for (std::size_t i : bars) {
        ui::Node bar;
        // Growing from a zero basis gives the bars equal widths whatever their number, so a short
        // match has fewer, wider bars.
        bar.flex_grow = 1;
        bar.flex_basis = ui::Val::Px(0);
        bar.height = ui::Val::Percent(height(value(series, samples[i]), top) * 100.0f);
        commands.spawn(bar, fill, ui::Pickable::ignore).set_parent(p);
    }
}

void sheet(engine::Commands& commands, engine::Entity holder, const Ink& ink) {
    chart(commands, holder, ink, Series::Army);
    chart(commands, holder, ink, Series::Gold);

    sheets::heading_row(commands, holder, ink, "Moments");
    ui::Node list;
    list.flex_wrap = ui::FlexWrap::wrap;
    list.column_gap = ui::Val::Px(28);
    list.row_gap = ui::Val::Px(4);
    const engine::Entity l = commands.spawn(list, ui::Pickable::ignore).set_parent(holder).id();
    const auto all = moments(ink);
    if (all.empty()) {
        put(commands, l, parts::prose("Nothing was recorded.", 15, muted_colour(), ink.fonts));
        return;
    }
    // The list is oldest first, so when there are more than twelve moments it is the latest that
    // are left out.
    for (std::size_t i = 0; i < std::min(all.size(), max_moments); ++i)
        put(commands, l,
            parts::prose(ink.time(ink.since_start(all[i].tick)) + "  " + all[i].text, 15, text_colour(), ink.fonts));
}

}  // namespace client::screens::results::timeline
