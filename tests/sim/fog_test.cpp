// A seat's sight: which points its sources cover, which units it may be
// shown and which structures it knows about.
#include "sim/fog.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "sim/map/geometry.h"

namespace {

namespace pm = data::model::progression;
using data::model::GameData;
using sim::Vec2;
using sim::fog::Observers;
using sim::ids::Owner;
using sim::ids::StructureId;
using sim::ids::UnitId;
using sim::state::Reveal;
using sim::state::State;
using sim::state::Structure;
using sim::state::StructureKind;
using sim::state::Unit;
using sim::world::World;

constexpr float inf = std::numeric_limits<float>::infinity();

// "scout" sees 10 m; structures see 20, 12, 16, 10 and 18 m by kind. The
// queen's "watch" card adds 4 m to the defences' sight, "eyes" 3 m to a unit
// in the woods.
GameData sight_data() {
    GameData data;
    // Ticks are compared directly in these tests, so no expected value below depends on this rate.
    data.rules.simulation.tick_hz = 20;
    data::model::unit::UnitDef scout;
    scout.stats.los_m = 10;
    data.units["scout"] = scout;
    auto& s = data.structures;
    s.tower.stats.los_m = 20;
    s.gate.stats.los_m = 12;
    s.wonder.stats.los_m = 16;
    s.pillar.stats.los_m = 10;
    s.gate_tower.stats.los_m = 18;

    pm::Hero queen;
    pm::Card watch;
    // The power strings are the names that fresh_state puts into each player's cards; if the two
    // drift apart, the card bonuses vanish from the expected sights.
    watch.power = "watch";
    // Raises the tower from 20 to 24 m, the gate from 12 to 16 and the gate tower from 18 to 22.
    // The wonder and the pillar keep 16 and 10, which TheSeatsSources checks on both sides of the
    // rim.
    watch.stronghold.effect = pm::TowerSight{4};
    pm::Card eyes;
    eyes.power = "eyes";
    pm::CardBuff b;
    b.group = pm::UnitGroup::All;
    b.stat = pm::CardStat::WoodsSight;
    // A scout in the woods sees 10 + 3 = 13 m, while one in the open stays at 10.
    b.amount = 3;
    eyes.buffs = {b};
    queen.cards = {watch, eyes};
    data.heroes["queen"] = queen;
    return data;
}

// Built once and shared as const by the tests; whatever differs between cases belongs in the
// State.
const World& sight_world() {
    static const World world = [] {
        sim::map::MapGeometry map;
        // The centre zone lies well away from the sources of the other tests, so sight of it can
        // come only from centre_sight_until.
        map.centre = {500, 500};
        map.centre_zone_radius_m = 30;
        return World(sight_data(), map);
    }();
    return world;
}

// Players are added in seat order, so players[i] is seat i, and the tests index them that way.
// Every seat holds both cards, so differences between seats come from what the test adds.
State fresh_state(std::uint64_t tick = 50) {
    State state;
    state.tick = tick;
    for (std::uint8_t seat = 0; seat < 4; ++seat) {
        sim::state::PlayerState p;
        p.seat = seat;
        p.hero = "queen";
        p.cards = {"watch", "eyes"};
        state.players.push_back(p);
    }
    return state;
}

// Shared by units and structures and not reset between tests, so the ids depend on which tests ran
// before. Tests must take an id from the returned object and not write it as a number.
std::uint32_t next_id = 1;

// Returns the unit stored in the state, so a caller can still change it, as with in_woods.
// ASeatWithNoSourcesSeesNothingButItsOwn keeps one such reference across a second call, so the
// container has to keep references valid on insertion.
Unit& add_unit(State& state, Owner owner, Vec2 at, std::string kind = "scout") {
    Unit u;
    u.id = UnitId{next_id++};
    u.kind = std::move(kind);
    u.owner = owner;
    u.position = at;
    return state.units[u.id] = u;
}

// Also returns the stored object. The standing flag keeps its default, which counts as standing,
// and tests clear it to make a ruin.
Structure& add_structure(State& state, std::uint8_t seat, StructureKind kind, Vec2 at) {
    Structure s;
    s.id = StructureId{next_id++};
    s.seat = seat;
    s.kind = kind;
    s.position = at;
    return state.structures[s.id] = s;
}

// The end tick is exclusive: at the default tick of 50 a reveal until 51 still counts, and one
// until 50 is over.
void add_reveal(State& state, std::uint8_t seat, Vec2 at, float radius, std::uint64_t until) {
    state.reveals.push_back(Reveal{.at = at, .until = until, .radius_m = radius, .seat = seat});
}

TEST(Fog, ASourceCoversItsDiscRimIncluded) {
    struct Case {
        const char* name;
        Vec2 centre;
        float radius;
        Vec2 point;
        bool seen;
    };
    // The rim case is a 3-4-5 triangle, so its distance is exactly 5. The diagonal case is only
    // about 0.28 m apart but straddles a cell border at 24 m, so a search of the source's own cell
    // alone would miss it. The last case needs care because an unlimited radius must still reject
    // NaN.
    const Case cases[] = {
        {"exactly on the rim", {100, 100}, 5, {103, 104}, true},
        {"a millimetre past it", {100, 100}, 5, {103, 104.001f}, false},
        {"radius 0 covers its centre", {100, 100}, 0, {100, 100}, true},
        {"and nothing else", {100, 100}, 0, {100, 100.001f}, false},
        {"negative radius covers nothing", {100, 100}, -1, {100, 100}, false},
        {"several cells away", {10, 10}, 100, {105, 10}, true},
        {"source in the diagonal neighbour cell", {23.9f, 23.9f}, 1, {24.1f, 24.1f}, true},
        {"negative coordinates", {-30, -30}, 10, {-25, -23}, true},
        {"beyond the square", {-30, -30}, 10, {-19, -30}, false},
        {"far from the origin, cells saturate", {1e30f, 0}, 10, {1e30f, 5}, true},
        {"infinite radius sees far points at once", {0, 0}, inf, {1e9f, -1e9f}, true},
        {"a point that is no point", {0, 0}, inf, {std::numeric_limits<float>::quiet_NaN(), 0}, false},
    };
    for (const Case& c : cases) {
        State state = fresh_state();
        add_reveal(state, 0, c.centre, c.radius, 51);
        EXPECT_EQ(Observers::of(sight_world(), state, 0).sees(c.point), c.seen) << c.name;
    }
}

// The cells only make the test fast: with many small sources, a dense crowd
// of them, few large ones, sources spread too far apart for a fine grid and
// a few far out beside near ones, the answer is that of a plain pass over
// every source, on a lattice of points and on and just beside every rim.
TEST(Fog, CellSearchAgreesWithAPassOverEverySource) {
    struct Case {
        const char* name;
        int sources;
        float min_radius, max_radius;
        float spread;  // centres within +-spread of the origin
        int far_out;   // sources more beyond 1e7 m
    };
    const Case cases[] = {
        {"many small", 200, 0, 30, 200, 0},
        {"few large", 3, 0, 150, 200, 0},
        {"a crowd", 500, 14, 26, 60, 0},
        {"spread far apart", 300, 10, 30, 4e5f, 0},
        {"some far out", 100, 5, 30, 200, 4},
    };
    std::uint32_t seed = 12345;
    const auto next = [&seed](float lo, float hi) {
        // Unsigned arithmetic wraps at 32 bits by definition, so the sequence is the same on every
        // platform, and a failure can be repeated.
        seed = seed * 1664525u + 1013904223u;
        // The top 24 bits fit a float exactly and give a fraction from 0 to just below 1. A
        // shifted value of 8388608 is one half, so a range of 0 to 30 yields 15.
        return lo + (hi - lo) * static_cast<float>(seed >> 8) / 16777216.0f;
    };
    for (const Case& c : cases) {
        State state = fresh_state();
        for (int i = 0; i < c.sources; ++i)
            add_reveal(state, 0, {next(-c.spread, c.spread), next(-c.spread, c.spread)},
                       next(c.min_radius, c.max_radius), 51);
        // These sit at least 9,000 km from the lattice even after their 1,000 km radius, so only
        // the rim points below test them. They stretch the extent of the sources while the near
        // ones stay dense.
        for (int i = 0; i < c.far_out; ++i) add_reveal(state, 0, {next(1e7f, 1e8f), next(-10, 10)}, 1e6f, 51);
        std::vector<Vec2> points;
        // The lattice reaches past the outermost rims, so points fall on both sides.
        const float reach = c.spread + c.max_radius;
        const float step = reach / 33;
        // The span of 2.5 reaches at 33 steps per reach gives 83 values on each axis, or 6889
        // lattice points per case.
        for (float x = -1.25f * reach; x <= 1.25f * reach; x += step)
            for (float y = -1.25f * reach; y <= 1.25f * reach; y += step) points.push_back({x, y});
        for (const Reveal& r : state.reveals) {
            // Three random angles with nine points each add 27 points per source, right where
            // rounding decides the answer.
            for (int k = 0; k < 3; ++k) {
                const float a = next(0, 6.2831853f);
                const Vec2 rim = r.at + Vec2{r.radius_m * std::cos(a), r.radius_m * std::sin(a)};
                // The rim point and its neighbouring floats.
                for (const float x : {std::nextafter(rim.x, -inf), rim.x, std::nextafter(rim.x, inf)})
                    for (const float y : {std::nextafter(rim.y, -inf), rim.y, std::nextafter(rim.y, inf)})
                        points.push_back({x, y});
            }
        }
        const Observers eyes = Observers::of(sight_world(), state, 0);
        int seen = 0, unseen = 0;
        for (const Vec2 p : points) {
            // The plain pass knows about reveals only. That is complete as long as this state has
            // no units, structures or centre sight, and every reveal is still running at tick 50.
            bool plain = false;
            for (const Reveal& r : state.reveals)
                plain = plain || sim::map::geometry::length(p - r.at) <= r.radius_m;
            // Agreement is wanted to the last float, so sees has to reach the same verdict as this
            // length and <= comparison, even one representable step from the rim.
            ASSERT_EQ(eyes.sees(p), plain) << c.name << " at " << p.x << ", " << p.y;
            seen += plain;
            unseen += !plain;
        }
        // The points do test coverage, on both sides.
        EXPECT_GT(seen, 100) << c.name;
        EXPECT_GT(unseen, 100) << c.name;
    }
}

TEST(Fog, ReachIsTheLargestRadiusInCells) {
    struct Case {
        std::vector<float> radii;
        std::int32_t reach;
    };
    // The expected values follow from cells of 24 m, rounded up: 24 m needs one cell and 24.5 m
    // needs two. Negative and NaN radii add nothing, so the pair with 30 m still gives two, and an
    // infinite radius saturates instead of overflowing the integer.
    const Case cases[] = {
        {{}, 0},
        {{-5}, 0},
        {{24}, 1},
        {{24.5f, 3}, 2},
        {{std::numeric_limits<float>::quiet_NaN(), 30}, 2},
        {{inf}, std::numeric_limits<std::int32_t>::max()},
    };
    for (const Case& c : cases) {
        State state = fresh_state();
        for (float r : c.radii) add_reveal(state, 0, {0, 0}, r, 51);
        EXPECT_EQ(Observers::of(sight_world(), state, 0).reach(), c.reach) << c.radii.size();
    }
}

TEST(Fog, TheSeatsSources) {
    // Sources stand at least 50 m apart and the widest sees 24 m, so each point below tests a
    // single source.
    State state = fresh_state(50);
    const Owner me = Owner::of_seat(0);
    add_unit(state, me, {200, 200});
    add_unit(state, me, {300, 300}).in_woods = true;
    // This kind has no entry in the data, so the unit belongs to the seat but contributes no
    // sight.
    add_unit(state, me, {400, 400}, "ghost");
    add_unit(state, Owner::of_seat(1), {600, 600});
    add_unit(state, Owner::neutral(), {650, 650});
    add_structure(state, 0, StructureKind::Tower, {100, 700});
    add_structure(state, 0, StructureKind::Gate, {100, 800});
    add_structure(state, 0, StructureKind::GateTower, {100, 900});
    add_structure(state, 0, StructureKind::Wonder, {300, 700});
    add_structure(state, 0, StructureKind::Pillar, {300, 800});
    add_structure(state, 0, StructureKind::Tower, {500, 700}).standing = false;
    add_structure(state, 1, StructureKind::Tower, {700, 700});
    add_reveal(state, 0, {800, 100}, 5, 50);
    add_reveal(state, 0, {800, 200}, 5, 51);
    add_reveal(state, 1, {800, 300}, 5, 99);
    state.players[1].centre_sight_until = 99;  // another seat's: no sight for seat 0

    struct Case {
        const char* name;
        Vec2 point;
        bool seen;
    };
    const Case cases[] = {
        {"unit sight", {210, 200}, true},
        {"past it", {210.01f, 200}, false},
        {"woods card widens a unit in the woods", {313, 300}, true},
        {"only by its amount", {313.01f, 300}, false},
        {"a kind missing from the data", {400, 400}, false},
        {"another seat's unit", {600, 600}, false},
        {"a neutral unit", {650, 650}, false},
        {"tower with the watch card", {124, 700}, true},
        {"gate with the watch card", {116, 800}, true},
        {"gate tower with the watch card", {122, 900}, true},
        {"wonder without it", {316, 700}, true},
        {"wonder past its own sight", {316.01f, 700}, false},
        {"pillar", {310, 800}, true},
        {"pillar without the card", {310.01f, 800}, false},
        {"destroyed tower", {500, 700}, false},
        {"another seat's tower", {700, 700}, false},
        {"reveal ending this tick", {800, 100}, false},
        {"reveal with a tick to go", {800, 200}, true},
        {"another seat's reveal", {800, 300}, false},
        {"centre zone", {500, 500}, false},
    };
    const Observers eyes = Observers::of(sight_world(), state, 0);
    for (const Case& c : cases) EXPECT_EQ(eyes.sees(c.point), c.seen) << c.name;
}

TEST(Fog, CentreSightLastsWhileTheTickIsBelowIt) {
    // The three values lie just below, at and just above the tick of 50, and only 51 gives sight:
    // the comparison is strict.
    for (std::uint64_t until : {std::uint64_t{49}, std::uint64_t{50}, std::uint64_t{51}}) {
        State state = fresh_state(50);
        state.players[2].centre_sight_until = until;
        const Observers eyes = Observers::of(sight_world(), state, 2);
        // The zone is centred on (500, 500) with a radius of 30, so y = 530 is exactly on the rim,
        // which counts; 530.01 is outside.
        EXPECT_EQ(eyes.sees({500, 530}), until > 50) << until;
        EXPECT_FALSE(eyes.sees({500, 530.01f})) << until;
    }
}

TEST(Fog, WhichUnitsASeatIsShown) {
    struct Case {
        const char* name;
        Owner owner;
        Vec2 at;
        bool in_woods;
        std::uint64_t revealed_until;
        std::uint8_t detected_by;
        bool spotted;
    };
    // Seat 1 sees a circle of 50 m about (100, 100); the tick is 50.
    const Vec2 seen{120, 100};
    const Vec2 unseen{300, 300};
    const Owner enemy = Owner::of_seat(0);
    // An own unit is shown regardless. Others must be in sight, and when in the woods they also
    // need a reveal still running or detection by this seat; a reveal alone does not replace
    // sight. detected_by is a bit mask with bit n for seat n, so 0b10 is seat 1, 0b01 is seat 0
    // and 0x80 is the neutral side.
    const Case cases[] = {
        {"own unit hidden outside all sight", Owner::of_seat(1), unseen, true, 0, 0, true},
        {"enemy out of sight", enemy, unseen, false, 0, 0, false},
        {"enemy in sight", enemy, seen, false, 0, 0, true},
        {"enemy hidden in sight", enemy, seen, true, 0, 0, false},
        {"reveal ends this tick", enemy, seen, true, 50, 0, false},
        {"reveal lasts a tick more", enemy, seen, true, 51, 0, true},
        {"revealed but out of sight", enemy, unseen, true, 51, 0b10, false},
        {"detected by the seat", enemy, seen, true, 0, 0b10, true},
        {"detected by another seat", enemy, seen, true, 0, 0b01, false},
        {"detected by the neutral side", enemy, seen, true, 0, 0x80, false},
        {"neutral in sight", Owner::neutral(), seen, false, 0, 0, true},
        {"neutral out of sight", Owner::neutral(), unseen, false, 0, 0, false},
        {"neutral hidden", Owner::neutral(), seen, true, 0, 0, false},
        {"neutral detected by the seat", Owner::neutral(), seen, true, 0, 0b10, true},
    };
    for (const Case& c : cases) {
        State state = fresh_state(50);
        add_reveal(state, 1, {100, 100}, 50, 60);
        Unit& u = add_unit(state, c.owner, c.at);
        u.in_woods = c.in_woods;
        u.revealed_until = c.revealed_until;
        u.detected_by = c.detected_by;
        const Observers eyes = Observers::of(sight_world(), state, 1);
        EXPECT_EQ(eyes.spots(state, u, 1), c.spotted) << c.name;
        // sight must list the same units that spots accepts, so each case checks both paths.
        EXPECT_EQ(sim::fog::sight(sight_world(), state, 1).units.contains(u.id), c.spotted) << c.name;
        EXPECT_TRUE(Observers::everything().spots(state, u, 1)) << c.name;
    }
}

TEST(Fog, ASeatWithNoSourcesSeesNothingButItsOwn) {
    State state = fresh_state(50);
    // The seat owns a unit, but its kind is unknown, so there is still no source. The other unit
    // on the same spot shows that ownership, not position, makes the first one visible.
    const Unit& mine = add_unit(state, Owner::of_seat(3), {100, 100}, "ghost");
    const Unit& theirs = add_unit(state, Owner::of_seat(0), {100, 100});
    const Observers eyes = Observers::of(sight_world(), state, 3);
    EXPECT_EQ(eyes.reach(), 0);
    EXPECT_FALSE(eyes.sees({100, 100}));
    EXPECT_TRUE(eyes.spots(state, mine, 3));
    EXPECT_FALSE(eyes.spots(state, theirs, 3));
}

TEST(Fog, EverythingSeesAnyPoint) {
    const Observers all = Observers::everything();
    EXPECT_TRUE(all.sees_all());
    // Reach is 0 here just as for a seat that sees nothing, so a caller that searches by reach has
    // to ask sees_all first.
    EXPECT_EQ(all.reach(), 0);
    EXPECT_TRUE(all.sees({-1e9f, 1e9f}));
}

TEST(Fog, SightListsSpottedUnitsAndKnownStructures) {
    State state = fresh_state(50);
    add_reveal(state, 2, {100, 100}, 50, 60);
    const UnitId far = add_unit(state, Owner::of_seat(0), {900, 900}).id;
    const UnitId near = add_unit(state, Owner::of_seat(0), {110, 100}).id;
    const UnitId own = add_unit(state, Owner::of_seat(2), {900, 100}).id;
    // Places a fogged tower, which a seat knows only if it owns it, sees it or remembers it. The
    // cases below take one of each and one that meets none of these.
    auto fogged = [&](std::uint8_t seat, Vec2 at) -> Structure& {
        Structure& s = add_structure(state, seat, StructureKind::Tower, at);
        s.fogged = true;
        return s;
    };
    const StructureId own_fogged = fogged(2, {900, 100}).id;
    // Not fogged, so it is known without sight, even as a ruin far outside the reveal.
    Structure& open_ruin = add_structure(state, 0, StructureKind::Tower, {900, 900});
    open_ruin.standing = false;
    const StructureId in_sight = fogged(0, {120, 100}).id;
    const StructureId remembered = fogged(0, {700, 700}).id;
    const StructureId unknown = fogged(1, {800, 800}).id;
    // StructureId 999 is not in the state: it stays in the remembered list that sight returns, but
    // must not turn up among the known structures.
    state.remembered[2] = {{remembered, Vec2{700, 700}}, {StructureId{999}, Vec2{1, 2}}};

    const auto seen = sim::fog::sight(sight_world(), state, 2);
    EXPECT_EQ(seen.units, (std::set<UnitId>{near, own}));
    EXPECT_FALSE(seen.units.contains(far));
    EXPECT_EQ(seen.structures, (std::set<StructureId>{own_fogged, open_ruin.id, in_sight, remembered}));
    EXPECT_FALSE(seen.structures.contains(unknown));
    EXPECT_EQ(seen.remembered, state.remembered[2]);

    // A seat the memory list has no entry for remembers nothing.
    state.remembered.resize(2);
    const auto forgetful = sim::fog::sight(sight_world(), state, 2);
    EXPECT_TRUE(forgetful.remembered.empty());
    EXPECT_FALSE(forgetful.structures.contains(remembered));
}

}  // namespace
