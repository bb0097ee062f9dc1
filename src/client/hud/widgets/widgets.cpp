/*
 * Makes the HUD's shared building blocks: text bundles, decorative lines, the common shadow and
 * button node, and number texts. The text helpers all pass through styled, so font features and
 * the drop shadow are set in one place. The bundles are plain values that the caller spawns,
 * except for level_numeral, which spawns its own entity.
 */
#include "client/hud/widgets/widgets.h"

#include <fmt/format.h>

#include <cmath>
#include <numbers>

#include "core/num.h"
#include "ui/text/case.h"

namespace client::hud::widgets {

using ui::Val;

namespace {

Bundle styled(std::string_view s, float size, ui::Color colour, engine::Handle<ui::text::Font> font,
              float shadow_alpha, float shadow_offset) {
    Bundle b;
    b.text = ui::text::Text{std::string(s)};
    ui::text::TextFont f;
    f.font = font;
    f.size = size;
    f.weight = 400;
    // Tabular figures share one width, so a counter doesn't shift sideways as its digits change.
    f.features = tabular();
    b.font = std::move(f);
    b.colour = ui::text::TextColor{colour};
    b.text_shadow =
        ui::text::TextShadow{ui::Color::black().with_alpha(shadow_alpha), {shadow_offset, shadow_offset}};
    return b;
}

// A left-to-right gradient of three stops: clear, the middle colour, clear.
ui::BackgroundGradient fade(ui::Color edge, ui::Color middle) {
    ui::LinearGradient g;
    g.angle = std::numbers::pi_v<float> / 2;
    g.stops = {ui::ColorStop{edge, Val::Percent(0), 0.5f}, ui::ColorStop{middle, Val::Percent(50), 0.5f},
               ui::ColorStop{edge, Val::Percent(100), 0.5f}};
    return ui::BackgroundGradient{{std::move(g)}};
}

}  // namespace

// An empty font handle is passed, where display lets the caller choose the font.
Bundle text(std::string_view s, float size, ui::Color colour) { return styled(s, size, colour, {}, 0.85f, 1.5f); }

Bundle display(std::string_view s, float size, ui::Color colour, screens::FontHandle font) {
    return styled(s, size, colour, font, 0.9f, 2.0f);
}

Bundle label(std::string_view s, float size) {
    return text(ui::text::to_upper(s), size, ui::Color::srgb(0.94f, 0.90f, 0.82f));
}

std::vector<ui::text::FontFeature> tabular() { return {ui::text::feature("tnum", 1), ui::text::feature("lnum", 1)}; }

// Panes and panels both take this shadow, so a change here alters both.
ui::BoxShadow shadow() {
    ui::ShadowStyle s;
    s.color = ui::Color::black().with_alpha(0.6f);
    s.y_offset = Val::Px(5);
    s.blur = Val::Px(14);
    return ui::BoxShadow{{s}};
}

// Shared by the button in framing.cpp and the one in plates.cpp. The margin lies outside the given
// size, so a button 120 wide takes 126 in its row.
ui::Node button_node(float width, float height) {
    ui::Node n;
    n.width = Val::Px(width);
    n.height = Val::Px(height);
    n.margin = ui::UiRectVal::all(Val::Px(3));
    n.border = ui::UiRectVal::all(Val::Px(3));
    n.justify_content = ui::JustifyContent::centre;
    n.align_items = ui::AlignItems::centre;
    return n;
}

Bundle divider() {
    Bundle b;
    b.node.width = Val::Percent(100);
    b.node.height = Val::Px(1);
    b.node.margin.top = Val::Px(4);
    b.node.margin.bottom = Val::Px(4);
    // The edges have alpha 0, so the line fades out at both ends instead of stopping short.
    b.gradient = fade(ui::Color::srgb(0.47f, 0.35f, 0.16f).with_alpha(0), ui::Color::srgb(0.78f, 0.67f, 0.43f));
    return b;
}

Bundle glow_underline(bool lit) {
    Bundle b;
    // Out of the layout flow and 2 below the parent's bottom edge, so adding the line doesn't move
    // its siblings. The insets of 10% leave it 80% of the parent's width.
    b.node.position_type = ui::PositionType::absolute;
    b.node.left = Val::Percent(10);
    b.node.right = Val::Percent(10);
    b.node.bottom = Val::Px(-2);
    b.node.height = Val::Px(2);
    const ui::Color cyan = ui::Color::srgb(0.04f, 0.78f, 0.73f);
    // Unlit, every colour is clear black: the line keeps its place unseen.
    const ui::Color clear = lit ? cyan.with_alpha(0) : ui::Color::none();
    b.gradient = fade(clear, lit ? cyan : ui::Color::none());
    ui::ShadowStyle glow;
    glow.color = lit ? cyan.with_alpha(0.8f) : cyan.with_alpha(0);
    glow.y_offset = Val::Px(1);
    glow.blur = Val::Px(8);
    b.shadow = ui::BoxShadow{{glow}};
    return b;
}

engine::Entity level_numeral(engine::Commands& commands, engine::Entity parent, std::uint32_t level,
                             screens::FontHandle font) {
    const char* numeral = level == 3 ? "III" : level == 2 ? "II" : "IV";
    return display(numeral, 22, ui::Color::srgb(0.95f, 0.83f, 0.52f), font).spawn(commands).set_parent(parent).id();
}

std::string clock(double seconds) {
    if (!(seconds > 0)) seconds = 0;  // negative and NaN alike
    const std::uint64_t whole = core::num::sat_cast<std::uint64_t>(seconds);
    // Minutes don't roll over into hours: 3725 s reads 62:05.
    return fmt::format("{:02}:{:02}", whole / 60, whole % 60);
}

// Takes the largest value that still fits, again and again. The table lists pairs such as XC and
// IV as values of their own, so 94 becomes XC, then IV. Zero gives an empty text, and with nothing
// above C, 400 is CCCC.
std::string roman(std::uint32_t number) {
    static constexpr std::pair<std::uint32_t, const char*> table[] = {
        {100, "C"}, {90, "XC"}, {50, "L"}, {40, "XL"}, {10, "X"}, {9, "IX"}, {5, "V"}, {4, "IV"}, {1, "I"}};
    std::string out;
    for (const auto& [value, letters] : table) {
        while (number >= value) {
            out += letters;
            number -= value;
        }
    }
    return out;
}

std::string thousands(float amount) {
    if (!(amount > 0)) amount = 0;  // negative and NaN alike
    // fmt rounds the exact binary value, ties to even.
    const std::string digits = fmt::format("{:.0f}", amount);
    std::string out;
    out.reserve(digits.size() + digits.size() / 3);
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // A comma goes in where the digits left are a multiple of three, but not before the first.
        // In 1234567 that is ahead of the 2 and the 5, giving "1,234,567".
        if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return out;
}

}  // namespace client::hud::widgets
