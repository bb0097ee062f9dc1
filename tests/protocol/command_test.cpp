/*
 * Runs check_command and Kinds through tables of inputs with expected results. A command goes in,
 * and the message of the reported failure is compared with the exact text wanted, where an
 * accepted command stands as an empty string. The rows cover both sides of the limits on units,
 * names, indexes and map positions. The second test looks names up by index and indexes by name,
 * then fills a list of 65536 names to reach the end of the 16-bit range.
 */
#include "protocol/command.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

#include "protocol/kinds.h"

namespace protocol {
namespace {

using sim::command::Command;
using sim::command::Units;

// Pads with zeros to six characters, so that text order equals numeric order: 9 gives "000009",
// which sorts before "000010". The argument must have at most six characters, since 6 - s.size()
// is unsigned and would wrap to a huge count.
std::string fmt_index(int i) {
    std::string s = std::to_string(i);
    return std::string(6 - s.size(), '0') + s;
}

// Gives ids 1 to n without repeats; zero gives an empty list.
Units units(std::size_t n) {
    Units u;
    for (std::size_t i = 0; i < n; ++i) u.push_back(sim::ids::UnitId{std::uint32_t(i + 1)});
    return u;
}

TEST(CheckCommand, FirstFailingCheck) {
    constexpr float nan = std::numeric_limits<float>::quiet_NaN();
    constexpr float inf = std::numeric_limits<float>::infinity();
    // One byte past the longest accepted name; the 64-byte crown below shows the other side.
    const std::string long_name(65, 'a');
    struct Case {
        const char* what;
        Command command;
        std::string want;  // empty: accepted
    };
    // Rows with two faults fix the order of the checks. WalkAvatar{65, 99} reports 65 and
    // WalkAvatar{64, 99} reports 99, so the level is checked before the pedestal. Map bounds are
    // inclusive: 1000 passes and 1000.5 fails. A rally without a point has no position to check.
    const Case cases[] = {
        {"256 units", Command::Move{units(256), {1, 1}}, ""},
        {"257 units", Command::Stop{units(257)}, "an order may name at most 256 units, got 257"},
        {"a corner point", Command::Move{units(1), {1000, -1000}}, ""},
        {"just off the map", Command::AttackMove{units(1), {1000.5f, 0}},
         "point [1000.5, 0] is not a usable map position"},
        {"nan", Command::Rush{units(1), {nan, 0}}, "point [NaN, 0] is not a usable map position"},
        {"infinity", Command::SetRally{sim::Vec2{0, -inf}}, "point [0, -inf] is not a usable map position"},
        {"a long power name before its bad point", Command::CastPower{long_name, {nan, nan}},
         "name of 65 bytes is too long"},
        {"the level before the pedestal", Command::WalkAvatar{65, 99}, "index 65 is out of range"},
        {"a bad pedestal", Command::WalkAvatar{64, 99}, "index 99 is out of range"},
        {"a rally without a point", Command::SetRally{}, ""},
        {"a pillar rally without a point", Command::SetPadRally{3, std::nullopt}, ""},
        {"a pillar past 64", Command::SetPadRally{65, sim::Vec2{1, 1}}, "index 65 is out of range"},
        {"level up", Command::LevelUp{}, ""},
        {"a stroll on a high level", Command::Stroll{1000, {3, 4}}, ""},
        {"a card choice past 64", Command::ChooseCard{65}, "index 65 is out of range"},
        {"a queued move off the map",
         Command::Enqueue{units(2), sim::command::Waypoint{sim::command::Waypoint::Move{{0, 2000}}}},
         "point [0, 2000] is not a usable map position"},
        {"a long upgrade line", Command::BuyUpgrade{sim::command::Shop::Armory, long_name},
         "name of 65 bytes is too long"},
        {"a long crown", Command::CrownTower{{}, long_name}, "name of 65 bytes is too long"},
        {"a 64-byte crown", Command::CrownTower{{}, std::string(64, 'c')}, ""},
        {"repair with many units", Command::Repair{units(300), {}}, "an order may name at most 256 units, got 300"},
    };
    for (const auto& c : cases) {
        const auto got = command::check_command(c.command);
        EXPECT_EQ(got ? got->message() : "", c.want) << c.what;
    }
}

TEST(Kinds, IndexAndName) {
    const kinds::Kinds k({"archer", "knight", "spear"});
    struct Case {
        std::string name;
        std::optional<std::uint16_t> index;
    };
    // Lookup wants the whole name in the same case, so a prefix such as "spea" finds nothing.
    const Case cases[] = {{"knight", 1}, {"Knight", std::nullopt}, {"archer", 0}, {"spea", std::nullopt}, {"", std::nullopt}};
    for (const auto& c : cases) EXPECT_EQ(k.index(c.name), c.index) << c.name;
    EXPECT_EQ(k.name(2), std::optional<std::string_view>("spear"));
    EXPECT_EQ(k.name(3), std::nullopt);
    EXPECT_EQ(k.name(65535), std::nullopt);
    EXPECT_EQ(kinds::Kinds().index("archer"), std::nullopt);

    std::vector<std::string> many;
    for (int i = 0; i < 65536; ++i) many.push_back(fmt_index(i));
    // The padded names are already in this order, so many[i] is still the name made from i.
    std::sort(many.begin(), many.end());
    const kinds::Kinds big(many);
    // The highest index that can be given out, one below the reserved value.
    EXPECT_EQ(big.index(many[65534]), std::optional<std::uint16_t>(65534));
    EXPECT_EQ(big.index(many[65535]), std::nullopt) << "65535 is the value of a kind without an index";
}

}  // namespace
}  // namespace protocol
