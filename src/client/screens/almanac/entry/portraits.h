// How the entry pages reach the hero cards. A card renders its hero into
// an image of its own, which only the windowed program can draw: it puts
// its card builder in HeroCards. Without one (the windowless client) the
// hero page keeps a plain slot of the card's size where the card would be.
#pragma once

#include <functional>
#include <string>

#include "client/screens/cards/frame.h"
#include "engine/assets.h"
#include "engine/commands.h"
#include "engine/resource.h"
#include "engine/system.h"
#include "render/image.h"

namespace client::screens::almanac::entry {

// Builds the hero's card (level 4, no path, in blue) of the width under
// the parent, framed by the frame.
struct HeroCards {
    std::function<void(engine::Commands&, engine::Entity parent, const cards::CardFrame& frame,
                       engine::Assets<::render::Image>& images, const std::string& hero, float width)>
        build;
};

// On the slot that stands for a card where no builder is given.
struct CardSlot {
    std::string hero;
    friend bool operator==(const CardSlot&, const CardSlot&) = default;
};

// The image store the cards render into, and the builder; either may be
// missing.
struct Portraits {
    engine::OptResMut<engine::Assets<::render::Image>> images;
    engine::OptRes<HeroCards> cards;

    // The card under the parent: the builder's when both are there, else
    // the slot.
    void card(engine::Commands& commands, engine::Entity parent, const cards::CardFrame& frame,
              const std::string& hero, float width);
};

inline constexpr float hero_card_width = 230;

}  // namespace client::screens::almanac::entry

namespace engine::detail {

template <>
struct ParamTraits<client::screens::almanac::entry::Portraits> {
    using Fetched = client::screens::almanac::entry::Portraits;
    static bool missing(const World&, std::string&) { return false; }
    static Fetched fetch(World& w, SystemState& s, std::size_t slot) {
        return {ParamTraits<OptResMut<engine::Assets<::render::Image>>>::fetch(w, s, slot),
                ParamTraits<OptRes<client::screens::almanac::entry::HeroCards>>::fetch(w, s, slot)};
    }
};

}  // namespace engine::detail
