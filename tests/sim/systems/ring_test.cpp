#include "sim/systems/ring.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

#include "sim/geometry.h"

namespace {

using sim::Vec2;
namespace ring = sim::systems::ring;

struct Place {
    std::uint32_t owner;
    Vec2 at;
    float room;
};

// What the room tests say of point `i` for an attacker, leaving its own
// places out.
bool tested_taken(const std::vector<Place>& places, Vec2 p, std::uint32_t attacker) {
    for (const Place& place : places) {
        if (place.owner == attacker) continue;
        const ring::Room room{place.at, place.room, static_cast<double>(place.room) * place.room};
        if (room.takes(p)) return true;
    }
    return false;
}

struct Tally {
    long taken = 0, free = 0, unsure = 0;
};

// Every verdict of the cover must be what the tests say; "unsure" is always
// allowed, but must stay rare away from the edges of the places.
void check(ring::Cover& cover, const std::vector<Place>& places, Vec2 centre, float radius, Vec2 from,
           std::uint32_t attacker, Tally& tally) {
    const ring::Cover::Sight sight = cover.sight(from, attacker);
    for (std::size_t i = 0; i < ring::turn_count; ++i) {
        const Vec2 p = ring::candidate(centre, from, radius, i);
        const bool taken = tested_taken(places, p, attacker);
        switch (cover.at(sight, i)) {
            case ring::Verdict::taken:
                ASSERT_TRUE(taken) << "point " << i << " at " << p.x << "," << p.y;
                ++tally.taken;
                break;
            case ring::Verdict::free:
                ASSERT_FALSE(taken) << "point " << i << " at " << p.x << "," << p.y;
                ++tally.free;
                break;
            case ring::Verdict::unsure:
                ++tally.unsure;
                break;
        }
    }
}

TEST(RingCover, VerdictsAgreeWithTheRoomTestEvenAtTheEdges) {
    // Places put so that some point of the attacker's fan lies just inside
    // or just outside their room (by a relative 1e-7 to 1e-2), on rings of
    // every size round centres near and far from the origin.
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    Tally tally;
    for (int round = 0; round < 6000; ++round) {
        SCOPED_TRACE(round);
        const float far = round % 3 == 0 ? 5000.0f : (round % 3 == 1 ? 300.0f : 3.0f);
        const Vec2 centre{(unit(rng) - 0.5f) * 2 * far, (unit(rng) - 0.5f) * 2 * far};
        const float radius = 0.3f + 4.0f * unit(rng);
        const float a = 6.2831853f * unit(rng);
        const Vec2 attacker_at = centre + Vec2{std::cos(a), std::sin(a)} * (radius + 3.0f * unit(rng));
        // A bearing along an axis or a diagonal puts points of the fan on
        // the edges between the cover's bins, where rounding would show.
        const std::vector<Vec2> aligned{{1, 0}, {0, 1}, {-1, 0}, {0, -1}, {0.70710678f, 0.70710678f}};
        const Vec2 from = round % 2 == 0 ? aligned[static_cast<std::size_t>(round / 2) % aligned.size()]
                                         : sim::geometry::unit_or_zero(attacker_at - centre);
        std::vector<Place> places;
        const int count = 1 + static_cast<int>(unit(rng) * 25);
        for (int k = 0; k < count; ++k) {
            const float room = 0.2f + 2.0f * unit(rng);
            const std::uint32_t owner = 1 + static_cast<std::uint32_t>(unit(rng) * 12);
            Vec2 at;
            if (k % 2 == 0) {
                // On the edge of one point of the fan.
                const Vec2 p = ring::candidate(centre, from, radius, static_cast<std::size_t>(unit(rng) * 31.99f));
                const float b = 6.2831853f * unit(rng);
                const float off = std::pow(10.0f, -7.0f + 5.0f * unit(rng)) * (unit(rng) < 0.5f ? -1.0f : 1.0f);
                at = p + Vec2{std::cos(b), std::sin(b)} * (room * (1.0f + off));
            } else {
                const float b = 6.2831853f * unit(rng);
                at = centre + Vec2{std::cos(b), std::sin(b)} * (radius * 2.0f * unit(rng));
            }
            places.push_back(Place{owner, at, room});
        }
        ring::Cover cover;
        cover.reset(centre, radius);
        // Some places come after the first question, as handed-out spots do.
        const std::size_t early = places.size() / 2 + 1;
        for (std::size_t k = 0; k < early && k < places.size(); ++k)
            cover.add(places[k].owner, places[k].at, places[k].room);
        std::vector<Place> known(places.begin(), places.begin() + static_cast<std::ptrdiff_t>(std::min(early, places.size())));
        check(cover, known, centre, radius, from, 0, tally);
        for (std::size_t k = early; k < places.size(); ++k) {
            cover.add(places[k].owner, places[k].at, places[k].room);
            known.push_back(places[k]);
        }
        check(cover, known, centre, radius, from, 0, tally);
        check(cover, known, centre, radius, from, places[0].owner, tally);
    }
    EXPECT_GT(tally.taken, 50000);
    EXPECT_GT(tally.free, 50000);
    EXPECT_LT(tally.unsure * 5, tally.taken + tally.free);
}

TEST(RingCover, SpecialCasesLeaveThePointsToTheTest) {
    const Vec2 centre{10, 10};
    const Vec2 from{1, 0};
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        const char* name;
        float radius;
        Place place;
        Vec2 from;
    };
    const std::vector<Case> cases{
        {"place not a number", 1.0f, {1, {nan, 10}, 1.0f}, from},
        {"room not a number", 1.0f, {1, {11, 10}, nan}, from},
        {"room infinite", 1.0f, {1, {11, 10}, inf}, from},
        {"radius not a number", nan, {1, {11, 10}, 1.0f}, from},
        {"radius zero", 0.0f, {1, {11, 10}, 1.0f}, from},
        {"bearing not a unit", 1.0f, {1, {11, 10}, 1.0f}, {0.5f, 0}},
        {"bearing not a number", 1.0f, {1, {11, 10}, 1.0f}, {nan, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ring::Cover cover;
        cover.reset(centre, c.radius);
        cover.add(c.place.owner, c.place.at, c.place.room);
        const ring::Cover::Sight sight = cover.sight(c.from, 0);
        for (std::size_t i = 0; i < ring::turn_count; ++i) EXPECT_EQ(cover.at(sight, i), ring::Verdict::unsure);
    }
}

TEST(RingCover, PlacesAtTheCentreOrCoveringAllOrNothing) {
    // A place on the centre is at the same distance from every point; a
    // huge room takes all of them, a negative one none.
    const Vec2 centre{-40, 25};
    const Vec2 from = sim::geometry::unit_or_zero(Vec2{0.3f, -0.8f});
    struct Case {
        const char* name;
        Place place;
        ring::Verdict want;
    };
    const std::vector<Case> cases{
        {"on the centre, room beyond the ring", {1, centre, 2.5f}, ring::Verdict::taken},
        {"on the centre, room within the ring", {1, centre, 1.5f}, ring::Verdict::free},
        {"off the centre, room beyond everything", {1, centre + Vec2{1.0f, 1.0f}, 10.0f}, ring::Verdict::taken},
        {"far off", {1, centre + Vec2{9.0f, 0.0f}, 1.0f}, ring::Verdict::free},
        {"negative room", {1, centre + Vec2{2.0f, 0.0f}, -1.0f}, ring::Verdict::free},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ring::Cover cover;
        cover.reset(centre, 2.0f);
        cover.add(c.place.owner, c.place.at, c.place.room);
        const ring::Cover::Sight sight = cover.sight(from, 0);
        for (std::size_t i = 0; i < ring::turn_count; ++i) {
            EXPECT_EQ(cover.at(sight, i), c.want) << i;
            EXPECT_EQ(tested_taken({c.place}, ring::candidate(centre, from, 2.0f, i), 0),
                      c.want == ring::Verdict::taken);
        }
        // The place's own unit sees it not at all.
        const ring::Cover::Sight own = cover.sight(from, 1);
        for (std::size_t i = 0; i < ring::turn_count; ++i) EXPECT_EQ(cover.at(own, i), ring::Verdict::free);
    }
}

}  // namespace
