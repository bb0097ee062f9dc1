/*
 * Turns words from studio requests and the current scene into points, ids and lists for the rest
 * of the studio code. The scene queries build on each other: menders needs first_tower, which goes
 * through first_of, and takes its units from own_units. place resolves a name by trying one form
 * after another and falls back to the map centre, so it gives a point for text that fits no form.
 * Nothing here keeps state between calls, and the world and scene are only read.
 */
#include "client/studio/places.h"

#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>

#include "sim/map/geometry.h"

namespace client::studio {

namespace {

using battle::scene::Scene;
using battle::scene::SceneUnit;
using sim::Vec2;

// Shared by brawl's whole count; a point at exactly this distance still counts as near.
constexpr float fight_radius_m = 6.0f;

float distance(Vec2 a, Vec2 b) { return std::hypot(a.x - b.x, a.y - b.y); }

std::string_view trim(std::string_view s) {
    const auto space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    while (!s.empty() && space(s.front())) s.remove_prefix(1);
    while (!s.empty() && space(s.back())) s.remove_suffix(1);
    return s;
}

// A decimal number with an optional leading "+", nothing else.
std::optional<std::size_t> index_of(std::string_view s) {
    // One plus sign is dropped by hand because from_chars does not accept it. "+2" gives 2, while
    // "-2", " 2" and "2x" give none.
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    if (s.empty()) return std::nullopt;
    std::size_t n = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), n);
    // The end check refuses trailing text, and ec catches a number too large for size_t.
    if (ec != std::errc{} || end != s.data() + s.size()) return std::nullopt;
    return n;
}

std::optional<float> number(std::string_view s) {
    // Blanks are trimmed first since from_chars does not skip them, so both halves of "12, 30.5"
    // can be read.
    s = trim(s);
    if (s.empty()) return std::nullopt;
    float f = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), f);
    // from_chars also reads "inf" and "nan", which is why the finite check is needed before a
    // value may become a position.
    if (ec != std::errc{} || end != s.data() + s.size() || !std::isfinite(f)) return std::nullopt;
    return f;
}

Vec2 to_vec(const data::model::world::Point& p) { return {p[0], p[1]}; }

}  // namespace

// The forms are tried in a fixed order: the seat's own points, the fixed words, "@" with a base
// number, "den" with a camp number, then a coordinate pair. A form that matches but cannot be read
// falls through to the next, so "gate@9" on a map with four bases ends at the centre.
Vec2 place(std::string_view name, const sim::world::World& world, std::uint8_t seat) {
    const sim::map::MapGeometry& map = world.map();
    const Vec2 centre = map.centre;
    // Null for a seat beyond the map's bases; point_of then answers with the centre for the names
    // it knows.
    const sim::map::Base* own = seat < map.bases.size() ? &map.bases[seat] : nullptr;
    const auto point_of = [&](const sim::map::Base* base, std::string_view what) -> std::optional<Vec2> {
        if (what == "gate") return base ? base->gate : centre;
        if (what == "wonder") return base ? base->wonder : centre;
        if (what == "forecourt") return base ? base->forecourt_centre : centre;
        return std::nullopt;
    };
    if (auto p = point_of(own, name)) return *p;
    if (name == "courtyard") {
        if (!own) return centre;
        // Three fifths of the way from gate to wonder: with the gate at x = 10 and the wonder at x
        // = 20 this is 16.
        return {0.4f * own->gate.x + 0.6f * own->wonder.x, 0.4f * own->gate.y + 0.6f * own->wonder.y};
    }
    if (name == "centre") return centre;
    if (name == "lane") {
        const auto& line = world.data().map.layout.main_corridor;
        if (line.empty()) return centre;
        // The corridor is stored once, so its two ends are turned by one quarter per seat about
        // the centre; the result is the midpoint between them, not a point along the bends.
        const Vec2 a = sim::map::geometry::rotate_quarters(to_vec(line.front()), centre, seat);
        const Vec2 b = sim::map::geometry::rotate_quarters(to_vec(line.back()), centre, seat);
        return {(a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f};
    }
    if (const auto at = name.find('@'); at != std::string_view::npos) {
        // Base and camp numbers count from 0. The range check has to come before the indexing, and
        // an "@" at the very end leaves an empty number, which index_of refuses.
        if (auto n = index_of(name.substr(at + 1)); n && *n < map.bases.size())
            if (auto p = point_of(&map.bases[*n], name.substr(0, at))) return *p;
    }
    if (name.substr(0, 3) == "den") {
        if (auto n = index_of(name.substr(3)); n && *n < map.camps.size())
            return sim::map::geometry::rotate_quarters(map.camps[*n].centre, centre, seat);
    }
    if (const auto comma = name.find(','); comma != std::string_view::npos) {
        auto x = number(name.substr(0, comma));
        auto y = number(name.substr(comma + 1));
        if (x && y) return {*x, *y};
    }
    return centre;
}

// Compares each target point with every one, itself included, so the cost grows with the square of
// the targeting units. Units that share a target add the same point several times, which gives
// that spot more weight.
std::optional<Vec2> brawl(const Scene& scene) {
    std::vector<Vec2> points;
    for (const SceneUnit& u : scene.units) {
        if (!u.view.target) continue;
        if (auto at = scene.target_at(*u.view.target)) points.push_back(*at);
    }
    std::optional<Vec2> best;
    std::size_t most = 0;
    for (const Vec2& p : points) {
        std::size_t near = 0;
        for (const Vec2& q : points)
            if (distance(p, q) <= fight_radius_m) ++near;
        // The >= lets a later point win a tie: counts of 3, 5, 5 choose the third point.
        if (near >= most) {
            most = near;
            best = p;
        }
    }
    return best;
}

// Takes the first match in the order scene.structures is walked, so "first" depends on that order.
std::optional<sim::ids::StructureId> first_of(const Scene& scene, std::uint8_t seat, sim::state::StructureKind kind) {
    for (const auto& [id, s] : scene.structures)
        if (s.kind == kind && s.owner == seat) return id;
    return std::nullopt;
}

std::optional<sim::ids::StructureId> first_tower(const Scene& scene, std::uint8_t seat) {
    return first_of(scene, seat, sim::state::StructureKind::Tower);
}

std::vector<Mender> menders(const Scene& scene, std::uint8_t seat, float radius) {
    std::vector<Mender> out;
    const auto tower = first_tower(scene, seat);
    if (!tower) return out;
    // The id has just come from the same scene, so the lookup finds the structure.
    const Vec2 at = battle::scene::metres(scene.structure(*tower)->pos);
    // Exact quarter turns, so that the four spots do not carry cos(90°)'s rounding.
    constexpr std::array<Vec2, 4> sides{{{1, 0}, {0, 1}, {-1, 0}, {0, -1}}};
    for (const SceneUnit* u : own_units(scene, seat)) {
        // out.size() is both the number placed and the index of the next side, so the loop must
        // stop at four before sides is read. With fewer units the later sides stay empty.
        if (out.size() == sides.size()) break;
        const Vec2 d = sides[out.size()];
        out.push_back({u->id, *tower, {at.x + radius * d.x, at.y + radius * d.y}});
    }
    return out;
}

// Searches outward ring by ring, so the result lies on the smallest radius that works, and within
// a ring on the smallest angle. With no such spot it tries 54 rings of 32 points before giving
// none.
std::optional<Vec2> woods_spot(const sim::world::World& world, Vec2 p) {
    const auto& grid = world.map().grid;
    const auto woods = [&](Vec2 c) { return grid.terrain(c).kind == sim::map::grid::Kind::Woods; };
    constexpr double degree = 3.14159265358979323846 / 180.0;
    for (int r = 6; r <= 59; ++r) {
        for (int k = 0; k < 32; ++k) {
            const double a = k * 11.25 * degree;
            const Vec2 c{p.x + static_cast<float>(r * std::cos(a)), p.y + static_cast<float>(r * std::sin(a))};
            if (!woods(c)) continue;
            bool all = true;
            for (int j = 0; j < 8 && all; ++j) {
                const double b = j * 45.0 * degree;
                // Asks for woods in eight directions 2 m around the candidate, so that a spot at
                // the edge of the trees is passed over; the first miss ends the loop.
                all = woods({c.x + static_cast<float>(2.0 * std::cos(b)), c.y + static_cast<float>(2.0 * std::sin(b))});
            }
            if (all) return c;
        }
    }
    return std::nullopt;
}

// The numbers are targets per volley and then flight ticks: "tesla" hits three targets with shots
// that last 2 ticks.
std::optional<Zap> zap_kind(std::string_view word) {
    using data::model::world::ShotKind;
    if (word == "ballista") return Zap{ShotKind::Bolt, 1, 10};
    if (word == "tesla") return Zap{ShotKind::Lightning, 3, 2};
    if (word == "crystal") return Zap{ShotKind::Orb, 1, 16};
    if (word == "magic") return Zap{ShotKind::Magic, 1, 10};
    return std::nullopt;
}

// Looks the kind up by going through the words, so zap_kind stays the one place that holds the
// numbers. A new word there must also be added to this list to be found by kind.
std::optional<Zap> zap_of(data::model::world::ShotKind kind) {
    for (std::string_view w : {"ballista", "tesla", "crystal", "magic"})
        if (auto z = zap_kind(w); z && z->kind == kind) return z;
    return std::nullopt;
}

std::vector<sim::command::Command::BuyUpgrade> purchases(const std::vector<std::string>& entries) {
    std::vector<sim::command::Command::BuyUpgrade> out;
    for (const std::string& entry : entries) {
        const auto dot = entry.find('.');
        if (dot == std::string::npos) {
            out.push_back({sim::command::Shop::Workshop, entry});
            continue;
        }
        // The compare covers the whole part before the first dot, so "armory.blades" goes to the
        // armory but "armor.blades" to the workshop. Later dots stay in the line's name.
        const auto shop = entry.compare(0, dot, "armory") == 0 ? sim::command::Shop::Armory : sim::command::Shop::Workshop;
        out.push_back({shop, entry.substr(dot + 1)});
    }
    return out;
}

std::uint64_t scene_tick(const Scene& scene) {
    const double t = scene.time;
    // Written as a negated test so that NaN also gives 0, along with zero and negative times.
    if (!(t > 0)) return 0;
    // The literal rounds to 2^64 as a double, the first value that no longer fits; converting it
    // or anything larger would be undefined. Below it the fraction is cut off: 12.9 gives 12.
    if (t >= 18446744073709551615.0) return std::numeric_limits<std::uint64_t>::max();
    return static_cast<std::uint64_t>(t);
}

// The pointers lead into scene.units, so they hold only while that list is not changed or rebuilt.
// The order is that of the list.
std::vector<const SceneUnit*> own_units(const Scene& scene, std::uint8_t seat) {
    std::vector<const SceneUnit*> out;
    for (const SceneUnit& u : scene.units)
        if (u.view.owner.seat == seat) out.push_back(&u);
    return out;
}

}  // namespace client::studio
