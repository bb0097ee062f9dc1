/*
 * Sorts sound names into families, names a substitute for a sound without files, and turns a
 * running play counter into a variant index. Nothing here keeps state between calls: the tables
 * are constant and equal arguments give equal answers, so the caller has to hold the counter and
 * raise it for each play. `variant` shuffles the deck of the counter's pass and, from the second
 * pass on, also the deck before it, to keep the seam between them free of a repeat. `fallback`
 * looks at its exact pairs first and at the family from `Group::of` after that.
 */
#include "client/audio/catalog/catalog.h"

#include <algorithm>
#include <utility>

namespace client::audio::catalog {

namespace {

// No prefix is the start of another, so their order does not matter. The underscore is part of the
// match: "quake_rumble" or "bolt" match none and end up in `Other`.
constexpr std::array<std::pair<std::string_view, Group::Value>, 8> prefixes{{
    {"melee_", Group::Melee},
    {"launch_", Group::Launch},
    {"impact_", Group::Impact},
    {"death_", Group::Death},
    {"struct_", Group::Struct},
    {"collapse_", Group::Collapse},
    {"cast_", Group::Cast},
    {"dragon_", Group::Dragon},
}};

// The size is repeated in the return type of `builtin_names`, so a new name changes both. A size
// above the number of names would pad the array with empty ones, which `is_builtin` would then
// accept.
constexpr std::array<std::string_view, 104> names{
    "click", "select_ballista", "select_tesla", "select_crystal", "launch_ballista", "impact_ballista",
    "launch_tesla", "impact_tesla", "launch_crystal", "impact_crystal", "raise", "rage", "power_denied", "step",
    "repair_tap", "alert_horn", "alert_bell", "victory", "conquest", "defeat", "level_up", "gold", "spell", "shop",
    "boss", "quake", "sword", "hit", "arrow", "bolt", "siege", "boom", "crumble", "fall", "order_move",
    "order_attack", "portal", "power", "boss_slain", "xp_full", "gate_click", "tower_click", "wonder_click",
    "pillar_click", "shop_click", "melee_blade_flesh", "melee_blade_armour", "melee_axe_flesh", "melee_axe_armour",
    "melee_spear_flesh", "melee_spear_armour", "melee_blunt_flesh", "melee_blunt_armour", "melee_claw",
    "melee_bone", "melee_wood", "melee_stone", "launch_arrow", "launch_bolt", "launch_axe", "launch_magic",
    "launch_lightning", "launch_orb", "launch_stone", "impact_arrow", "impact_bolt", "impact_magic",
    "impact_lightning", "impact_orb", "impact_stone", "death_human", "death_dwarf", "death_elf", "death_orc",
    "death_undead", "death_dragon", "death_stone", "death_wood", "struct_stone", "struct_wood",
    "struct_stone_hack", "struct_stone_pierce", "struct_wood_hack", "struct_wood_pierce", "struct_debris_stone",
    "struct_debris_wood", "quake_rumble", "collapse_stone", "collapse_wood", "cast_heal", "cast_shield",
    "cast_buff", "cast_haste", "cast_reveal", "cast_fire", "cast_smite", "cast_quake", "cast_volley",
    "cast_shout", "cast_summon", "cast_drain", "cast_curse", "dragon_roar", "bird_call"};

}  // namespace

Group Group::of(std::string_view name) {
    for (const auto& [prefix, g] : prefixes)
        if (name.starts_with(prefix)) return {g};
    return {Other};
}

const std::array<std::string_view, 104>& builtin_names() { return names; }

bool is_builtin(std::string_view name) { return std::find(names.begin(), names.end(), name) != names.end(); }

// Takes a single step and does not follow the chain: "select_ballista" gives "repair_tap", not the
// "struct_stone" that "repair_tap" itself maps to.
std::optional<std::string_view> fallback(std::string_view name) {
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 6> exact{{
        {"alert_horn", "order_attack"},
        {"alert_bell", "tower_click"},
        {"repair_tap", "struct_stone"},
        {"select_tesla", "impact_tesla"},
        {"select_crystal", "launch_crystal"},
        {"select_ballista", "repair_tap"},
    }};
    for (const auto& [from, to] : exact)
        if (name == from) return to;
    switch (Group::of(name).value) {
    case Group::Melee: return "sword";
    case Group::Launch:
        if (name == "launch_orb" || name == "launch_bolt" || name == "launch_magic" || name == "launch_lightning")
            return "bolt";
        if (name == "launch_stone") return "siege";
        // Everything else that is launched, "launch_axe" and "launch_ballista" included.
        return "arrow";
    case Group::Impact: return name == "impact_stone" ? "boom" : "hit";
    case Group::Death: return "fall";
    case Group::Struct: return "hit";
    case Group::Collapse: return "crumble";
    case Group::Cast: return "power";
    case Group::Dragon:
    case Group::Other: return std::nullopt;
    }
    return std::nullopt;
}

std::uint64_t name_seed(std::string_view name) {
    std::uint64_t h = 0xcbf29ce484222325ull;
    // Read as unsigned, since a sign-extended byte of 0x80 or more would flip the upper bits of
    // the hash on platforms where `char` is signed.
    for (unsigned char c : name) {
        h ^= c;
        h *= 0x100000001b3ull;
    }
    return h;
}

namespace {

// The deck into `out` (capacity kept), so `variant` allocates nothing past
// its first calls.
void shuffle(std::uint64_t pass, std::uint32_t count, std::uint64_t seed, std::uint32_t* out) {
    for (std::uint32_t i = 0; i < count; ++i) out[i] = i;
    const std::uint64_t key = (seed * 0xa24baed4963ee407ull) ^ (pass * 0x9fb21c651e98df25ull);
    // Fisher-Yates from the back: for a count of 4, `i` runs 3, 2, 1. Counts of 0 and 1 never
    // enter the loop.
    for (std::uint32_t i = count; i-- > 1;) {
        std::uint64_t z = (key ^ i) + 0x9e3779b97f4a7c15ull;
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
        const float u = static_cast<float>(z >> 40) * 0x1p-24f;
        const float scaled = static_cast<float>(i + 1) * u;
        // With `i` = 3 and `u` = 0.6 the product is 2.4 and `j` is 2. The clamp and the integer
        // minimum below keep float rounding at large counts from reaching past `i`.
        auto j = static_cast<std::uint32_t>(std::clamp(scaled, 0.0f, static_cast<float>(i)));
        j = std::min(j, i);
        std::swap(out[i], out[j]);
    }
}

}  // namespace

// The bare permutation, without the swap `variant` makes at the seam, so its first entry may equal
// the last one of the pass before.
std::vector<std::uint32_t> deck(std::uint64_t pass, std::uint32_t count, std::uint64_t seed) {
    std::vector<std::uint32_t> out(count);
    if (count > 0) shuffle(pass, count, seed, out.data());
    return out;
}

std::uint32_t variant(std::uint64_t counter, std::uint32_t count, std::uint64_t seed) {
    // Covers a count of 0 as well, which would otherwise divide by zero below. The caller must not
    // index an empty list with the result.
    if (count < 2) return 0;
    // Only the parity counts: with a seed of 7 the counters 1, 2, 3 give 0, 1, 0.
    if (count == 2) return static_cast<std::uint32_t>((seed + counter) & 1u);
    // Lists hold at most eight variants; a larger count takes the heap.
    std::array<std::uint32_t, 8> small_d{}, small_p{};
    std::vector<std::uint32_t> big_d, big_p;
    std::uint32_t* d = small_d.data();
    std::uint32_t* p = small_p.data();
    if (count > 8) {
        big_d.resize(count);
        big_p.resize(count);
        d = big_d.data();
        p = big_p.data();
    }
    // Counter 11 over 4 variants is pass 2, position 3.
    const std::uint64_t pass = counter / count;
    const auto position = static_cast<std::uint32_t>(counter % count);
    shuffle(pass, count, seed, d);
    if (pass > 0) {
        shuffle(pass - 1, count, seed, p);
        // The earlier deck may have had a swap of its own, but that touches its first two places
        // only, and with at least three variants its last entry stands. If it ended in 2 and this
        // one is 2, 0, 1, it becomes 0, 2, 1. The swap is made for every position asked, or a pass
        // would play one variant twice and leave another out.
        if (d[0] == p[count - 1]) std::swap(d[0], d[1]);
    }
    return d[position];
}

}  // namespace client::audio::catalog
