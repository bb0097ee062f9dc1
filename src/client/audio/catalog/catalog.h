// The pure rules of the sound catalog: the family of a name, the fallback
// of a name without files, and the seeded rotation over a name's variants
// (a shuffled deck per pass, so a variant never comes twice in a row).
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace client::audio::catalog {

// The family of a sound name, by prefix; the number indexes per-group
// arrays. Also a component of every spatial one-shot.
struct Group {
    enum Value : std::uint8_t { Melee, Launch, Impact, Death, Struct, Collapse, Cast, Dragon, Other };
    Value value = Other;

    static Group of(std::string_view name);
    static std::size_t index(Group g) { return g.value; }
    bool operator==(const Group&) const = default;
};
inline constexpr std::size_t group_count = 9;

// Every built-in sound name in the order it is probed; the same list is
// what a power's `sound` may name.
const std::array<std::string_view, 104>& builtin_names();
bool is_builtin(std::string_view name);

// The one name tried when `name` has no files; none for dragons and others.
std::optional<std::string_view> fallback(std::string_view name);

// 64-bit FNV-1a of the name's bytes.
std::uint64_t name_seed(std::string_view name);

// A permutation of 0 .. count-1 for one pass over the variants.
std::vector<std::uint32_t> deck(std::uint64_t pass, std::uint32_t count, std::uint64_t seed);
// The variant for a running counter: alternating for two, a deck per pass
// for more, whose first never repeats the last of the pass before.
std::uint32_t variant(std::uint64_t counter, std::uint32_t count, std::uint64_t seed);

}  // namespace client::audio::catalog
