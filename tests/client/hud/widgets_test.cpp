// The HUD's constructors and formatters: the formatters round the exact
// binary value (ties to even) and read negative or NaN input as 0.
#include "client/hud/widgets/widgets.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

namespace widgets = client::hud::widgets;

TEST(HudFormatters, ClockRomanAndThousandsOverTheirEdges) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Seconds are cut to whole ones, not rounded: 75.9 gives 1 minute and 15 seconds. Minutes do
    // not roll over into hours, so 6000 shows 100. The 1e30 row pins the clamp at the largest
    // 64-bit unsigned value: 18446744073709551615 = 307445734561825860 · 60 + 15.
    const struct {
        double seconds;
        const char* shown;
    } clocks[] = {{-5, "00:00"}, {nan, "00:00"}, {0, "00:00"}, {59.99, "00:59"}, {75.9, "01:15"}, {6000, "100:00"},
                  {1e30, "307445734561825860:15"}};
    for (const auto& c : clocks) EXPECT_EQ(widgets::clock(c.seconds), c.shown) << c.seconds;

    // 400 is written additively as CCCC, not CD, although 4, 9, 40 and 90 use the subtractive
    // pairs. Zero gives an empty string.
    const struct {
        unsigned number;
        const char* shown;
    } romans[] = {{0, ""}, {4, "IV"}, {9, "IX"}, {14, "XIV"}, {40, "XL"}, {99, "XCIX"}, {400, "CCCC"}, {3, "III"}};
    for (const auto& r : romans) EXPECT_EQ(widgets::roman(r.number), r.shown) << r.number;

    // Grouping works on the rounded number: 999.5 ties between 999 and 1000, goes to the even 1000
    // and so gains a comma. Negative zero must not show its sign.
    const struct {
        float amount;
        const char* shown;
    } amounts[] = {{0.4f, "0"},     {999.5f, "1,000"}, {1000000, "1,000,000"}, {-3, "0"},         {2.5f, "2"},
                   {3.5f, "4"},     {999, "999"},      {1000, "1,000"},         {1234567, "1,234,567"},
                   {std::nanf(""), "0"}, {-0.0f, "0"}};
    for (const auto& a : amounts) EXPECT_EQ(widgets::thousands(a.amount), a.shown) << a.amount;
}

TEST(HudWidgets, TextStylesCarryFiguresAndTheirShadows) {
    const auto plain = widgets::text("Gold", 16, ui::Color::white());
    ASSERT_TRUE(plain.font && plain.text_shadow);
    EXPECT_EQ(plain.font->features, widgets::tabular());
    EXPECT_EQ(plain.font->font, engine::Handle<ui::text::Font>{});
    EXPECT_EQ(plain.text_shadow->offset.x, 1.5f);
    EXPECT_FLOAT_EQ(plain.text_shadow->color.a, 0.85f);

    const auto shown = widgets::display("Crown", 22, ui::Color::white(), engine::Handle<ui::text::Font>{});
    ASSERT_TRUE(shown.font && shown.text_shadow);
    EXPECT_EQ(shown.text_shadow->offset.y, 2.0f);
    EXPECT_FLOAT_EQ(shown.text_shadow->color.a, 0.9f);

    // Full Unicode upper-casing, in the label cream.
    const auto lab = widgets::label("straße évolution", 12);
    // The ß grows into two letters, so a mapping of one character to one character would fail
    // here, as would ASCII-only upper-casing on the é.
    EXPECT_EQ(lab.text->text, "STRASSE ÉVOLUTION");
    EXPECT_EQ(lab.colour->color, ui::Color::srgb(0.94f, 0.90f, 0.82f));
}

TEST(HudWidgets, AnUnlitUnderlineKeepsItsPlaceAndDrawsNothing) {
    const auto lit = widgets::glow_underline(true);
    const auto unlit = widgets::glow_underline(false);
    // Equal nodes mean equal layout input, so neighbours do not shift when the underline lights
    // up.
    EXPECT_EQ(lit.node, unlit.node);
    ASSERT_TRUE(unlit.gradient && unlit.shadow);
    for (const auto& stop : unlit.gradient->gradients.at(0).stops) EXPECT_EQ(stop.color.a, 0.0f);
    EXPECT_EQ(unlit.shadow->shadows.at(0).color.a, 0.0f);
    EXPECT_EQ(lit.gradient->gradients.at(0).stops.at(1).color.a, 1.0f);
    EXPECT_FLOAT_EQ(lit.shadow->shadows.at(0).color.a, 0.8f);
}

}  // namespace
