/*
 * Turns a power's name and effects into the eight numbers that describe its sigil, and packs a
 * sigil's animation into one word. The name's hash sets starting values, the effects then
 * overwrite some of them in list order, and the result is laid out as the two vectors that shade
 * reads. Everything is computed from the arguments with no stored state, so changing a constant
 * here changes how existing powers look.
 */
#include "client/battle/sigils/pattern.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <variant>

#include "core/num.h"

namespace client::battle::sigils {

namespace pg = data::model::progression;

// The 32-bit FNV-1a hash; the multiplication wraps by design. Reading the text as unsigned char
// keeps bytes above 127 from being sign-extended into the upper bits.
std::uint32_t fnv1a(std::string_view text) {
    std::uint32_t h = 0x811C9DC5u;
    for (unsigned char c : text) h = (h ^ c) * 16777619u;
    return h;
}

// The result lies in b to b + n - 1, so n = 11 with b = 6 gives 6 to 16; n must not be zero. A
// different k and r for each use draws separate numbers from the same hash.
std::uint32_t mix(std::uint32_t h, std::uint32_t k, unsigned r, std::uint32_t n, std::uint32_t b) {
    return (std::rotl(h ^ k, static_cast<int>(r)) * 0x85EBCA6Bu) % n + b;
}

// Maps 0, 1, 2, 3 to 0, 3, 2, 1.
std::uint32_t low2(std::uint32_t x) { return (0u - x) & 3u; }

namespace {

struct Values {
    std::uint32_t rings = 0, runes = 0, spokes = 0, petals = 0, points = 0;
    float spin = 0, inner = 0.5f, twist = 0;
};

// Shared by drain and lifesteal, which therefore draw the same figure for a given name. The spokes
// come to 5 to 8.
void drain(Values& v, std::uint32_t h) {
    v.spin = -0.4f;
    v.spokes = low2(~h >> 19) + 5;
    v.twist = -2.6f;
}

// Each kind sets its values; kinds are the effect variant's alternatives.
void apply(Values& v, std::uint32_t h, const pg::Effect& effect) {
    // The numbers follow the order of the variant's alternatives: inserting or reordering one
    // shifts the figures without a compile error. An index with no case leaves the values as they
    // are.
    switch (effect.index()) {
        case 0:  // area damage
            v.inner = 0.35f;
            v.points = low2((h >> 26) ^ 1u) + 5;
            break;
        case 1: v.petals = mix(h, 0x78DDE6E4u, 5, 7, 6); break;   // heal
        case 2: v.spokes = mix(h, 0xF1BBCDC8u, 9, 5, 6); break;   // attack buff
        case 3:                                                   // armour buff
            v.inner = 0.88f;
            v.points = 6;
            break;
        case 4:  // speed
            v.spin = 0.6f;
            v.spokes = mix(h, 0x8FF34781u, 10, 3, 3);
            v.twist = 3.5f;
            break;
        case 5: v.runes = mix(h, 0x2E2AC13Au, 11, 9, 16); break;  // reveal
        case 6:                                                   // burn
            v.spin = 0.35f;
            v.spokes = mix(h, 0xB54CDA56u, 7, 7, 10);
            v.twist = 1.6f;
            break;
        case 7:  // stun
            v.inner = 0.8f;
            v.points = mix(h, 0x5384540Fu, 8, 6, 9);
            break;
        case 8:  // summon
            v.inner = 0.38f;
            v.points = 5;
            break;
        case 9:  // undying
            v.runes = 8;
            v.petals = mix(h, 0xCC623AF3u, 12, 3, 4);
            break;
        case 10:  // drain
        case 11:  // lifesteal
            drain(v, h);
            break;
        case 12:  // enrage
            v.inner = 0.5f;
            v.points = low2(h >> 18) + 6;
            v.spokes = 12;
            break;
        case 13:  // launch
            v.inner = 0.25f;
            v.points = mix(h, 0x454021D7u, 16, 5, 7);
            // low2 is at most 3, so setting bit 2 adds 4 and gives 4 to 7 spokes.
            v.spokes = low2(~h >> 15) | 4u;
            break;
        case 14:  // raise dead
            v.runes = 12;
            v.twist = -1.4f;
            v.petals = mix(h, 0x81AF1549u, 18, 3, 3);
            break;
        case 15:  // recall
            v.rings = 3;
            v.spin = 0.5f;
            v.spokes = mix(h, 0x1FE68F02u, 19, 5, 8);
            v.twist = 2.0f;
            break;
        default: break;
    }
}

std::uint32_t field(float v) {
    // Tested first because std::clamp lets a NaN through.
    if (std::isnan(v)) return 0;
    return core::num::sat_cast<std::uint32_t>(core::num::round_half_away(std::clamp(v, 0.0f, 1.0f) * 1023.0f));
}

}  // namespace

Pattern pattern(std::span<const pg::Effect> effects, std::string_view name) {
    const std::uint32_t h = fnv1a(name);
    Values v;
    v.rings = mix(h, 0x9E3779B9u, 2, 3, 1);
    v.runes = mix(h, 0x3C6EF372u, 3, 11, 6);
    v.spin = (h >> 28 & 1u) == 0 ? 0.12f : -0.12f;
    // Runs after the name's values are set, so an effect can replace them. Where two effects set
    // the same value, the later one wins.
    for (const pg::Effect& e : effects) apply(v, h, e);
    // The name adds 0 to 0.09 after the effects, so kinds with a fixed inner value still vary; the
    // largest possible is 0.97.
    const float inner = v.inner + 0.01f * static_cast<float>(mix(h, 0xA708A81Eu, 15, 10, 0));
    auto f = [](std::uint32_t x) { return static_cast<float>(x); };
    return {{f(v.rings), f(v.spokes), f(v.petals), v.twist}, {f(v.points), f(v.runes), inner, v.spin}};
}

// Each field is at most 1023 and fills its ten bits without spilling into the next. Share 1,
// coloured, fade 0 and grow 0.6 pack as 1023, 2, 0 and 614, giving 0x99800BFF.
std::uint32_t tag(float share, float fade, float grow, Mode mode) {
    return field(share) | (std::uint32_t{static_cast<std::uint8_t>(mode)} & 3u) << 10 | field(fade) << 12 |
           field(grow) << 22;
}

}  // namespace client::battle::sigils
