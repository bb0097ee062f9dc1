// How heroes and god powers look: the body class of a hero's avatar per
// player level, and colours. Nothing in the match rules reads these; the
// client draws with them. Colours are kept as written ("#ff8800") and parsed
// where they are used, so a bad colour text costs a fallback colour, not a
// failed load.
//
//   auto c = looks::hex_colour(look.colour);   // none: pick your own colour
//   auto body = look.model_at(player_level);
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "data/model/codec.h"
#include "data/model/unit.h"

namespace data::model::looks {

// Visual form of a power's effect; how each is drawn is the client's.
enum class SpellForm : std::uint8_t { Nova, Pillar, Rain, Swirl, Shards, Motes, Mist, Flames, Portal, Storm };

struct HeroLook {
    std::vector<unit::ModelClass> models;  // element 0 for level 1, and so on
    std::string colour;

    // The body class at a player level (0 counts as 1); levels past the end
    // keep the last class. None when `models` is empty.
    std::optional<unit::ModelClass> model_at(std::uint32_t level) const;

    bool operator==(const HeroLook&) const = default;
};

struct SpellLook {
    SpellForm form = SpellForm::Nova;
    std::string colour;
    std::string accent;
    bool operator==(const SpellLook&) const = default;
};

struct Looks {
    std::map<std::string, SpellLook> powers;  // by power key
    std::map<std::string, HeroLook> heroes;   // by hero key
    bool operator==(const Looks&) const = default;
};

// Channels in 0..1; callers draw with full opacity.
struct Colour {
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    bool operator==(const Colour&) const = default;
};

// A colour text is exactly "#" and six hexadecimal digits of either case,
// red, green and blue in turn; anything else gives none.
std::optional<Colour> hex_colour(std::string_view text);

}  // namespace data::model::looks

namespace data::model {

template <>
struct EnumInfo<looks::SpellForm> {
    static constexpr std::array<std::string_view, 10> names{"nova",  "pillar", "rain",   "swirl",  "shards",
                                                            "motes", "mist",   "flames", "portal", "storm"};
};

template <>
struct Schema<looks::HeroLook> {
    using R = looks::HeroLook;
    static constexpr std::string_view name = "HeroLook";
    static constexpr auto fields = FieldList{req("models", &R::models), req("colour", &R::colour)};
};

template <>
struct Schema<looks::SpellLook> {
    using R = looks::SpellLook;
    static constexpr std::string_view name = "SpellLook";
    static constexpr auto fields =
        FieldList{req("form", &R::form), req("colour", &R::colour), req("accent", &R::accent)};
};

template <>
struct Schema<looks::Looks> {
    using R = looks::Looks;
    static constexpr std::string_view name = "Looks";
    static constexpr auto fields = FieldList{def("powers", &R::powers), def("heroes", &R::heroes)};
};

}  // namespace data::model

// Compiled once, in the module's .cpp.
namespace data::model {
VARNHOLT_CODEC_DECLARE(looks::Looks);
}  // namespace data::model
