#include "sim/systems/melee/ring.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

#include "sim/map/geometry.h"

namespace {

using sim::Vec2;
namespace ring = sim::systems::melee;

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
        if (ring::Room::at(place.at, place.room).takes(p)) return true;
    }
    return false;
}

struct Tally {
    long taken = 0, free = 0, unsure = 0;
    long tested = 0;  // points the places reaching their bin answered
};

// Every verdict of the cover must be what the tests say; "unsure" is always
// allowed, but must stay rare away from the edges of the places. The test
// against the places reaching a point's bin must answer as the test
// against all of them.
void check(ring::Cover& cover, const std::vector<Place>& places, Vec2 centre, float radius, Vec2 from,
           std::uint32_t attacker, Tally& tally) {
    const ring::Cover::Sight sight = cover.sight(from, attacker);
    for (std::size_t i = 0; i < ring::turn_count; ++i) {
        const Vec2 p = ring::candidate(centre, from, radius, i);
        const bool taken = tested_taken(places, p, attacker);
        if (const std::optional<bool> by_bin = cover.taken(sight, i, p)) {
            ASSERT_EQ(*by_bin, taken) << "point " << i << " at " << p.x << "," << p.y;
            ++tally.tested;
        }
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
                                         : sim::map::geometry::unit_or_zero(attacker_at - centre);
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
    EXPECT_GT(tally.tested, 300000);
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
    const Vec2 from = sim::map::geometry::unit_or_zero(Vec2{0.3f, -0.8f});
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

namespace {

TEST(RingCover, AllTakenOnlyWhenEveryBearingFindsItsPointsTaken) {
    // Rings crowded by places of a few owners: whenever the cover calls a
    // ring taken all round for an attacker, every point of its fan is taken
    // by a place not its own, whichever way it faces; and a cover that keeps
    // no reaches proves the same points taken and never calls one free.
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    int all = 0, not_all = 0, own_opens = 0;
    for (int round = 0; round < 3000; ++round) {
        SCOPED_TRACE(round);
        const float far = round % 2 == 0 ? 2000.0f : 20.0f;
        const Vec2 centre{(unit(rng) - 0.5f) * 2 * far, (unit(rng) - 0.5f) * 2 * far};
        const float radius = 1.0f + 2.0f * unit(rng);
        std::vector<Place> places;
        const int count = 4 + static_cast<int>(unit(rng) * 14);
        for (int k = 0; k < count; ++k) {
            const float b = 6.2831853f * unit(rng);
            const Vec2 at = centre + Vec2{std::cos(b), std::sin(b)} * (radius * (0.7f + 0.6f * unit(rng)));
            // Owners repeat, so that an attacker may own one or two places.
            places.push_back(Place{1 + static_cast<std::uint32_t>(unit(rng) * 8), at, 0.8f + 1.2f * unit(rng)});
        }
        ring::Cover full, lean;
        full.reset(centre, radius);
        lean.reset(centre, radius, false);
        for (const Place& p : places) {
            full.add(p.owner, p.at, p.room);
            lean.add(p.owner, p.at, p.room);
        }
        const bool for_none = lean.all_taken(0);
        for (std::uint32_t attacker = 0; attacker <= 8; ++attacker) {
            const bool taken_all_round = lean.all_taken(attacker);
            EXPECT_EQ(full.all_taken(attacker), taken_all_round);
            (taken_all_round ? all : not_all) += 1;
            if (for_none && !taken_all_round) ++own_opens;
            for (int turn = 0; turn < 4; ++turn) {
                const float a = 6.2831853f * unit(rng);
                const Vec2 from{std::cos(a), std::sin(a)};
                const ring::Cover::Sight lean_sight = lean.sight(from, attacker);
                const ring::Cover::Sight full_sight = full.sight(from, attacker);
                for (std::size_t i = 0; i < ring::turn_count; ++i) {
                    const bool taken = tested_taken(places, ring::candidate(centre, from, radius, i), attacker);
                    if (taken_all_round) {
                        ASSERT_TRUE(taken) << "attacker " << attacker << " point " << i;
                    }
                    const ring::Verdict v = lean.at(lean_sight, i);
                    ASSERT_NE(v, ring::Verdict::free);
                    // Without reaches it cannot tell which places may take a point.
                    ASSERT_FALSE(lean.taken(lean_sight, i, ring::candidate(centre, from, radius, i)));
                    ASSERT_EQ(v == ring::Verdict::taken, full.at(full_sight, i) == ring::Verdict::taken);
                }
            }
        }
    }
    EXPECT_GT(all, 1000);
    EXPECT_GT(not_all, 1000);
    // Rings that only the attacker's own places close.
    EXPECT_GT(own_opens, 50);
}

TEST(RingCover, AnAttackersOwnPlacesDoNotCloseTheRingForIt) {
    // Places on a ring of 2 m with a room of 1 m, each at one of eight
    // bearings: each takes an arc of about 58 degrees, eight together the
    // whole ring, with no bin taken twice over at the joins.
    const Vec2 centre{30, -12};
    struct At {
        std::uint32_t owner;
        int eighth;  // of a turn
    };
    struct Case {
        const char* name;
        std::vector<At> places;
        std::uint32_t attacker;
        bool want;
    };
    const std::vector<At> round{{1, 0}, {2, 1}, {3, 2}, {4, 3}, {5, 4}, {6, 5}, {7, 6}, {8, 7}};
    const auto with = [&](std::vector<At> more) {
        std::vector<At> out = round;
        out.insert(out.end(), more.begin(), more.end());
        return out;
    };
    const std::vector<Case> cases{
        {"a stranger", round, 9, true},
        {"owns one place", round, 3, false},
        {"owns one of two places at a bearing", with({{9, 2}}), 3, true},
        {"owns both places at a bearing", with({{3, 2}}), 3, false},
        {"owns two places elsewhere", with({{3, 5}}), 3, false},
        // Three places at one bearing, all its own: the proof weighs at
        // most two, and must not take the third for a stranger's.
        {"owns three places at a bearing", with({{3, 2}, {3, 2}}), 3, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ring::Cover cover;
        cover.reset(centre, 2.0f, false);
        for (const At& at : c.places) {
            const float b = 6.2831853f * static_cast<float>(at.eighth) / 8.0f;
            cover.add(at.owner, centre + Vec2{std::cos(b), std::sin(b)} * 2.0f, 1.0f);
        }
        EXPECT_EQ(cover.all_taken(c.attacker), c.want);
    }
    // Without places, or off, nothing is taken.
    ring::Cover empty;
    empty.reset(centre, 2.0f, false);
    EXPECT_FALSE(empty.all_taken(0));
    ring::Cover off;
    off.reset(centre, std::numeric_limits<float>::quiet_NaN(), false);
    off.add(1, centre, 10.0f);
    EXPECT_FALSE(off.all_taken(0));
}

}  // namespace

namespace {

// The first of `rooms` that takes `p`, tested one by one.
std::size_t first_by_room(const std::vector<ring::Room>& rooms, Vec2 p) {
    for (std::size_t i = 0; i < rooms.size(); ++i)
        if (rooms[i].takes(p)) return i;
    return rooms.size();
}

ring::Rooms laid_out(const std::vector<ring::Room>& rooms) {
    ring::Rooms out;
    out.resize(rooms.size());
    for (std::size_t i = 0; i < rooms.size(); ++i) out.set(i, rooms[i]);
    return out;
}

TEST(RingRooms, AnswerAsEachRoomDoesAtTheEdgesAndForOddNumbers) {
    // Rooms whose square lies between two floats, or is one; points at the
    // exact edge, one float inside and one outside; and rooms or points
    // that are not numbers, infinite or negative. Every room stands alone
    // at each position of a list of up to seventeen, so that the rooms
    // tested together and the rest after them all see it.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const Vec2 origin{0, 0};
    struct Case {
        const char* name;
        ring::Room room;
        Vec2 p;
    };
    const float edge = 1.1f;  // its square lies between two floats
    const std::vector<Case> cases{
        {"exact edge, square a float", ring::Room::at(origin, 2.0f), {2.0f, 0}},
        {"just inside, square a float", ring::Room::at(origin, 2.0f), {std::nextafter(2.0f, 0.0f), 0}},
        {"exact edge, square between floats", ring::Room::at(origin, edge), {edge, 0}},
        {"just inside, square between floats", ring::Room::at(origin, edge), {std::nextafter(edge, 0.0f), 0}},
        {"just outside", ring::Room::at(origin, edge), {std::nextafter(edge, 2.0f), 0}},
        {"on a slant", ring::Room::at({3, -4}, 5.0f), {0, 0}},
        {"far from the origin", ring::Room::of({5000.25f, -3000.5f}, 0.5f, 0.4f), {5001.0f, -3000.5f}},
        {"room not a number", ring::Room::at(origin, nan), {1, 0}},
        {"room infinite", ring::Room::at(origin, inf), {1e30f, 0}},
        {"point infinite", ring::Room::at(origin, inf), {inf, 0}},
        {"point not a number", ring::Room::at(origin, 1.0f), {nan, 0}},
        {"negative room", ring::Room::at(origin, -1.0f), {0.5f, 0}},
        {"squared length overflows", ring::Room::at(origin, 3e38f), {2e38f, 2e38f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const bool want = c.room.takes(c.p);
        for (std::size_t n = 1; n <= 17; ++n) {
            for (std::size_t at = 0; at < n; ++at) {
                // The others are far out of the way.
                std::vector<ring::Room> rooms(n, ring::Room::at({1e6f, 1e6f}, 1.0f));
                rooms[at] = c.room;
                const ring::Rooms laid = laid_out(rooms);
                EXPECT_EQ(laid.takes(at, c.p), want) << n << " rooms, at " << at;
                // A point that is not a number is taken by every room.
                EXPECT_EQ(laid.first_taking(c.p), first_by_room(rooms, c.p)) << n << " rooms, at " << at;
            }
        }
    }
}

TEST(RingRooms, FindTheFirstRoomThatTakesAPoint) {
    // Crowds of rooms round a ring and points on and near it: the first
    // room that takes a point is the one a test of each in turn finds.
    std::mt19937 rng(5);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    long taken = 0, free = 0;
    for (int round = 0; round < 2000; ++round) {
        SCOPED_TRACE(round);
        const Vec2 centre{(unit(rng) - 0.5f) * 4000.0f, (unit(rng) - 0.5f) * 4000.0f};
        std::vector<ring::Room> rooms(static_cast<std::size_t>(rng() % 40));
        for (ring::Room& r : rooms) {
            const float a = unit(rng) * 6.2831855f;
            const float d = 1.0f + 2.0f * unit(rng);
            r = ring::Room::of(centre + Vec2{d * std::cos(a), d * std::sin(a)}, 0.3f + 0.4f * unit(rng), 0.5f);
        }
        const ring::Rooms laid = laid_out(rooms);
        for (int k = 0; k < 32; ++k) {
            const float a = unit(rng) * 6.2831855f;
            const float d = 1.5f + unit(rng);
            const Vec2 p = centre + Vec2{d * std::cos(a), d * std::sin(a)};
            const std::size_t want = first_by_room(rooms, p);
            ASSERT_EQ(laid.first_taking(p), want);
            (want == rooms.size() ? free : taken)++;
        }
    }
    EXPECT_GT(taken, 10000);
    EXPECT_GT(free, 10000);
}

TEST(RingRooms, AgreeWithEachRoomFloatByFloatAcrossItsEdge) {
    // Points on the floats either side of the edge of rooms of many sizes:
    // where the square of a room lies between two floats, a squared length
    // can fall on the float just below it.
    std::mt19937 rng(9);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    for (int round = 0; round < 3000; ++round) {
        const ring::Room room = ring::Room::at({0, 0}, 0.2f + 8.0f * unit(rng));
        const ring::Rooms laid = laid_out({room, room, room, room, room});
        float x = room.room;
        for (int k = 0; k < 8; ++k) x = std::nextafter(x, 0.0f);
        for (int k = 0; k < 16; ++k, x = std::nextafter(x, 100.0f)) {
            for (const Vec2 p : {Vec2{x, 0}, Vec2{0, -x}}) {
                const bool want = room.takes(p);
                ASSERT_EQ(laid.takes(0, p), want) << room.room << " at " << x;
                ASSERT_EQ(laid.first_taking(p), want ? 0u : 5u) << room.room << " at " << x;
            }
        }
    }
}

}  // namespace
