// A power's one colour: its look's, else its first effect's kind's, else
// white.
#include <gtest/gtest.h>

#include "client/battle/fx/colour.h"
#include "data/model/game_data.h"

namespace {

namespace fx = client::battle::fx;
namespace progression = data::model::progression;
using data::model::looks::SpellLook;

progression::Power power_of(std::vector<progression::Effect> effects) {
    progression::Power p;
    p.effects = std::move(effects);
    return p;
}

// Each name isolates one step of the lookup. "looked" and "bad_look" have both a look and a burn,
// so a wrong precedence would show the burn's orange; "upper" and "word" have a look but no power,
// and "empty" has a power without effects.
data::model::GameData powers() {
    data::model::GameData d;
    d.powers["looked"] = power_of({progression::Burn{}});
    d.powers["burning"] = power_of({progression::Burn{}, progression::Heal{}});
    d.powers["healing"] = power_of({progression::Heal{}, progression::Burn{}});
    d.powers["recalling"] = power_of({progression::Recall{}});
    d.powers["empty"] = power_of({});
    d.looks.powers["looked"] = SpellLook{.colour = "#ff8000"};
    d.looks.powers["bad_look"] = SpellLook{.colour = "#ff80"};
    d.powers["bad_look"] = power_of({progression::Burn{}});
    d.looks.powers["upper"] = SpellLook{.colour = "#00FF7f"};
    d.looks.powers["word"] = SpellLook{.colour = "orange"};
    return d;
}

// Hex pairs are divided by 255 and either letter case is accepted: "#ff8000" gives 255, 128, 0,
// hence 1, 128 / 255, 0. A name in neither table, even the empty one, gives white rather than an
// error.
TEST(FxColour, LookThenFirstEffectThenWhite) {
    const auto d = powers();
    const fx::Colour white{1, 1, 1, 1};
    const struct {
        const char* name;
        fx::Colour want;
    } cases[] = {
        {"looked", {1.0f, 128 / 255.0f, 0.0f, 1}},  // the look wins over the burn
        {"bad_look", white},                        // a malformed look: the power is not consulted
        {"word", white},
        {"upper", {0.0f, 1.0f, 127 / 255.0f, 1}},
        {"burning", {1.0f, 0.45f, 0.15f, 1}},       // the first effect alone counts
        {"healing", {0.4f, 1.0f, 0.5f, 1}},
        {"recalling", {0.95f, 0.9f, 0.6f, 1}},      // the last kind of the table
        {"empty", white},
        {"missing", white},
        {"", white},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fx::Colour got = fx::colour_of(d, c.name);
        EXPECT_FLOAT_EQ(got.r, c.want.r);
        EXPECT_FLOAT_EQ(got.g, c.want.g);
        EXPECT_FLOAT_EQ(got.b, c.want.b);
        // Alpha is 1 whichever source supplied the colour.
        EXPECT_FLOAT_EQ(got.a, 1.0f);
    }
}

// The sRGB curve leaves 0 and 1 where they are and bends what lies between: 0.5 becomes ((0.5 +
// 0.055) / 1.055)^2.4, about 0.214.
TEST(FxColour, LinearForTheRenderer) {
    const render::Color c = fx::linear({1.0f, 0.5f, 0.0f, 1});
    EXPECT_FLOAT_EQ(c.r, 1.0f);
    EXPECT_NEAR(c.g, 0.214f, 0.001f);
    EXPECT_FLOAT_EQ(c.b, 0.0f);
}

}  // namespace
