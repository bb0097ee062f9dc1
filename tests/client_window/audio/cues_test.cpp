// The cue tables on synthetic scene frames of the default game.
#include <gtest/gtest.h>

#include <functional>

#include "client/audio/cues/cues.h"
#include "client/audio/kinds/kinds.h"
#include "sound_helpers.h"

namespace {

namespace cues = client::audio::cues;
using client::audio::Cue;
using client::battle::scene::Scene;
using client::battle::scene::SceneUnit;
using data::model::unit::UnitDef;
using sim::state::StructureKind;
using sim::state::Target;

// Returns the index of the first unit name whose definition exists and satisfies the predicate;
// that index is the kind number the scene units carry. Throwing when nothing fits fails the test
// with a clear message instead of letting it run on a meaningless kind.
std::uint16_t kind_where(const std::function<bool(const UnitDef&)>& pred) {
    const auto& g = sound_test::game();
    for (std::size_t i = 0; i < g.kinds.names().size(); ++i)
        if (const auto* d = g.world->unit_def(g.kinds.names()[i]); d && pred(*d)) return static_cast<std::uint16_t>(i);
    throw std::runtime_error("no unit kind fits the test");
}
// The lookup is dereferenced unchecked, so the kind has to be one that has a definition, as the
// result of kind_where does.
const UnitDef& def_of(std::uint16_t kind) {
    return *sound_test::game().world->unit_def(sound_test::game().kinds.names()[kind]);
}
bool melee(const UnitDef& d) { return d.stats.attacks.contains(data::model::unit::AttackMode::Melee); }
// Keeps the units whose voice and surface follow from faction and model class alone. Own art, a
// siege model or a missing rider can decide first: an undead siege engine, for example, is wood
// and not bone.
bool plain(const UnitDef& d) { return !d.art && d.model != data::model::unit::ModelClass::Siege && !d.riderless; }

// Holds one frame's inputs plus the memory carried between frames. GoogleTest builds a new fixture
// for each test, but cases looped inside one test share it, so they empty heard and out themselves
// where a case must not see the one before.
struct Field : ::testing::Test {
    Scene scene;
    client::view::ViewRotation rotation;
    client::art::Art art;
    client::art::GltfStore gltfs;
    client::net::MatchInfo match;
    // What earlier calls have noticed: hit points, structures, weapon classes and rage among it.
    // Cues that depend on a change compare the scene with this, so passing the same object to two
    // calls is what makes them consecutive frames.
    cues::Heard heard;
    std::vector<Cue> out;

    // Built anew for each call, so edits a test makes to the scene, the match or the models
    // between two calls are picked up.
    client::audio::battle::Battlefield field() {
        return {scene, sound_test::game(), rotation, art, gltfs, match};
    }
    static SceneUnit unit(std::uint32_t id, std::uint16_t kind, sim::Vec2 at, std::uint16_t hp = 100,
                          std::optional<Target> target = std::nullopt) {
        SceneUnit u;
        u.id = sim::ids::UnitId{id};
        u.view.kind = kind;
        u.view.pos = protocol::frame::Pos::from_vec2(at);
        // Derived from the wire position and not from the argument, so both positions of the unit
        // agree even if the conversion to Pos rounds.
        u.pos = client::battle::scene::metres(u.view.pos);
        u.view.hp = hp;
        u.view.max_hp = 100;
        u.view.target = target;
        return u;
    }
    // Gives a kind's model a glTF whose nodes have these names.
    void model_nodes(std::uint16_t kind, std::vector<std::string> names) {
        const auto& d = def_of(kind);
        // A unit's own art names its model; otherwise faction and model class do. The second
        // lookup is dereferenced, so a kind without art must have a model name for its class.
        const std::string model = d.art ? *d.art : *client::art::model_name(d.faction, d.model);
        render::gltf::Gltf g;
        for (auto& n : names) g.nodes.push_back({n});
        // Calling this again for the same kind points the model at the newly added glTF, which is
        // how one test can try several sets of nodes in turn.
        art.models[model].gltf = gltfs.add(std::move(g));
    }
    std::vector<std::string_view> names() const {
        std::vector<std::string_view> v;
        for (const auto& c : out) v.push_back(c.name);
        return v;
    }
};

// A wound is a drop in hit points between two calls. The cue's name joins the weapon of a unit
// that targets the victim with the victim's surface, provided that unit has a melee attack and
// stands close: 1.5 m is near enough, 5 m is not.
TEST_F(Field, WoundsSoundTheStrikersWeaponOnTheWoundedsSurface) {
    const auto spear = kind_where([](const UnitDef& d) { return melee(d) && plain(d) && !client::audio::kinds::bare_handed(d); });
    const auto heavy = kind_where([](const UnitDef& d) {
        // Undead are left out because their surface is bone even in the heavy infantry class,
        // which would hide the armour sound.
        return plain(d) && d.model == data::model::unit::ModelClass::HeavyInfantry && d.faction != "undead";
    });
    const auto undead = kind_where([](const UnitDef& d) { return plain(d) && d.faction == "undead"; });
    const auto archer = kind_where([](const UnitDef& d) { return !melee(d) && plain(d); });
    // Without a model the weapon would count as a blade, and the first case could not expect a
    // spear.
    model_nodes(spear, {"Body", "Weapon_Spear_R"});

    struct Case {
        const char* what;
        std::uint16_t wounded;
        std::uint16_t striker;
        float gap_m;
        std::vector<std::string_view> want;
    };
    const std::vector<Case> cases{
        {"spear on heavy infantry", heavy, spear, 1.5f, {"melee_spear_armour"}},
        {"spear on undead", undead, spear, 1.5f, {"melee_bone"}},
        {"striker 5 m away", heavy, spear, 5.0f, {}},
        {"no melee attack", heavy, archer, 1.0f, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        heard = {};
        out.clear();
        // The striker stands gap_m along x from the victim and has it as target. Only the victim's
        // hit points change later, so the striker itself gives no cue.
        scene.units = {unit(1, c.wounded, {50, 60}), unit(2, c.striker, {50 + c.gap_m, 60}, 100, Target::unit(sim::ids::UnitId{1}))};
        cues::wounds(field(), heard, out);
        EXPECT_TRUE(out.empty());  // the first frame only records
        // A loss of 20 against the 100 that the first call recorded.
        scene.units[0].view.hp = 80;
        cues::wounds(field(), heard, out);
        EXPECT_EQ(names(), c.want);
        if (!out.empty()) {
            // World coordinates have their origin at map point (110, 110) and z runs against the
            // map's y, so the victim at (50, 60) sounds at (-60, 1, 50).
            EXPECT_EQ(out[0].position, (engine::Vec3{50 - 110, 1.0f, -(60 - 110.0f)}));
            EXPECT_FLOAT_EQ(out[0].volume, 0.36f);
            EXPECT_TRUE(out[0].combat);
        }
        // No further loss, no further cue.
        out.clear();
        cues::wounds(field(), heard, out);
        EXPECT_TRUE(out.empty());
    }
}

// Only nodes named as weapons count, in any letter case, and the words inside the name pick the
// class. An axe wins over a sword listed before it, and a pickaxe is an axe.
TEST_F(Field, WeaponClassComesFromTheWeaponNodesAndWaitsForTheModel) {
    const auto kind = kind_where([](const UnitDef& d) { return melee(d) && plain(d) && !client::audio::kinds::bare_handed(d); });
    // No model yet: a blade, not remembered.
    EXPECT_EQ(cues::weapon_of(field(), heard, kind), cues::Weapon::Blade);
    // Remembering the stopgap answer would keep the unit on blade sounds after its model has
    // arrived.
    EXPECT_FALSE(heard.weapons.contains(kind));
    struct Case {
        std::vector<std::string> nodes;
        cues::Weapon want;
    };
    const std::vector<Case> cases{
        {{"Weapon_Lance"}, cues::Weapon::Spear},
        {{"weapon_sword", "weapon_axe_l"}, cues::Weapon::Axe},
        {{"WEAPON_Pickaxe"}, cues::Weapon::Axe},
        {{"weapon_warhammer"}, cues::Weapon::Blunt},
        {{"weapon_dagger"}, cues::Weapon::Blade},
        {{"weapon_staff"}, cues::Weapon::Blunt},
        {{"Body", "spear_prop"}, cues::Weapon::Blunt},  // no weapon node
    };
    for (const Case& c : cases) {
        // Answers are remembered per kind, and every case uses the same kind, so an answer left
        // from the previous case could stand in for the new nodes.
        heard = {};
        model_nodes(kind, c.nodes);
        EXPECT_EQ(cues::weapon_of(field(), heard, kind), c.want) << c.nodes[0];
        EXPECT_EQ(heard.weapons.at(kind), c.want);
    }
    EXPECT_EQ(cues::weapon_of(field(), heard, 60000), cues::Weapon::Blade);
    // No model was given to the dragon, yet it gets claws and not the blade that other units fall
    // back to: its kind settles the weapon before any node is looked at.
    const auto dragon = kind_where([](const UnitDef& d) { return client::audio::kinds::is_dragon(d); });
    EXPECT_EQ(cues::weapon_of(field(), heard, dragon), cues::Weapon::Claw);
}

// With 100 hit points at most, the marks lie at about 66.7 and 33.3. Going from 70 to 60 passes
// the first and 40 to 20 the second; 60 to 50 passes neither. A fall from 90 to 20 passes both and
// still gives one cue, and a gain gives none.
TEST_F(Field, DebrisFallsAtTwoThirdsAndAtOneThird) {
    struct Case {
        StructureKind kind;
        std::uint16_t from, to;
        std::vector<std::string_view> want;
    };
    const std::vector<Case> cases{
        {StructureKind::Tower, 70, 60, {"struct_debris_stone"}},
        {StructureKind::Tower, 60, 50, {}},
        {StructureKind::Gate, 40, 20, {"struct_debris_wood"}},
        {StructureKind::GateTower, 90, 20, {"struct_debris_wood"}},
        {StructureKind::Tower, 50, 60, {}},
    };
    for (const Case& c : cases) {
        heard = {};
        out.clear();
        protocol::frame::StructureView s;
        s.kind = c.kind;
        s.pos = protocol::frame::Pos::from_vec2({80, 90});
        s.max_hp = 100;
        s.hp = c.from;
        scene.structures = {};
        scene.structures.push_back(sim::ids::StructureId{7}, s);
        // Records the starting hit points under id 7. The scene is then rebuilt with the same id,
        // because the second call can only compare a structure it recognises.
        cues::batterings(field(), heard, out);
        scene.structures = {};
        s.hp = c.to;
        scene.structures.push_back(sim::ids::StructureId{7}, s);
        cues::batterings(field(), heard, out);
        EXPECT_EQ(names(), c.want) << c.from << " -> " << c.to;
        if (!out.empty()) {
            // The structure at map point (80, 90) becomes (-30, 20) on the ground, with the sound
            // 3 m up.
            EXPECT_EQ(out[0].position, (engine::Vec3{-30, 3.0f, 20}));
            EXPECT_FALSE(out[0].combat);
        }
    }
}

// Adds a tower at (100, 100) and a gate at (130, 100). The tower matters for where a shot starts
// and the gate is what every shot is aimed at.
struct Flights : Field {
    void SetUp() override {
        auto structure = [](StructureKind k, sim::Vec2 at) {
            protocol::frame::StructureView s;
            s.kind = k;
            s.pos = protocol::frame::Pos::from_vec2(at);
            s.hp = s.max_hp = 500;
            return s;
        };
        scene.structures.push_back(sim::ids::StructureId{1}, structure(StructureKind::Tower, {100, 100}));
        scene.structures.push_back(sim::ids::StructureId{2}, structure(StructureKind::Gate, {130, 100}));
    }
    // Plays a shot's whole life in two calls: its appearance gives the launch cue, its
    // disappearance the impact. Clearing out only at the start leaves both, launch first.
    std::vector<std::string_view> fly(data::model::world::ShotKind kind, sim::Vec2 from) {
        out.clear();
        protocol::frame::ProjectileView p;
        p.kind = kind;
        p.pos = protocol::frame::Pos::from_vec2(from);
        p.target = Target::structure(sim::ids::StructureId{2});
        scene.projectiles = {{9, p}};
        cues::flights(field(), heard, out);
        scene.projectiles.clear();
        cues::flights(field(), heard, out);
        return names();
    }
};

// A bolt or orb that starts about 2.2 m from the tower's centre, as from (101, 102), takes the
// ballista or crystal sounds; from (110, 110), some 14 m off, it is an ordinary shot. Ballista,
// crystal and orb impacts keep their own sound on a gate, while bolts, arrows, stones and axes
// take the gate's wood.
TEST_F(Flights, CrownedShotsAndShotsAgainstAGate) {
    using data::model::world::ShotKind;
    struct Case {
        const char* what;
        ShotKind kind;
        sim::Vec2 from;
        std::vector<std::string_view> want;
    };
    const std::vector<Case> cases{
        {"crowned bolt on a gate", ShotKind::Bolt, {101, 102}, {"launch_ballista", "impact_ballista"}},
        {"crowned orb", ShotKind::Orb, {102, 101}, {"launch_crystal", "impact_crystal"}},
        {"bolt from afar", ShotKind::Bolt, {110, 110}, {"launch_bolt", "struct_wood_pierce"}},
        {"arrow on a gate", ShotKind::Arrow, {110, 110}, {"launch_arrow", "struct_wood_pierce"}},
        {"orb on a gate", ShotKind::Orb, {110, 110}, {"launch_orb", "impact_orb"}},
        {"stone on a gate", ShotKind::Stone, {110, 110}, {"launch_stone", "struct_wood"}},
        {"axe on a gate", ShotKind::Axe, {110, 110}, {"launch_axe", "struct_wood_hack"}},
    };
    for (const Case& c : cases) {
        heard = {};
        EXPECT_EQ(fly(c.kind, c.from), c.want) << c.what;
        ASSERT_EQ(out.size(), 2u);
        // The shot was last seen near the tower, so this position, map point (130, 100), can only
        // come from its target.
        EXPECT_EQ(out[1].position, (engine::Vec3{20, 0.5f, 10}));  // on the gate
        EXPECT_TRUE(out[0].combat && out[1].combat);
    }
    // A tower that has fallen crowns nothing.
    heard = {};
    // Copies the structures out before the list is emptied, since find returns a pointer into it.
    auto tower = *scene.structures.find(sim::ids::StructureId{1});
    // The hit points stay at 500, so it is this flag alone that takes the crown's sounds away.
    tower.standing = false;
    auto gate = *scene.structures.find(sim::ids::StructureId{2});
    scene.structures = {};
    scene.structures.push_back(sim::ids::StructureId{1}, tower);
    scene.structures.push_back(sim::ids::StructureId{2}, gate);
    EXPECT_EQ(fly(ShotKind::Bolt, {101, 102}), (std::vector<std::string_view>{"launch_bolt", "struct_wood_pierce"}));
}

// Each due frame gives one roar although two dragons are present; they differ in that unit 4 has a
// target and unit 6 has none.
TEST_F(Field, DragonsRoarFromTheirFirstFrameAndEveryTwelveSeconds) {
    const auto dragon = kind_where([](const UnitDef& d) { return client::audio::kinds::is_dragon(d); });
    scene.units = {unit(4, dragon, {30, 30}, 100, Target::unit(sim::ids::UnitId{5})), unit(6, dragon, {40, 40})};
    // Pairs of time and expected roars. Exactly 12 s after the first roar is already enough, 11.9
    // s is not. The gap is counted from the last roar, so 13 s is silent, and the long wait until
    // 30 s yields one roar, not a backlog.
    std::vector<std::pair<float, std::size_t>> frames{{0.0f, 1}, {5.0f, 0}, {11.9f, 0}, {12.0f, 1}, {13.0f, 0}, {30.0f, 1}};
    for (auto [now, roars] : frames) {
        out.clear();
        cues::roars(field(), heard, now, out);
        EXPECT_EQ(out.size(), roars) << now;
        for (const auto& c : out) {
            EXPECT_EQ(c.name, "dragon_roar");
            EXPECT_FLOAT_EQ(c.volume, 0.7f);
            EXPECT_FLOAT_EQ(c.position.y, 2.0f);
        }
    }
}

// The human carries the same stacks as the orc throughout, so the single cue per frame also shows
// that its faction has no rage to sound.
TEST_F(Field, RageSoundsWhenAUnitReachesItsFactionsMostStacks) {
    const auto orc = kind_where([](const UnitDef& d) { return plain(d) && d.faction == "orcs"; });
    const auto human = kind_where([](const UnitDef& d) { return plain(d) && d.faction != "orcs"; });
    scene.units = {unit(1, orc, {10, 10}), unit(2, human, {12, 12})};
    // Time, stacks and expected cues. Rising from 4 to 5 sounds, and staying at 5 does not. The
    // climb back to 5 at 4 s is silent, only 3 s after the last cue; the one at 9 s sounds, 8 s
    // after it, and 6 stacks count as well as 5.
    std::vector<std::tuple<float, std::uint8_t, std::size_t>> frames{
        {0.0f, 4, 0}, {1.0f, 5, 1}, {2.0f, 5, 0}, {3.0f, 2, 0}, {4.0f, 5, 0}, {8.0f, 2, 0}, {9.0f, 6, 1}};
    for (auto [now, stacks, cues_n] : frames) {
        out.clear();
        scene.units[0].view.rage = stacks;
        scene.units[1].view.rage = stacks;
        cues::fury(field(), heard, now, out);
        EXPECT_EQ(out.size(), cues_n) << now;
        if (!out.empty()) { EXPECT_EQ(out[0].name, "rage"); }
    }
    scene.units.pop_back();
    cues::fury(field(), heard, 10.0f, out);
    // Entries of units that have left the scene are dropped, so the memory does not grow over a
    // match.
    EXPECT_EQ(heard.rage.size(), 1u);
}

TEST_F(Field, MatchEventsWhereTheyHappened) {
    using sim::event::Event;
    const auto elf = kind_where([](const UnitDef& d) { return plain(d) && d.faction == "elves"; });
    scene.units = {unit(3, elf, {60, 70})};
    // Set by hand as if earlier frames had seen both. Structure 8 is not in the scene at all, so
    // its collapse has to take its place from here.
    heard.hit_points[sim::ids::UnitId{3}] = 50;
    heard.structures[sim::ids::StructureId{8}] = {{100, 120}, 10};
    match.seat = 0;
    // Clears out but keeps heard, so what one event leaves behind reaches the next; the order of
    // the checks below matters.
    auto one = [&](const Event& e, float now = 10.0f) {
        out.clear();
        cues::happenings(field(), e, heard, now, out);
        return names();
    };
    EXPECT_EQ(one(Event::UnitDied{sim::ids::UnitId{3}, {}, {}, 0}), (std::vector<std::string_view>{"death_elf"}));
    EXPECT_FALSE(heard.hit_points.contains(sim::ids::UnitId{3}));
    EXPECT_EQ(one(Event::StructureDestroyed{sim::ids::StructureId{8}, StructureKind::Gate, 0, {}}),
              (std::vector<std::string_view>{"collapse_wood"}));
    EXPECT_EQ(out[0].position, (engine::Vec3{-10, 2.0f, -10}));
    // Neither the scene nor the memory knows structure 9, so there is no place to put a sound and
    // none is made.
    EXPECT_TRUE(one(Event::StructureDestroyed{sim::ids::StructureId{9}, StructureKind::Gate, 0, {}}).empty());
    EXPECT_TRUE(one(Event::PowerCast{0, "nope", {1, 1}, {}}).empty());  // the local seat's own: played elsewhere
    EXPECT_EQ(one(Event::PowerCast{1, "nope", {1, 1}, {}}), (std::vector<std::string_view>{"power"}));
    EXPECT_EQ(one(Event::DisasterStruck{"quake", 1}), (std::vector<std::string_view>{"quake_rumble"}));
    // The slamming unit is not in the scene, so the place comes from the event: map point (110,
    // 110) is the world's origin.
    EXPECT_EQ(one(Event::Slam{{}, sim::ids::UnitId{99}, {110, 110}}),
              (std::vector<std::string_view>{"impact_stone", "struct_debris_stone"}));
    EXPECT_FLOAT_EQ(out[0].volume, 0.6f);
    EXPECT_EQ(out[0].position, (engine::Vec3{0, 0, 0}));
    // A second spawn half a second later is silent. The last one comes 10 s on, so the wait cannot
    // be what silences it; it differs in carrying 1 where the local seat is 0.
    const auto portals = one(Event::UnitSpawned{sim::ids::UnitId{20}, 0, "x"}, 10.0f);
    EXPECT_FALSE(portals.empty());
    EXPECT_TRUE(one(Event::UnitSpawned{sim::ids::UnitId{21}, 0, "x"}, 10.5f).empty());
    EXPECT_TRUE(one(Event::UnitSpawned{sim::ids::UnitId{22}, 1, "x"}, 20.0f).empty());
}

// Marks are told apart by their time: last holds the newest one already sounded. Two marks between
// calls give one cue, for the newer, and the repeated call adds nothing because out is not cleared
// in between.
TEST_F(Field, OrderMarksAndRepairTaps) {
    client::battle::orders::Markers markers;
    std::optional<float> last;
    cues::orders(markers, last, out);
    EXPECT_TRUE(out.empty());
    using client::battle::orders::MarkKind;
    markers.mark({1, 0, 2}, 3.0f, MarkKind::Move);
    markers.mark({4, 0, 5}, 4.0f, MarkKind::Attack);
    cues::orders(markers, last, out);
    cues::orders(markers, last, out);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0], (Cue{"order_attack", {4, 0, 5}, 0.7f, false}));
    EXPECT_EQ(last, 4.0f);
    markers.mark({0, 0, 0}, 5.0f, MarkKind::Rally);
    cues::orders(markers, last, out);
    EXPECT_EQ(out.back().name, "order_move");

    out.clear();
    // Distances from the listener are 29, about 32 and 10. The middle strike is dropped because
    // height counts: along the ground alone it would be 25 away and heard.
    const std::vector<engine::Vec3> strikes{{0, 0, 29}, {0, 20, 25}, {10, 0, 0}};
    cues::taps(strikes, {0, 0, 0}, out);
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0], (Cue{"repair_tap", {0, 0, 29}, 0.45f, false}));
    EXPECT_EQ(out[1].position, (engine::Vec3{10, 0, 0}));
}

// A power is named after its first effect, as the buff followed by a heal shows, unless it names a
// built-in sound itself. No effects or an unknown key give the plain power sound.
TEST(CastName, EveryRow) {
    using namespace data::model::progression;
    data::model::GameData data;
    auto power = [&](const std::string& key, std::vector<Effect> effects, std::optional<std::string> sound = {}) {
        Power p;
        p.effects = std::move(effects);
        p.sound = std::move(sound);
        data.powers[key] = std::move(p);
    };
    // The largest of the four damage values picks the sound. In pierce the second and fourth tie
    // at 10 and the second wins; in smite the fourth stands alone.
    AreaDamage crush, pierce, smite;
    crush.damage = {10, 5, 10, 0};
    pierce.damage = {5, 10, 2, 10};
    smite.damage = {1, 1, 1, 5};
    // Both multipliers are 1.2, so whom the effect reaches is all that separates a buff from a
    // curse.
    AttackBuff buff, curse;
    buff.multiplier = 1.2f;
    curse.multiplier = 1.2f;
    curse.affects = Affects::Enemies;
    // The edge values fall on the friendly side: zero armour points is still a shield and a speed
    // of 1.0 still haste. Only values below them make a curse.
    ArmorBuff shield, weaken;
    shield.armor_points = 0;
    weaken.armor_points = -2;
    Speed haste, slow;
    haste.multiplier = 1.0f;
    slow.multiplier = 0.5f;
    struct Case {
        std::string key;
        std::vector<Effect> effects;
        std::optional<std::string> sound;
        std::string_view want;
    };
    const std::vector<Case> cases{
        {"crush", {crush}, {}, "cast_quake"},
        {"pierce", {pierce}, {}, "cast_volley"},
        {"smite", {smite}, {}, "cast_smite"},
        {"heal", {Heal{}}, {}, "cast_heal"},
        {"buff", {buff, Heal{}}, {}, "cast_buff"},
        {"curse", {curse}, {}, "cast_curse"},
        {"shield", {shield}, {}, "cast_shield"},
        {"weaken", {weaken}, {}, "cast_curse"},
        {"haste", {haste}, {}, "cast_haste"},
        {"slow", {slow}, {}, "cast_curse"},
        {"reveal", {Reveal{}}, {}, "cast_reveal"},
        {"burn", {Burn{}}, {}, "cast_fire"},
        {"stun", {Stun{}}, {}, "cast_shout"},
        {"summon", {Summon{}}, {}, "cast_summon"},
        {"raise", {RaiseDead{}}, {}, "cast_summon"},
        {"undying", {Undying{}}, {}, "cast_shield"},
        {"drain", {Drain{}}, {}, "cast_drain"},
        {"lifesteal", {Lifesteal{}}, {}, "cast_drain"},
        {"enrage", {Enrage{}}, {}, "cast_buff"},
        {"launch", {Launch{}}, {}, "cast_quake"},
        {"recall", {Recall{}}, {}, "cast_haste"},
        {"empty", {}, {}, "power"},
        {"named", {Heal{}}, "bird_call", "bird_call"},    // a built-in name, file or not
        {"unnamed", {Heal{}}, "my_own_sound", "cast_heal"},  // not one of the names
    };
    for (const Case& c : cases) power(c.key, c.effects, c.sound);
    for (const Case& c : cases) EXPECT_EQ(client::audio::cues::cast_name(data, c.key), c.want) << c.key;
    EXPECT_EQ(client::audio::cues::cast_name(data, "absent"), "power");

    using sim::event::Event;
    const Event cast = Event::PowerCast{2, "burn", {0, 0}, {}};
    // A name comes back only for a cast by the seat asked about; another seat or another sort of
    // event gives nothing.
    EXPECT_EQ(client::audio::cues::own_cast(cast, data, 2), std::optional<std::string_view>("cast_fire"));
    EXPECT_FALSE(client::audio::cues::own_cast(cast, data, 1));
    EXPECT_FALSE(client::audio::cues::own_cast(Event::Raised{}, data, 2));
}

// The rows fix which trait wins. Dragon and golem art beat model and faction, siege beats faction,
// and a riderless neutral is a beast unless it was summoned. Undead bone beats the armour of a
// heavy class. The art prefix is case-sensitive: Dragon_x is just an orc.
TEST(Kinds, ClassifiesByArtModelAndFaction) {
    using client::audio::kinds::Surface;
    using client::audio::kinds::VoiceKind;
    using data::model::unit::ModelClass;
    struct Case {
        std::optional<std::string> art;
        ModelClass model;
        std::string faction;
        bool riderless, neutral, summoned;
        VoiceKind voice;
        Surface surface;
        bool bare, dragon;
    };
    const std::vector<Case> cases{
        {"dragon_red", ModelClass::HeavyCavalry, "undead", false, false, false, VoiceKind::Dragon, Surface::Flesh, true, true},
        {"rock_golem_big", ModelClass::Siege, "elves", false, false, false, VoiceKind::Golem, Surface::Stone, true, false},
        {std::nullopt, ModelClass::Siege, "undead", false, false, false, VoiceKind::SiegeEngine, Surface::Wood, false, false},
        {std::nullopt, ModelClass::LightInfantry, "humans", true, true, false, VoiceKind::Beast, Surface::Flesh, true, false},
        {std::nullopt, ModelClass::LightInfantry, "humans", true, true, true, VoiceKind::Human, Surface::Flesh, false, false},
        {std::nullopt, ModelClass::HeavyInfantry, "undead", false, false, false, VoiceKind::Undead, Surface::Bone, false, false},
        {std::nullopt, ModelClass::HeavyCavalry, "dwarves", false, false, false, VoiceKind::Dwarf, Surface::Armour, false, false},
        {"Dragon_x", ModelClass::Archer, "orcs", false, false, false, VoiceKind::Orc, Surface::Flesh, false, false},
        {std::nullopt, ModelClass::Mage, "elves", false, false, false, VoiceKind::Elf, Surface::Flesh, false, false},
    };
    for (const Case& c : cases) {
        UnitDef d;
        d.art = c.art;
        d.model = c.model;
        d.faction = c.faction;
        d.riderless = c.riderless;
        d.neutral = c.neutral;
        d.summoned = c.summoned;
        const std::string what = c.art.value_or("-") + " " + c.faction;
        EXPECT_EQ(client::audio::kinds::voice_of(d), c.voice) << what;
        EXPECT_EQ(client::audio::kinds::surface_of(d), c.surface) << what;
        EXPECT_EQ(client::audio::kinds::bare_handed(d), c.bare) << what;
        EXPECT_EQ(client::audio::kinds::is_dragon(d), c.dragon) << what;
    }
}

}  // namespace
