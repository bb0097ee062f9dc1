// The crown gem hanging from the middle of the top bar's crest: the gem
// button with the level numeral (it levels up, or opens the tale), the
// halo with its "LEVEL UP" caption below it, and the two labels beside it.
// Built once with the top bar; the top bar's refresh animates them.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "client/hud/crown/layout.h"
#include "client/hud/gauge/gauge.h"
#include "client/hud/widgets/widgets.h"
#include "client/screens/fonts.h"
#include "engine/engine.h"

namespace client::hud::crown {

// Marks the gem button and the halo node.
struct Medallion {};
struct LevelUpHalo {};

// An engraved text style. The line height is a multiple of the size, as the
// interface reads every line height.
struct Engraved {
    float size = 0;
    std::uint16_t weight = 400;
    float line_height = 1;
};

// The text in the face at the style's size, weight and line height, in the
// colour, over a dark teal shadow 1.5 px down.
widgets::Bundle engraved(std::string_view text, const Engraved& style, ui::Color colour,
                         std::optional<screens::FontHandle> font);

// The label row under the crest plate: two 190-wide boxes, 128 apart.
void captions(engine::Commands& commands, engine::Entity plate, const CrestLayout& layout);

// The gem node (the gem button with its numeral) and the caption node (the
// hidden halo with "LEVEL UP") under the crest plate; a store that is
// missing leaves its node without a material.
void gem(engine::Commands& commands, engine::Entity plate, const CrestLayout& layout,
         std::optional<screens::FontHandle> font, engine::Assets<gauge::GemMaterial>* gems,
         engine::Assets<gauge::HaloMaterial>* halos);

}  // namespace client::hud::crown
