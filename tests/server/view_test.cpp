// One seat's frame on small hand-made scenes: units placed on the default
// map with the match's own edits (so that every seat's sight is the real
// one), then a copy of the state given the flags a case needs.
#include "server/view.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scene.h"
#include "sim/fog.h"
#include "sim/rules/structures.h"

namespace {

using protocol::frame::Frame;
using protocol::frame::OrderView;
using server::view::frame;
using server::view::frame_recalled;
using sim::Vec2;
using sim::fog::Observers;
using sim::ids::UnitId;
using sim::state::State;
using sim::state::StructureKind;
using sim::state::Target;
using server_test::default_kinds;

// Two armies' scouts at the centre of the map, far from every base: seat 0's
// unit at the centre, seat 1's three metres east of it and another 80 m
// north, out of everyone's sight.
struct Centre {
    // Members are initialised in the order they are declared, so the match must come first: the
    // centre is read from its map, and the three units are then placed into it. Moving this line
    // down would use the match before it exists.
    sim::game_match::Match match = server_test::fresh_match();
    Vec2 c = match.world().map().centre;
    UnitId mine = server_test::place(match, 0, "wk_militia", c);
    UnitId near = server_test::place(match, 1, "dw_axeman", c + Vec2{3, 0});
    UnitId far = server_test::place(match, 1, "dw_axeman", c + Vec2{0, 80});

    const sim::world::World& world() const { return match.world(); }
    // The observers are worked out from the state passed in, not from the match's own state, so a
    // case that moves or erases a unit in its copy changes what the seat sees. A null recalled
    // frame stands for a seat's first frame, with nothing to fall back on.
    Frame of(const State& s, std::uint8_t seat, const Frame* recalled = nullptr) const {
        return frame_recalled(world(), s, default_kinds(), seat, Observers::of(world(), s, seat), recalled);
    }
};

// Both scouts stand 3 m apart, so distance never hides the enemy here and the flags alone decide.
TEST(View, WoodsHideAnEnemyFromOthersAndMarkItForItsOwner) {
    Centre scene;
    struct Case {
        const char* name;
        // A tick, compared with the state's own: 0 has already passed, while 1000 is still ahead
        // of the fresh match.
        std::uint64_t revealed_until;
        // A bit mask with bit n for seat n, so 1 means seat 0. The value 0x80 sets bit 7, which
        // belongs to none of the seats 0 to 3.
        std::uint8_t detected_by;
        bool seat0_sees;    // is the unit in seat 0's frame
        // The last row sets the two expectations apart: detection by any side clears the owner's
        // hidden flag, yet seat 0 still needs its own bit before it sees the unit.
        bool owner_hidden;  // its own flag in seat 1's frame
    };
    const Case cases[] = {
        {"settled and undetected", 0, 0, false, true},
        {"still revealed", 1000, 0, true, false},
        {"detected by seat 0", 0, 1, true, false},
        {"detected by the neutral side only", 0, 0x80, false, false},
    };
    for (const Case& c : cases) {
        State s = scene.match.state();
        auto& u = s.units.at(scene.near);
        u.in_woods = true;
        u.revealed_until = c.revealed_until;
        u.detected_by = c.detected_by;
        const Frame f0 = scene.of(s, 0);
        // This has to be an ASSERT, because the lines below dereference what find returns, and
        // that needs the unit to be in the frame.
        ASSERT_EQ(f0.units.contains(scene.near), c.seat0_sees) << c.name;
        if (c.seat0_sees) {
            EXPECT_FALSE(f0.units.find(scene.near)->hidden) << c.name;
        }
        const Frame f1 = scene.of(s, 1);
        ASSERT_TRUE(f1.units.contains(scene.near)) << c.name;
        EXPECT_EQ(f1.units.find(scene.near)->hidden, c.owner_hidden) << c.name;
    }
    // Out of the woods, the unit near is seen; the far one never.
    const Frame plain = scene.of(scene.match.state(), 0);
    EXPECT_TRUE(plain.units.contains(scene.near));
    EXPECT_FALSE(plain.units.contains(scene.far));
    EXPECT_TRUE(plain.units.contains(scene.mine));
}

TEST(View, TargetsTheSeatCannotSeeAreBlankedButOwnOrdersStillNameThem) {
    Centre scene;
    const auto& tower = server_test::structure_of(scene.match.state(), StructureKind::Tower, 2);
    struct Case {
        const char* name;
        Target target;
        bool shown;
    };
    const Case cases[] = {
        {"a unit in sight", Target::unit(scene.near), true},
        {"a unit out of sight", Target::unit(scene.far), false},
        {"a fogged tower never seen", Target::structure(tower.id), false},
    };
    for (const Case& c : cases) {
        State s = scene.match.state();
        // The fog is set while seat 0 has no remembered entry for this tower, which is what makes
        // it never seen.
        s.structures.at(tower.id).fogged = true;
        // Both units get the same order and target, so one frame shows how the owner's unit and a
        // foreign one differ. In the first row the enemy unit targets itself, which does no harm:
        // what counts is whether seat 0 can see the target.
        for (auto* u : {&s.units.at(scene.mine), &s.units.at(scene.near)}) {
            u->order.value = sim::state::Order::Attack{c.target};
            u->target = c.target;
            // Without this flag the target would stay blank in all three rows, as the check at the
            // end of the test shows.
            u->engaged = true;
        }
        const Frame f = scene.of(s, 0);
        const auto& mine = *f.units.find(scene.mine);
        EXPECT_EQ(mine.target.has_value(), c.shown) << c.name;
        if (c.shown) {
            EXPECT_EQ(*mine.target, c.target) << c.name;
        }
        ASSERT_TRUE(mine.order) << c.name;
        // The order still names the target when the target field is blank, as for the far unit and
        // the fogged tower. The expected value is wrapped in an OrderView so that both sides have
        // the same variant type.
        EXPECT_EQ(mine.order->value, (OrderView{OrderView::Attack{c.target}}).value) << c.name;
        // Another seat's unit shows its target (when seen) but never its order.
        const auto& theirs = *f.units.find(scene.near);
        EXPECT_FALSE(theirs.order) << c.name;
        EXPECT_FALSE(theirs.posture) << c.name;
        // The enemy's target is filtered by what seat 0 sees, not by what the unit's owner knows.
        EXPECT_EQ(theirs.target.has_value(), c.shown) << c.name;
    }
    // A unit not engaged with its target shows none even to its owner.
    State s = scene.match.state();
    // The engaged flag is left as placed, so a target alone must not reach the frame.
    s.units.at(scene.mine).target = Target::unit(scene.near);
    EXPECT_FALSE(scene.of(s, 0).units.find(scene.mine)->target);
}

// Seat 0's unit walks up to one of seat 1's towers and away again.
TEST(View, AStructureSeenAndLeftKeepsWhatWasLastSeen) {
    Centre scene;
    // Taken by value, since the next line edits the match the tower was read from.
    const auto tower = server_test::structure_of(scene.match.state(), StructureKind::Tower, 1);
    const UnitId scout = server_test::place(scene.match, 0, "wk_militia", tower.position + Vec2{4, 0});
    // Passed through the same conversion the frame uses, so that the full-health checks compare
    // like with like.
    const auto full = protocol::frame::health(
        sim::rules::structure_def(scene.world().data(), StructureKind::Tower).stats.hp);

    State seen = scene.match.state();
    // A fraction that tells rounding up from rounding to nearest: 123.4 must appear as 124, not
    // 123.
    seen.structures.at(tower.id).hp = 123.4f;
    // The grade is read from the owner's upgrades and capped at 255, so 300 shows as 255.
    seen.players[1].upgrades["workshop.tower_works"] = 300;
    // Memory is kept per seat, then per structure id. This entry is what later lets seat 0 keep
    // showing the tower under fog.
    seen.remembered[0][tower.id] = tower.position;
    const Frame first = scene.of(seen, 0);
    const auto* v = first.structures.find(tower.id);
    ASSERT_TRUE(v);
    EXPECT_EQ(v->hp, 124);
    EXPECT_EQ(v->grade, 255);
    EXPECT_TRUE(v->visible);
    EXPECT_TRUE(v->standing);

    // With the scout gone the tower is out of sight in both passes. The fogged flag then decides
    // the visible field, while health, standing and grade must come from the recalled frame either
    // way.
    for (bool fogged : {true, false}) {
        State left = seen;
        // If the scout stayed, the tower would still be in sight and the frame would show its new
        // values instead of the remembered ones.
        left.units.erase(scout);
        auto& t = left.structures.at(tower.id);
        // Health, standing and the upgrade all change after the last sighting, so a live value
        // that leaked into the later frame would fail a check below.
        t.hp = 5;
        t.standing = false;
        t.fogged = fogged;
        left.players[1].upgrades["workshop.tower_works"] = 1;
        left.tick += 10;
        const Frame later = scene.of(left, 0, &first);
        const auto* r = later.structures.find(tower.id);
        ASSERT_TRUE(r) << fogged;
        EXPECT_EQ(r->hp, 124) << fogged;
        EXPECT_EQ(r->max_hp, v->max_hp) << fogged;
        EXPECT_TRUE(r->standing) << fogged;
        EXPECT_EQ(r->grade, 255) << fogged;
        EXPECT_EQ(r->visible, !fogged) << fogged;
        // Forgotten and fogged, the tower is not shown at all.
        left.remembered[0].erase(tower.id);
        // The recalled frame is still passed in and still holds the tower, but it is not enough:
        // under fog the entry in remembered decides whether the tower appears. Unfogged, it
        // appears without one.
        EXPECT_EQ(scene.of(left, 0, &first).structures.contains(tower.id), !fogged) << fogged;
    }

    // On a first frame a never-seen, unfogged tower shows what the data says.
    State unseen = seen;
    unseen.units.erase(scout);
    unseen.remembered[0].clear();
    unseen.structures.at(tower.id).fogged = false;
    // No recalled frame is given. The state still holds 123.4 health and the upgrade at 300, so
    // full health and grade 0 prove that the live values are not used for a tower out of sight.
    const Frame first_frame = scene.of(unseen, 0);
    const auto* fresh = first_frame.structures.find(tower.id);
    ASSERT_TRUE(fresh);
    EXPECT_EQ(fresh->hp, full);
    EXPECT_EQ(fresh->max_hp, full);
    EXPECT_TRUE(fresh->standing);
    EXPECT_EQ(fresh->grade, 0);
    EXPECT_TRUE(fresh->visible);
    EXPECT_EQ(fresh->pos, protocol::frame::Pos::from_vec2(tower.position));
}

TEST(View, ACrownShowsOnceScoutedAndStaysInMemory) {
    Centre scene;
    const auto tower = server_test::structure_of(scene.match.state(), StructureKind::Tower, 1);
    State s = scene.match.state();
    // Clearing the fog puts the tower in seat 0's frame without a unit near it, so the crown can
    // be tested apart from sight.
    s.structures.at(tower.id).fogged = false;
    s.structures.at(tower.id).crown =
        sim::state::CrownState{"frost", /*ready_at*/ 500, false, /*started*/ 100, /*volley_at*/ 900, 0};
    const Frame unscouted = scene.of(s, 0);
    ASSERT_TRUE(unscouted.structures.contains(tower.id));
    EXPECT_FALSE(unscouted.structures.find(tower.id)->crown);
    // The owner always sees it; the ready tick is the end of the build.
    const Frame owners = scene.of(s, 1);
    const auto* own = owners.structures.find(tower.id);
    // The pointer is tested before the crown is read through it, and a failure stops the test
    // before the dereference below.
    ASSERT_TRUE(own && own->crown);
    EXPECT_EQ(*own->crown, (protocol::frame::CrownView{"frost", 100, 500}));

    // One bit per seat, as with detection: bit 0 lets seat 0 see the crown.
    s.structures.at(tower.id).crown->scouted = 0b0001;
    // The recalled frame has no crown, so this one can come from the scouting bit alone.
    const Frame scouted = scene.of(s, 0, &unscouted);
    ASSERT_TRUE(scouted.structures.find(tower.id)->crown);
    EXPECT_EQ(*scouted.structures.find(tower.id)->crown, (protocol::frame::CrownView{"frost", 100, 500}));

    // Remembered: the crown once shown stays, even with the scouting bit gone.
    s.structures.at(tower.id).crown->scouted = 0;
    s.remembered[0][tower.id] = tower.position;
    // Now the bit is clear and the crown can come just from the recalled frame, with the
    // remembered entry in place.
    const Frame kept = scene.of(s, 0, &scouted);
    ASSERT_TRUE(kept.structures.find(tower.id)->crown);
    EXPECT_EQ(kept.structures.find(tower.id)->crown->crown, "frost");
}

TEST(View, UnitFieldsFollowTheUnitsTimersAndOwner) {
    Centre scene;
    // The throw is timed from the match's current tick, so the cases do not depend on where a
    // fresh match starts.
    const std::uint64_t t0 = scene.match.state().tick;
    struct Case {
        const char* name;
        std::uint64_t at;  // ticks after t0
        // In tenths of a metre: the 2 m peak, reached halfway at tick 110, gives 20.
        std::uint8_t lift;
        bool pinned;
    };
    // A 2 m throw from t0 + 100 to t0 + 120, standing again at t0 + 140.
    const Case cases[] = {
        {"before the throw", 99, 0, false}, {"at the start", 100, 0, false}, {"at the midpoint", 110, 20, false},
        {"on landing", 120, 0, true},       {"pinned", 139, 0, true},        {"standing again", 140, 0, false},
    };
    for (const Case& c : cases) {
        State s = scene.match.state();
        s.tick = t0 + c.at;
        auto& u = s.units.at(scene.mine);
        // The throw starts and ends at the same spot, so height is all that changes. The pinned
        // span includes the landing tick and excludes the tick of standing up: 120 and 139 are
        // pinned, 140 is not.
        u.toss = sim::state::Toss{u.position, u.position, t0 + 100, t0 + 120, t0 + 140, 2.0f, {}};
        const auto v = server::view::unit_view(scene.world(), s, default_kinds(), 0, u);
        EXPECT_EQ(v.lift, c.lift) << c.name;
        EXPECT_EQ(v.pinned, c.pinned) << c.name;
    }

    State s = scene.match.state();
    auto& u = s.units.at(scene.mine);
    u.rage = 300;
    // The end tick is exclusive: one tick ahead still counts and shows 300 capped to 255, while an
    // end equal to the current tick shows 0.
    u.rage_until = s.tick + 1;
    EXPECT_EQ(server::view::unit_view(scene.world(), s, default_kinds(), 0, u).rage, 255);
    u.rage_until = s.tick;
    EXPECT_EQ(server::view::unit_view(scene.world(), s, default_kinds(), 0, u).rage, 0);

    // A kind missing from the table must give the no_kind marker instead of failing.
    u.kind = "no_such_kind";
    EXPECT_EQ(server::view::unit_view(scene.world(), s, default_kinds(), 0, u).kind, protocol::frame::no_kind);
    // Read from the match's untouched state, because the copy's unit has just lost its real kind.
    const auto militia = server::view::unit_view(scene.world(), scene.match.state(), default_kinds(), 0,
                                                 scene.match.state().units.at(scene.mine));
    EXPECT_EQ(militia.kind, *default_kinds().index("wk_militia"));
    EXPECT_TRUE(militia.posture);
    EXPECT_FALSE(militia.order);  // idle

    // Another seat's unit in the woods, detected by the viewer: seen, and
    // neither its order, its posture nor a hidden flag is shown.
    auto& theirs = s.units.at(scene.near);
    theirs.in_woods = true;
    theirs.detected_by = 0b0001;
    // A real order is set so that the empty order below shows withholding and not an idle unit.
    theirs.order.value = sim::state::Order::Move{{1, 2}};
    const auto other = server::view::unit_view(scene.world(), s, default_kinds(), 0, theirs);
    EXPECT_FALSE(other.order);
    EXPECT_FALSE(other.posture);
    EXPECT_FALSE(other.hidden);
}

TEST(View, StatusBitsComeFromTheBuffsStillActive) {
    Centre scene;
    using sim::state::BuffEffect;
    struct Case {
        BuffEffect effect;
        std::uint16_t bit;
    };
    // A factor's side of 1 picks the bit: attack at 0.5 gives 512 and at 1.5 gives 1. Armour goes
    // by sign in the same way. Lifetime has no bit, so its status is 0.
    const Case cases[] = {
        {{BuffEffect::AttackFactor{0.5f}}, 512}, {{BuffEffect::AttackFactor{1.5f}}, 1},
        {{BuffEffect::ArmorPoints{-1}}, 1024},   {{BuffEffect::ArmorPoints{2}}, 2},
        {{BuffEffect::SpeedFactor{0.5f}}, 8},    {{BuffEffect::SpeedFactor{1.2f}}, 4},
        {{BuffEffect::Burn{{}, 3}}, 16},         {{BuffEffect::Stun{}}, 32},
        {{BuffEffect::Undying{}}, 64},           {{BuffEffect::Lifesteal{0.2f}}, 128},
        {{BuffEffect::Heal{0.1f}}, 256},         {{BuffEffect::Lifetime{}}, 0},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        State s = scene.match.state();
        auto& u = s.units.at(scene.mine);
        // A buff whose end equals the current tick no longer counts, so the stun bit, 32, must
        // stay out of the other rows. The whole status is compared, so a stray bit fails the case.
        u.buffs = {{cases[i].effect, s.tick + 5}, {{BuffEffect::Stun{}}, s.tick}};  // the second has ended
        EXPECT_EQ(server::view::unit_view(scene.world(), s, default_kinds(), 0, u).status, cases[i].bit) << i;
    }
}

TEST(View, PlayersAreTheSameForEverySeatAndOwnIsTheSeatsWholeState) {
    Centre scene;
    State s = scene.match.state();
    s.players[2].stroll_point = Vec2{1.5f, -2};
    // One tick ahead is enough for the player to count as blessed.
    s.players[2].blessings.fire = s.tick + 1;
    s.players[3].in_match = false;
    const std::vector<std::string> names = {"Ann", "Bob", "Cy", "Di"};
    const auto eyes = Observers::of(scene.world(), s, 1);
    // The null recalled frame is written out to reach the names argument after it.
    const Frame f1 = frame_recalled(scene.world(), s, default_kinds(), 1, eyes, nullptr, names);
    const Frame f0 = frame(scene.world(), s, default_kinds(), 0, names);
    EXPECT_EQ(f0.players, f1.players);
    ASSERT_EQ(f1.players.size(), 4u);
    EXPECT_EQ(f1.players[2].name, "Cy");
    EXPECT_EQ(f1.players[2].stroll_point, (Vec2{1.5f, -2}));
    EXPECT_TRUE(f1.players[2].blessed);
    EXPECT_FALSE(f1.players[1].blessed);
    EXPECT_FALSE(f1.players[3].alive);
    // The seat's own entry is compared with the full player state, unlike the shared list, which
    // is the same for both seats.
    EXPECT_EQ(f1.own, s.players[1]);
    EXPECT_EQ(f0.own, s.players[0]);
    EXPECT_EQ(f1.tick, s.tick);
    EXPECT_EQ(f1.disaster_at, s.disaster.next_at);
    EXPECT_EQ(f1.boss_due, s.boss.next_at);
    // Without a line-up the names are empty.
    EXPECT_EQ(frame(scene.world(), s, default_kinds(), 0).players[2].name, "");
    // All-seeing observers show every unit.
    const Frame all = server::view::frame_seen(scene.world(), s, default_kinds(), 0, Observers::everything());
    EXPECT_TRUE(all.units.contains(scene.far));
}

TEST(View, ProjectilesShowWhenOwnOrInSight) {
    Centre scene;
    State s = scene.match.state();
    const Vec2 c = scene.c;
    auto shot = [](std::uint32_t id, std::uint8_t owner, Vec2 at) {
        sim::state::Projectile p;
        p.id = id;
        p.owner = sim::ids::Owner::of_seat(owner);
        p.at = at;
        p.fired_at = 3;
        p.arrives = 9;
        return p;
    };
    // The first shot is seat 0's own, 300 m out, and shows by ownership. The other two are seat
    // 1's and go by position: 1 m from the centre is in sight, 80 m north is not.
    s.projectiles = {shot(1, 0, c + Vec2{0, 300}), shot(2, 1, c + Vec2{1, 0}), shot(3, 1, c + Vec2{0, 80})};
    const Frame f = scene.of(s, 0);
    EXPECT_TRUE(f.projectiles.contains(1));
    EXPECT_TRUE(f.projectiles.contains(2));
    EXPECT_FALSE(f.projectiles.contains(3));
    // The frame carries the ticks of firing and arrival unchanged, 3 and 9.
    EXPECT_EQ(f.projectiles.find(2)->fired, 3u);
    EXPECT_EQ(f.projectiles.find(2)->lands, 9u);
}

}  // namespace
