// Points on a ring round a melee target, as the search for a place to stand
// tries them: the 32 bearings fanning out from the attacker's own, the room
// test of a point against an occupied place, and a cover of the ring by
// bearing that settles most of those tests without making them.
//
// The cover answers "taken", "free" or "unsure" for a point; "taken" and
// "free" are what the room test would say, proven with a margin far beyond
// the rounding of the test and of the point itself, and "unsure" leaves the
// point to the test. So a search that asks the cover first gives the
// answers of one that tests every point.
//
//   ring::Cover cover;
//   cover.reset(centre, radius);
//   cover.add(id.value, place.centre, room);
//   const ring::Cover::Sight sight = cover.sight(from, attacker.id.value);
//   switch (cover.at(sight, i)) ...
#pragma once

#include <array>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "sim/vec2.h"

namespace sim::systems::melee {

// The 32 turns tried round a bearing, in the order they are tried: 0, then
// one step clockwise and one counter-clockwise, two steps each way, ...,
// ending with the half turn (a step is a sixteenth of a half turn).
struct Turn {
    float cos = 1;
    float sin = 0;
};

constexpr std::size_t turn_count = 32;

const std::array<Turn, turn_count>& turns();

// The signed number of steps of turn `i`.
constexpr int steps_of(std::size_t i) {
    const int n = static_cast<int>(i);
    return n % 2 == 0 ? n / 2 : -((n + 1) / 2);
}

inline Vec2 turned(Vec2 v, const Turn& t) { return {v.x * t.cos - v.y * t.sin, v.x * t.sin + v.y * t.cos}; }

// Point `i` of the ring `radius` round `centre`, turned from the unit
// bearing `from`.
inline Vec2 candidate(Vec2 centre, Vec2 from, float radius, std::size_t i) {
    return centre + radius * turned(from, turns()[i]);
}

// The room a place keeps clear of an attacker's centre: its own radius, the
// attacker's and a little give.
struct Room {
    Vec2 centre;
    float room = 0;
    double squared = 0;

    static Room of(Vec2 centre, float radius, float attacker_radius) {
        return at(centre, (radius + attacker_radius) + 0.1f);
    }
    // A room already worked out.
    static Room at(Vec2 centre, float room) {
        return Room{centre, room, static_cast<double>(room) * static_cast<double>(room)};
    }

    // Whether the attacker's centre at `p` comes nearer than the room.
    bool takes(Vec2 p) const {
        const Vec2 v = p - centre;
        const float squared_length = v.x * v.x + v.y * v.y;
        // A float times a float is exact in double: when the squared length
        // reaches the square of the room, its rounded root reaches the room
        // too, and the root need not be taken.
        if (static_cast<double>(squared_length) >= squared) return false;
        return !(std::sqrt(squared_length) >= room);
    }
};

// The rooms of every place one search weighs, laid out so that a point is
// tested against four of them at a time: a free point must be tested
// against all of them, and round a crowded target there are dozens. Each
// answer is the one `Room::takes` gives, bit for bit.
class Rooms {
public:
    // Room for `n` rooms, each of which is then `set` (what a resize
    // keeps is overwritten).
    void resize(std::size_t n);
    void set(std::size_t i, const Room& room) {
        x_[i] = room.centre.x;
        y_[i] = room.centre.y;
        room_[i] = room.room;
        // The square rounded up to a float. It is not negative, so the
        // float after it is the next bit pattern; a NaN or an infinity
        // stays as it is.
        float least = static_cast<float>(room.squared);
        if (static_cast<double>(least) < room.squared)
            least = std::bit_cast<float>(std::bit_cast<std::uint32_t>(least) + 1u);
        least_[i] = least;
    }
    std::size_t size() const { return x_.size(); }

    // `Room::takes` of room `i`.
    bool takes(std::size_t i, Vec2 p) const {
        const float dx = p.x - x_[i];
        const float dy = p.y - y_[i];
        const float squared_length = dx * dx + dy * dy;
        if (squared_length >= least_[i]) return false;
        return !(std::sqrt(squared_length) >= room_[i]);
    }

    // The first room that takes `p`; `size()` when none does.
    std::size_t first_taking(Vec2 p) const;

private:
    // Per room: its centre, its room, and the least float not below the
    // square of the room. A float reaches the exact square exactly when it
    // reaches that float, so the square need not be kept in double.
    std::vector<float> x_, y_, room_, least_;
};

enum class Verdict : std::uint8_t { taken, free, unsure };

// Which bearings of one ring the occupied places surely take, and which no
// place can reach. Places are added with the id of the unit they belong to,
// so that a search can leave the attacker's own out.
class Cover {
public:
    static constexpr std::size_t bins = 256;

    // An empty cover of the ring `radius` round `centre`; off (every answer
    // unsure) when the two are not finite or the radius is not positive.
    // Without `reaches` the cover proves only what is taken (and costs
    // less to fill): a point it cannot prove taken is unsure.
    void reset(Vec2 centre, float radius, bool reaches = true);

    // A place of unit `owner` that keeps `room` clear round `at`. Places
    // may be added after questions were asked.
    void add(std::uint32_t owner, Vec2 at, float room);

    // One attacker's view: the bearing its points turn from (a unit vector,
    // as the search makes it) and its own places, which the cover leaves
    // out for it.
    class Sight {
    public:
        Sight() = default;

    private:
        friend class Cover;
        bool on_ = false;
        double base_ = 0;  // the bearing, in bins past the cover's start
        std::array<std::size_t, 2> own_{};
        std::size_t owns_ = 0;
    };
    Sight sight(Vec2 from, std::uint32_t attacker);

    // What the room test says of point `i` (`candidate(centre, from,
    // radius, i)`) against every place but the attacker's own.
    Verdict at(const Sight& sight, std::size_t i) const;

    // Whether every point of the ring, whatever the bearing, is surely
    // taken by a place not the attacker's own: then `at` says taken for
    // every point it could be asked about.
    bool all_taken(std::uint32_t attacker);

    // The room test of `p`, point `i` of the sight's fan, against the
    // places that may take some point of its bin, its own left out: the
    // answer of the test against every place, as no other place can take
    // it. None when the sight is off or the cover keeps no reaches.
    std::optional<bool> taken(const Sight& sight, std::size_t i, Vec2 p) const;

private:
    // A run of bins, cyclic; `count == bins` is the whole ring.
    struct Run {
        std::uint32_t first = 0;
        std::uint32_t count = 0;
        bool has(std::size_t b) const { return count >= bins || (b + bins - first) % bins < count; }
    };
    struct Place {
        std::uint32_t owner = 0;
        Vec2 at;
        float room = 0;
        Run inside;   // bins every point of which the place surely takes
        Run reaches;  // bins some point of which the place may take
    };
    // The bin of point `i` of a sight's fan.
    std::size_t bin_at(const Sight& sight, std::size_t i) const;
    // The places of `attacker` (indices into `places_`) into `own`, and
    // how many; false when it has more than `own` holds.
    bool own_places(std::uint32_t attacker, std::array<std::size_t, 2>& own, std::size_t& owns) const;

    void mark(const Run& run, std::vector<std::int32_t>& counts);
    // Turns the differences into counts, once.
    void settle();

    bool on_ = false;
    bool reaches_kept_ = true;
    double cx_ = 0, cy_ = 0, radius_ = 0;
    // The margin every proof keeps, from the size of the numbers involved.
    double scale_ = 0;
    std::vector<Place> places_;
    // Per bin: how many places surely take all of it, and how many may take
    // some of it. Kept as differences from the bin before until the first
    // sight is made, then as counts.
    bool settled_ = false;
    // The fewest places that surely take a bin, over all bins; none until
    // asked for, and again after a place is added.
    std::optional<std::int32_t> floor_;
    std::vector<std::int32_t> inside_;
    std::vector<std::int32_t> reaches_;
    // Per bin, the places that reach it, as a list through `links_`: the
    // first link of each bin, then per link the place (an index into
    // `places_`) and the next link of the same bin.
    static constexpr std::uint32_t no_link = 0xFFFFFFFF;
    struct Link {
        std::uint32_t place = 0;
        std::uint32_t next = no_link;
    };
    std::vector<std::uint32_t> first_link_;
    std::vector<Link> links_;
};

}  // namespace sim::systems::melee
