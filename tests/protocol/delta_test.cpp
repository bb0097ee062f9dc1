/*
 * Tests that a delta between two frames, applied to the same baseline, gives the newer frame
 * again. The map tests build deltas by hand or at random and compare the result of apply with a
 * plain rule. The snapshot tests add the tick check on the baseline, the path through encode and
 * decode, and the size of an unchanged frame. Both apply and frame are called on an rvalue, so a
 * delta or snapshot is used up by its rebuild. The random generators have fixed seeds, so a
 * failing round number can be reproduced.
 */
#include "protocol/delta.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>

#include "protocol/codec.h"
#include "samples.h"

namespace protocol::delta {
namespace {

using frame::UnitId;
using frame::UnitView;
using Units = FlatMap<UnitId, UnitView>;
using UnitDelta = MapDelta<UnitId, UnitView>;

// Leaves the other fields at their defaults, so two such views differ in hp alone.
UnitView hp(std::uint16_t v) {
    UnitView u;
    u.hp = v;
    return u;
}

// Appends without sorting, so callers list the ids in ascending order.
Units units(std::initializer_list<std::pair<std::uint32_t, std::uint16_t>> entries) {
    Units m;
    for (auto [id, v] : entries) m.push_back(UnitId{id}, hp(v));
    return m;
}

TEST(MapDelta, SendsOnlyWhatChanged) {
    const Units base = units({{1, 10}, {2, 20}, {3, 30}});
    const Units now = units({{2, 21}, {3, 30}, {4, 40}});

    // Unit 3 has 30 in both maps and is left out. Unit 2 went from 20 to 21 and unit 4 is new, so
    // both travel as changed entries, and unit 1 is gone.
    const UnitDelta d = UnitDelta::between(&base, now);
    EXPECT_EQ(d.changed, (std::vector<std::pair<UnitId, UnitView>>{{UnitId{2}, hp(21)}, {UnitId{4}, hp(40)}}));
    EXPECT_EQ(d.removed, std::vector<UnitId>{UnitId{1}});

    // Without a baseline there is nothing to leave out, so the whole map travels as changed
    // entries.
    const UnitDelta whole = UnitDelta::between(nullptr, now);
    EXPECT_EQ(whole.changed, now.entries());
    EXPECT_TRUE(whole.removed.empty());

    const UnitDelta none = UnitDelta::between(&now, now);
    EXPECT_TRUE(none.changed.empty());
    EXPECT_TRUE(none.removed.empty());
}

TEST(MapDelta, RebuildsAnyDecodedDelta) {
    struct Case {
        const char* what;
        UnitDelta delta;
        Units want;
    };
    const Units base = units({{1, 10}, {2, 20}});
    const Case cases[] = {
        {"a key listed twice keeps the later entry",
         {{{UnitId{3}, hp(1)}, {UnitId{3}, hp(2)}}, {}},
         units({{1, 10}, {2, 20}, {3, 2}})},
        {"a removed key the baseline lacks is ignored", {{}, {UnitId{9}}}, units({{1, 10}, {2, 20}})},
        {"a key removed and changed takes the changed value",
         {{{UnitId{1}, hp(11)}}, {UnitId{1}}},
         units({{1, 11}, {2, 20}})},
        {"unsorted changed entries are sorted",
         {{{UnitId{5}, hp(5)}, {UnitId{0}, hp(0)}}, {UnitId{2}}},
         units({{0, 0}, {1, 10}, {5, 5}})},
    };
    for (const auto& c : cases) {
        // The case is const and apply wants an rvalue, so a copy is what gets moved from.
        UnitDelta d = c.delta;
        EXPECT_EQ(std::move(d).apply(&base), c.want) << c.what;
    }
    UnitDelta without{{{UnitId{7}, hp(7)}}, {UnitId{7}}};
    EXPECT_EQ(std::move(without).apply(nullptr), units({{7, 7}})) << "without a baseline, removed is not consulted";
}

// Any delta a peer can send, unsorted and repeating keys in both lists,
// rebuilds as the plain rule says: the baseline less the removed keys, then
// each changed entry assigned in its order.
TEST(MapDelta, RebuildsRandomDeltasAsTheAssignmentRule) {
    std::mt19937_64 rng(6301);
    for (int round = 0; round < 3000; ++round) {
        // The baseline draws from ids 0 to span - 1, while the delta draws from span + 5 values.
        // Some keys in either list are therefore absent from the baseline even when it is full.
        const std::uint32_t span = 1 + std::uint32_t(rng() % 40);
        Units base;
        // Walks the ids upwards so that the baseline is in key order, with about half of them
        // present.
        for (std::uint32_t id = 0; id < span; ++id)
            if (rng() % 2) base.push_back(UnitId{id}, hp(std::uint16_t(rng())));
        UnitDelta d;
        const bool sorted = rng() % 2;
        for (std::size_t i = rng() % 20; i > 0; --i) d.changed.push_back({UnitId{std::uint32_t(rng() % (span + 5))}, hp(std::uint16_t(rng()))});
        for (std::size_t i = rng() % 20; i > 0; --i) d.removed.push_back(UnitId{std::uint32_t(rng() % (span + 5))});
        // About half the rounds hand over sorted lists and the rest leave them in drawn order, so
        // both kinds of input are covered. The stable sort keeps repeated keys in their drawn
        // order, which matters because the later entry wins.
        if (sorted) {
            std::stable_sort(d.changed.begin(), d.changed.end(), [](auto& a, auto& b) { return a.first < b.first; });
            std::sort(d.removed.begin(), d.removed.end());
        }
        // The reference result. Erasing comes before assigning, so a key in both lists ends with
        // its changed value. It has to be built before d is moved into apply.
        std::map<UnitId, UnitView> want(base.begin(), base.end());
        for (UnitId k : d.removed) want.erase(k);
        for (const auto& [k, v] : d.changed) want[k] = v;
        Units got = std::move(d).apply(&base);
        ASSERT_EQ(got.entries(), (std::vector<std::pair<UnitId, UnitView>>(want.begin(), want.end()))) << round;
    }
}

TEST(Snapshot, BaselineErrors) {
    std::mt19937_64 rng(7);
    const frame::Frame base = samples::frame(rng, 120, 10);
    frame::Frame now = samples::next(rng, base, 0.3);
    now.tick = 125;
    // Has the same content as the baseline and differs only in its tick, so the refusal below must
    // come from the tick.
    frame::Frame other = base;
    other.tick = 118;

    struct Case {
        const frame::Frame* given;
        std::string text;
    };
    const Case cases[] = {
        {nullptr, "snapshot 125 needs baseline 120, which is not available"},
        {&other, "snapshot 125 needs baseline 120, got 118"},
    };
    for (const auto& c : cases) {
        // A new snapshot for each row, because frame consumes it.
        auto rebuilt = snapshot(now, &base, 3).frame(c.given);
        ASSERT_FALSE(rebuilt);
        EXPECT_EQ(rebuilt.error().message(), c.text);
    }
    // Built with no baseline, so the frame refused above is accepted here and has no effect.
    auto complete = snapshot(now, nullptr, 3);
    EXPECT_EQ(*std::move(complete).frame(&other), now) << "a complete snapshot ignores the baseline offered";
}

// The whole road a frame takes: delta against a baseline, encode, decode,
// rebuild against the same baseline.
TEST(Snapshot, RoundTripsThroughTheWire) {
    std::mt19937_64 rng(20261219);
    for (int round = 0; round < 2000; ++round) {
        // Zero is possible, so the smallest sample is part of the run.
        const std::size_t n = std::size_t(rng() % 60);
        const frame::Frame base = samples::frame(rng, 100 + round, n);
        const frame::Frame f = samples::next(rng, base, double(rng() % 100) / 100.0);
        // About one round in four sends a complete snapshot, and b is then null for the rebuild as
        // well.
        const bool with_base = rng() % 4 != 0;
        const frame::Frame* b = with_base ? &base : nullptr;

        const Snapshot s = snapshot(f, b, std::uint32_t(round));
        auto bytes = codec::encode(s);
        ASSERT_TRUE(bytes) << round;
        // Decodes under the size limit for server messages, so a sample that outgrew it would fail
        // here.
        auto decoded = codec::decode<Snapshot>(*bytes, game::server_message_limit);
        ASSERT_TRUE(decoded) << round << ": " << decoded.error().message();
        EXPECT_EQ(decoded->last_sequence, std::uint32_t(round));
        auto rebuilt = std::move(*decoded).frame(b);
        ASSERT_TRUE(rebuilt) << round;
        ASSERT_EQ(*rebuilt, f) << round;
    }
}

TEST(Snapshot, UnchangedFramesAreSmall) {
    std::mt19937_64 rng(3);
    const frame::Frame f = samples::frame(rng, 50, 500);
    // A frame against itself leaves the unit and structure lists empty, so what remains is mostly
    // the players.
    const Snapshot same = snapshot(f, &f, 0);
    EXPECT_TRUE(same.units.changed.empty());
    EXPECT_TRUE(same.structures.removed.empty());
    EXPECT_EQ(same.players, f.players) << "players always travel whole";
    EXPECT_LT(codec::encode(same)->size(), codec::encode(snapshot(f, nullptr, 0))->size() / 20);
}

}  // namespace
}  // namespace protocol::delta
