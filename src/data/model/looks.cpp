/*
 * Turns colour text into float channels and picks a hero's body class for a level. Both report
 * unusable input as nullopt, never as an exception, so the caller chooses the fallback.
 */
#include "data/model/looks.h"

namespace data::model::looks {

namespace {

// Plain ASCII test: locale-dependent classification must not decide which
// colour texts are valid.
int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

std::optional<Colour> hex_colour(std::string_view text) {
    if (text.size() != 7 || text[0] != '#') return std::nullopt;
    std::array<float, 3> channel{};
    for (std::size_t i = 0; i < 3; ++i) {
        int hi = hex_digit(text[1 + 2 * i]);
        int lo = hex_digit(text[2 + 2 * i]);
        if (hi < 0 || lo < 0) return std::nullopt;
        // "#ff8800" gives 255, 136 and 0, so 1.0, about 0.533 and 0.0.
        channel[i] = static_cast<float>(hi * 16 + lo) / 255.0f;
    }
    return Colour{channel[0], channel[1], channel[2]};
}

std::optional<unit::ModelClass> HeroLook::model_at(std::uint32_t level) const {
    if (models.empty()) return std::nullopt;
    // Level 0 is caught before the subtraction, which would wrap to a huge unsigned index and
    // select the last model. With three models, levels 0 and 1 give index 0, and level 9 gives 2.
    std::size_t index = level == 0 ? 0 : std::size_t{level} - 1;
    if (index >= models.size()) index = models.size() - 1;
    return models[index];
}

}  // namespace data::model::looks

namespace data::model {

VARNHOLT_CODEC_DEFINE(looks::Looks)

}  // namespace data::model
