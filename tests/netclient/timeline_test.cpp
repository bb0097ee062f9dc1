// The timeline's goldens: what the head, the clock, the offset and the
// bracket are after a few pushes and advances.
#include "netclient/timeline/timeline.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <optional>

namespace netclient::timeline {
namespace {

// Pushes frames into a Timeline, moves its clock and head, and compares the result with worked
// values. The clock counts ticks, the offset relates a frame's tick to that clock, and the head
// aims at clock + offset − 3, so it trails the newest frame. The bracket is the pair of frames
// around the head, with a blend from 0 to 1 between them. Each row acts on a new timeline, and
// then one shared block checks the values the row gives.
game::SharedFrame frame(std::uint64_t tick) {
    auto f = std::make_shared<protocol::frame::Frame>();
    f->tick = tick;
    return f;
}

// All the ticks are pushed at the same clock reading, since only advance() moves the clock.
void push(Timeline& t, std::initializer_list<std::uint64_t> ticks) {
    for (auto tick : ticks) t.push(frame(tick));
}

struct Want {
    std::uint64_t older;
    std::uint64_t newer;
    float blend;
};

// A head, clock or offset left as nullopt isn't checked; the frame count is checked in each row.
struct Row {
    const char* name;
    std::function<void(Timeline&)> act;
    std::optional<double> head;
    std::optional<double> clock;
    std::optional<double> offset;  // NaN: absent
    std::optional<Want> bracket;   // absent: none expected
    std::size_t frames;
};

// Marks an offset that must be absent, which nullopt can't say because it already means unchecked.
constexpr double none = std::numeric_limits<double>::quiet_NaN();

TEST(Timeline, Goldens) {
    // The first push sets the offset to tick − clock and places the head 3 ticks behind: 100 − 0 =
    // 100 and 100 − 3 = 97. The head is then before the only frame, so that frame fills both sides
    // at blend 0.
    const Row rows[] = {
        {"empty: advance only moves the clock", [](Timeline& t) { t.advance(20, 0.5); }, 0.0, 10.0, none,
         std::nullopt, 0},
        {"one push of tick 100: head 97, offset 100, that frame twice at blend 0",
         [](Timeline& t) { push(t, {100}); }, 97.0, 0.0, 100.0, Want{100, 100, 0.0f}, 1},
        {"frames 100 and 101 with the head at 100.25",
         [](Timeline& t) {
             // The blend is the head's share of the gap: (100.25 − 100) / (101 − 100) = 0.25.
             push(t, {100, 101});
             t.set_head(100.25);
         },
         100.25, std::nullopt, std::nullopt, Want{100, 101, 0.25f}, 2},
        {"a head on a frame's tick takes it as the older one",
         [](Timeline& t) {
             push(t, {100, 101, 102});
             t.set_head(101);
         },
         std::nullopt, std::nullopt, std::nullopt, Want{101, 102, 0.0f}, 3},
        {"a head on the newest tick gives the two newest at blend 1",
         [](Timeline& t) {
             // No frame follows tick 102, so the pair before it is used at its far end.
             push(t, {100, 101, 102});
             t.set_head(102);
         },
         std::nullopt, std::nullopt, std::nullopt, Want{101, 102, 1.0f}, 3},
        {"a head past the newest gives the two newest at blend 1",
         [](Timeline& t) {
             push(t, {100, 101});
             t.set_head(150);
         },
         std::nullopt, std::nullopt, std::nullopt, Want{100, 101, 1.0f}, 2},
        {"a single frame with the head past it: that frame twice at blend 1",
         [](Timeline& t) {
             push(t, {100});
             t.set_head(150);
         },
         std::nullopt, std::nullopt, std::nullopt, Want{100, 100, 1.0f}, 1},
        {"rate 20 and 0.05 s: the clock moves 1 tick; the head on target moves 1",
         [](Timeline& t) {
             push(t, {100});  // offset 100: the target is clock + 97
             t.set_head(98);  // on its target once the clock has moved
             // The clock moves 20 × 0.05 = 1 tick, and the head goes from 98 to 99 without a
             // correction.
             t.advance(20, 0.05);
         },
         99.0, 1.0, std::nullopt, std::nullopt, 1},
        {"2 ticks behind its target the head moves 1.1 ticks",
         [](Timeline& t) {
             push(t, {100});
             // Being 2 ticks behind speeds the head up by a tenth: 96 + 1.1 = 97.1.
             t.set_head(96);  // target after the advance: 1 + 100 − 3 = 98
             t.advance(20, 0.05);
         },
         97.1, 1.0, std::nullopt, std::nullopt, 1},
        {"0.1 ticks behind it moves 1.05 ticks",
         [](Timeline& t) {
             push(t, {100});
             // The target is again 98. A small lag of 0.1 adds only a twentieth, giving 98.95.
             t.set_head(97.9);
             t.advance(20, 0.05);
         },
         97.9 + 1.05, 1.0, std::nullopt, std::nullopt, 1},
        {"the head never passes the newest frame",
         [](Timeline& t) {
             push(t, {100});
             // The clock moves 20 ticks, but the head starts at 97 and stops at 100, the newest
             // tick there is.
             t.advance(20, 1.0);
         },
         100.0, 20.0, std::nullopt, Want{100, 100, 1.0f}, 1},
        {"a sample 10.5 ticks off the offset replaces it",
         [](Timeline& t) {
             push(t, {100});
             t.advance(1, 0.5);  // clock 0.5: tick 111 samples 110.5
             // The sample 110.5 is 10.5 from the offset 100, so it is taken as it is. The next row
             // is exactly 10 off and moves only a twentieth of the way, to 100.5.
             push(t, {111});
         },
         std::nullopt, 0.5, 110.5, std::nullopt, 2},
        {"a sample 10 ticks off moves the offset by 0.5",
         [](Timeline& t) { push(t, {100, 110}); }, 97.0, 0.0, 100.5, std::nullopt, 2},
        {"the 41st push drops the oldest frame",
         [](Timeline& t) {
             // The head stays where the first push put it, 1 − 3 = −2. Dropping tick 1 leaves 40
             // frames with tick 2 as the oldest, which the head is still before.
             for (std::uint64_t tick = 1; tick <= 41; ++tick) t.push(frame(tick));
         },
         -2.0, std::nullopt, std::nullopt, Want{2, 2, 0.0f}, 40},
        {"frozen: pushes are dropped and advance does nothing",
         [](Timeline& t) {
             push(t, {100});
             t.frozen = true;
             push(t, {101});
             t.advance(20, 1.0);
         },
         97.0, 0.0, 100.0, Want{100, 100, 0.0f}, 1},
        {"clear empties it; the next push places the head again",
         [](Timeline& t) {
             push(t, {100, 101});
             t.advance(20, 0.5);
             t.frozen = true;
             // Clearing must also end the freeze and reset the clock to 0: a frozen timeline would
             // drop the push of 50, and a clock still at 10 would give offset 40 instead of 50.
             t.clear();
             EXPECT_FALSE(t.frozen);
             EXPECT_FALSE(t.bracket().has_value());
             push(t, {50});
         },
         47.0, 0.0, 50.0, Want{50, 50, 0.0f}, 1},
    };

    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        Timeline t;
        r.act(t);
        if (r.head) {
            EXPECT_NEAR(t.head(), *r.head, 1e-9);
        }
        if (r.clock) {
            EXPECT_NEAR(t.clock(), *r.clock, 1e-9);
        }
        if (r.offset) {
            // NaN is unequal even to itself, so the marker needs isnan() and not a comparison.
            if (std::isnan(*r.offset)) {
                EXPECT_FALSE(t.offset().has_value());
            } else {
                // The offset must exist before it is read in the next line.
                ASSERT_TRUE(t.offset().has_value());
                EXPECT_NEAR(*t.offset(), *r.offset, 1e-9);
            }
        }
        EXPECT_EQ(t.frames().size(), r.frames);
        auto b = t.bracket();
        if (r.bracket) {
            ASSERT_TRUE(b.has_value());
            EXPECT_EQ(b->older->tick, r.bracket->older);
            EXPECT_EQ(b->newer->tick, r.bracket->newer);
            EXPECT_FLOAT_EQ(b->blend, r.bracket->blend);
        }
        // An absent bracket is required only for an empty timeline; a row with frames that gives
        // no bracket leaves it unchecked.
        if (r.frames == 0) {
            EXPECT_FALSE(b.has_value());
        }
    }
}

}  // namespace
}  // namespace netclient::timeline
