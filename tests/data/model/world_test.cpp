/*
 * Checks reading and writing of the map, structure, crown, upgrade, matchmaking and bot records.
 * Complete JSON samples at the top of each section are read, written and compared as exact text,
 * then cut down or patched to provoke one error at a time. Reading is tested for shape and number
 * type only; values that make no sense in the game still read. Samples are nested in one another
 * and patched by text search, so changing one means updating the expected strings and replacements
 * that depend on it.
 */
#include "data/model/world.h"

#include <gtest/gtest.h>

#include <set>

#include "tree_helpers.h"

using namespace data::model;
using namespace data::model::world;
using testing_support::expect_error;
using testing_support::round;
using testing_support::tree;

namespace {

// Removes each top-level key of a complete record in turn: the keys in
// `defaulted` must still read, every other key must be reported missing.
template <class T>
void expect_required_except(const std::string& json, const std::set<std::string>& defaulted) {
    // The record must hold its optional keys too, because a key that is not in the text is never
    // removed and so never tested.
    const auto full = tree(json);
    // The untouched record has to read first; otherwise a later failure could not be put down to
    // the removed key. A failed ASSERT leaves only this helper, and the calling test goes on.
    ASSERT_TRUE(read<T>(full).has_value()) << json;
    for (const auto& [key, value] : full.as_table()) {
        // Erasing from a copy keeps the table being looped over intact and makes sure that just
        // one key is missing each time.
        auto without = full;
        without.as_table().erase(key);
        auto r = read<T>(without);
        if (defaulted.contains(key)) {
            // The streamed text is evaluated only when the check fails, so error() is not called
            // on a successful read.
            EXPECT_TRUE(r.has_value()) << "without " << key << ": " << r.error().message;
        } else {
            ASSERT_FALSE(r.has_value()) << "read without " << key;
            EXPECT_EQ(r.error().message, "missing field `" + key + "`");
            // A missing key is reported at the record that lacks it, here the root, not at a path
            // ending in the key.
            EXPECT_EQ(r.error().path_text(), ".");
        }
    }
}

const std::string circle_json = R"({"centre":[10,20],"radius_m":5})";

// Of these five keys only lobes may be left out. The same text is nested in layout_json, so it
// also shapes the expected output of the whole map.
const std::string den_json =
    R"({"path":[[1,2],[3,4]],"path_width_m":6,"clearing":{"centre":[5,5],"radius_m":8},)"
    R"("lobes":[{"centre":[6,6],"radius_m":2}],"barbarians":4})";

// Holds all 19 layout keys in declared order, including the optional shops and dens, as both the
// key removal and the array form tests need a complete layout. wall, gate and gate_bastion_half_m
// are pairs of fixed length, while courtyard and spawn_pads are open lists.
const std::string layout_json =
    R"({"courtyard":[[0,0],[40,0],[40,40]],"wall":[[0,40],[40,40]],"wall_thickness_m":2,"gate_bastion_m":3,)"
    R"("gate_bastion_half_m":[2,1.5],"gate":[20,40],"wonder":[20,10],"spawn_pads":[[10,30],[30,30]],)"
    R"("spawner_radius_m":1.5,"spawn_ring_m":3,"forecourt":{"centre":[20,55],"radius_m":12},)"
    R"("shops":[{"centre":[5,5],"radius_m":3}],"dens":[)" +
    den_json +
    R"(],"main_corridor":[[20,55],[100,100]],"side_corridor":[[40,20],[100,20]],)"
    R"("side_connector":[[100,20],[100,60]],"main_corridor_towers":[[50,70]],"side_corridor_towers":[[70,20]],)"
    R"("guard_ring_radius_m":7})";

// The pedestal count test replaces "pedestals_per_island":3 in this text by its exact spelling and
// length.
const std::string island_json =
    R"({"centre_radius_m":4,"island_distance_m":12,"island_radius_m":3,"pedestal_ring_m":1.5,)"
    R"("pedestals_per_island":3,"level_rise_m":40,"avatar_speed_mps":6,"teleport_s":1.5})";

const std::string targets_json = R"({"gate_to_centre":[20,30],"neighbour":[25,40],"opposite":[40,60]})";

// Nests the targets, layout and island samples, so one read of this text goes through those record
// types as well.
const std::string map_json =
    R"({"size_m":200,"main_corridor_width_m":14,"side_corridor_width_m":8,"middle_diameter_m":60,)"
    R"("centre_zone_radius_m":12,"gate_passage_m":4,"side_corridors_open":true,"travel_time_targets_s":)" +
    targets_json + R"(,"layout":)" + layout_json + R"(,"island":)" + island_json + "}";

// Reads a T from `json` after removing the given top-level keys, and gives
// its written form.
template <class T>
std::string round_without(const std::string& json, std::initializer_list<std::string> keys) {
    // Keys are erased from the parsed tree rather than from the text, so commas need no repair.
    auto t = tree(json);
    for (const auto& k : keys) t.as_table().erase(k);
    auto r = read<T>(t);
    EXPECT_TRUE(r.has_value()) << (r ? "" : r.error().message);
    // A failed read has already been recorded above; the empty string lets the caller go on, and
    // its own text search then fails as well.
    return r ? write(*r) : std::string();
}

}  // namespace

// Whole numbers come back with a decimal point in float fields, while the integer counts
// barbarians and pedestals_per_island stay as they were. The full comparison also fixes the order
// of keys at each level.
TEST(MapParams, ReadsAndWritesEveryFieldInTableOrder) {
    EXPECT_EQ(round<MapParams>(map_json),
              R"({"size_m":200.0,"main_corridor_width_m":14.0,"side_corridor_width_m":8.0,"middle_diameter_m":60.0,)"
              R"("centre_zone_radius_m":12.0,"gate_passage_m":4.0,"side_corridors_open":true,)"
              R"("travel_time_targets_s":{"gate_to_centre":[20.0,30.0],"neighbour":[25.0,40.0],"opposite":[40.0,60.0]},)"
              R"("layout":{"courtyard":[[0.0,0.0],[40.0,0.0],[40.0,40.0]],"wall":[[0.0,40.0],[40.0,40.0]],)"
              R"("wall_thickness_m":2.0,"gate_bastion_m":3.0,"gate_bastion_half_m":[2.0,1.5],"gate":[20.0,40.0],)"
              R"("wonder":[20.0,10.0],"spawn_pads":[[10.0,30.0],[30.0,30.0]],"spawner_radius_m":1.5,)"
              R"("spawn_ring_m":3.0,"forecourt":{"centre":[20.0,55.0],"radius_m":12.0},)"
              R"("shops":[{"centre":[5.0,5.0],"radius_m":3.0}],"dens":[{"path":[[1.0,2.0],[3.0,4.0]],)"
              R"("path_width_m":6.0,"clearing":{"centre":[5.0,5.0],"radius_m":8.0},)"
              R"("lobes":[{"centre":[6.0,6.0],"radius_m":2.0}],"barbarians":4}],)"
              R"("main_corridor":[[20.0,55.0],[100.0,100.0]],"side_corridor":[[40.0,20.0],[100.0,20.0]],)"
              R"("side_connector":[[100.0,20.0],[100.0,60.0]],"main_corridor_towers":[[50.0,70.0]],)"
              R"("side_corridor_towers":[[70.0,20.0]],"guard_ring_radius_m":7.0},)"
              R"("island":{"centre_radius_m":4.0,"island_distance_m":12.0,"island_radius_m":3.0,)"
              R"("pedestal_ring_m":1.5,"pedestals_per_island":3,"level_rise_m":40.0,"avatar_speed_mps":6.0,)"
              R"("teleport_s":1.5}})");
    auto m = read<MapParams>(tree(map_json));
    ASSERT_TRUE(m.has_value());
    // Reading the written text must give an equal record, so nothing is lost or changed on the way
    // out and back.
    EXPECT_EQ(read<MapParams>(tree(write(*m))).value(), *m);
}

// The helper removes top-level keys only, so each nested record type gets a call of its own. An
// empty set means that no key has a default; the three lists shops, dens and lobes are the only
// exceptions.
TEST(MapParams, RequiredKeys) {
    expect_required_except<MapParams>(map_json, {});
    expect_required_except<Layout>(layout_json, {"shops", "dens"});
    expect_required_except<Island>(island_json, {});
    expect_required_except<TravelTargets>(targets_json, {});
    expect_required_except<Circle>(circle_json, {});
    expect_required_except<Den>(den_json, {"lobes"});
}

TEST(MapParams, MissingListsAreWrittenEmpty) {
    // Lists that were left out are written as [] in their declared place, not skipped. The
    // searched text includes the neighbouring keys to prove the position.
    std::string written = round_without<Layout>(layout_json, {"shops", "dens"});
    EXPECT_NE(written.find(R"("forecourt":{"centre":[20.0,55.0],"radius_m":12.0},"shops":[],"dens":[],)"),
              std::string::npos)
        << written;
    EXPECT_NE(round_without<Den>(den_json, {"lobes"}).find(R"("radius_m":8.0},"lobes":[],"barbarians":4})"),
              std::string::npos);
}

// These layouts lack most required keys, yet the bad value or unknown key is what gets reported,
// because missing keys are only noticed once the whole record has been gone through. For a pair,
// one element too many and one too few give different messages: three wall points ask for fewer
// elements, one point asks for an array of length 2.
TEST(MapParams, ValueShapeErrors) {
    struct Case {
        std::string json, message, path;
    } cases[] = {
        {R"({"wall":[[0,0],[1,1],[2,2]]})", "invalid length 3, expected fewer elements in array", "wall"},
        {R"({"wall":[[0,0],[1]]})", "invalid length 1, expected an array of length 2", "wall[1]"},
        {R"({"wall":[[0,0]]})", "invalid length 1, expected an array of length 2", "wall"},
        {R"({"gate":"middle"})", "invalid type: string \"middle\", expected an array of length 2", "gate"},
        {R"({"radius_m":3})",
         "unknown field `radius_m`, expected one of `courtyard`, `wall`, `wall_thickness_m`, `gate_bastion_m`, "
         "`gate_bastion_half_m`, `gate`, `wonder`, `spawn_pads`, `spawner_radius_m`, `spawn_ring_m`, `forecourt`, "
         "`shops`, `dens`, `main_corridor`, `side_corridor`, `side_connector`, `main_corridor_towers`, "
         "`side_corridor_towers`, `guard_ring_radius_m`",
         "radius_m"},
        {R"({"dens":[{"barbarians":-1}]})", "invalid value: integer `-1`, expected u32", "dens[0].barbarians"},
        {R"({"dens":[{"barbarians":4294967296}]})", "invalid value: integer `4294967296`, expected u32",
         "dens[0].barbarians"},
        {R"({"dens":[{"barbarians":2.0}]})", "invalid type: floating point `2.0`, expected u32",
         "dens[0].barbarians"},
        {R"({"shops":[{"centre":[1,2],"radius_m":1,"lobes":[]}]})",
         "unknown field `lobes`, expected `centre` or `radius_m`", "shops[0].lobes"},
    };
    for (const auto& c : cases) expect_error<Layout>(c.json, c.message, c.path);

    expect_error<MapParams>(R"({"side_corridors_open":1})", "invalid type: integer `1`, expected a boolean",
                            "side_corridors_open");
    // The outer record lacks many keys as well, but the layout is finished first, so its own
    // missing wall is reported. The empty courtyard raises no error, as the list has no minimum
    // length for the reader.
    expect_error<MapParams>(R"({"layout":{"courtyard":[]},"size_m":1})", "missing field `wall`", "layout");
}

TEST(MapParams, PedestalsPerIslandIsU64AndKeepsZero) {
    // Twenty-four is the length of "pedestals_per_island":3 without the comma after it, so the new
    // value is put in and the rest of the record stays valid.
    auto with = [](const std::string& value) {
        std::string json = island_json;
        json.replace(json.find(R"("pedestals_per_island":3)"), 24, R"("pedestals_per_island":)" + value);
        return json;
    };
    // Zero, 2^32 and 2^64 - 1: the middle one would not fit a u32, and the last is the largest
    // u64, which would be rounded if it passed through a double.
    for (std::string value : {"0", "4294967296", "18446744073709551615"}) {
        auto r = read<Island>(tree(with(value)));
        ASSERT_TRUE(r.has_value()) << value;
        EXPECT_EQ(std::to_string(r->pedestals_per_island), value);
        // The trailing comma makes sure the number ends there; without it, 0 would also match 0.0.
        EXPECT_NE(write(*r).find(R"("pedestals_per_island":)" + value + ","), std::string::npos);
    }
    expect_error<Island>(with("-1"), "invalid value: integer `-1`, expected u64", "pedestals_per_island");
    expect_error<Island>(with("1.5"), "invalid type: floating point `1.5`, expected u64", "pedestals_per_island");
}

TEST(MapParams, ArrayFormsNeedEveryRequiredElement) {
    // Layout in array form, cut after `n` elements.
    auto layout = read<Layout>(tree(layout_json));
    ASSERT_TRUE(layout.has_value());
    // Builds the array from the written form, where even empty lists have a key, so each lookup
    // finds an element. n must not go beyond the 19 names listed.
    auto as_array = [&](std::size_t n) {
        auto t = tree(write(*layout));
        data::tree::Array a;
        // Position decides the field in array form, so this list must follow the declared order of
        // Layout. Walking the table instead would depend on the order in which it keeps its keys.
        const char* order[] = {"courtyard",      "wall",           "wall_thickness_m",     "gate_bastion_m",
                               "gate_bastion_half_m", "gate",      "wonder",               "spawn_pads",
                               "spawner_radius_m", "spawn_ring_m", "forecourt",            "shops",
                               "dens",           "main_corridor",  "side_corridor",        "side_connector",
                               "main_corridor_towers", "side_corridor_towers", "guard_ring_radius_m"};
        for (std::size_t i = 0; i < n; ++i) a.push_back(*t.find(order[i]));
        return data::tree::Value(std::move(a));
    };
    auto full = read<Layout>(as_array(19));
    ASSERT_TRUE(full.has_value());
    EXPECT_EQ(*full, *layout);

    // The length in the message is the position of the first required element that is absent,
    // which need not be the number given. With 11 elements the array ends after forecourt,
    // positions 11 and 12 fall back to the defaults of shops and dens, and main_corridor at
    // position 13 is the first real gap.
    struct Case {
        std::size_t elements;
        std::string message;
    } cases[] = {
        {18, "invalid length 18, expected struct Layout with 19 elements"},
        // `shops` and `dens` have defaults, but required elements follow them.
        {11, "invalid length 13, expected struct Layout with 19 elements"},
        {0, "invalid length 0, expected struct Layout with 19 elements"},
    };
    for (const auto& c : cases) {
        auto r = read<Layout>(as_array(c.elements));
        ASSERT_FALSE(r.has_value()) << c.elements;
        EXPECT_EQ(r.error().message, c.message);
    }

    // lobes has a default but stands before the required barbarians, so in array form it must be
    // given, even if empty, to reach the fifth position.
    expect_error<Den>(R"([[[1,2]],6,{"centre":[0,0],"radius_m":1},[]])",
                      "invalid length 4, expected struct Den with 5 elements", ".");
    // The clearing is itself in array form here, which shows that keyed and positional forms can
    // be mixed at each level.
    EXPECT_EQ(round<Den>(R"([[[1,2]],6,[[0,0],1],[],9])"),
              R"({"path":[[1.0,2.0]],"path_width_m":6.0,"clearing":{"centre":[0.0,0.0],"radius_m":1.0},"lobes":[],)"
              R"("barbarians":9})");
    expect_error<Circle>("[[0,0]]", "invalid length 1, expected struct Circle with 2 elements", ".");
    // Too many elements give another message than too few: the fourth pair is one more than the
    // record has fields.
    expect_error<TravelTargets>("[[1,2],[3,4],[5,6],[7,8]]", "invalid length 4, expected fewer elements in array",
                                ".");
}

// ---------------------------------------------------------------------------

namespace {

// Leaves out the optional kesh_reference and attack, which is why stats_written below shows both
// as null.
const std::string stats_json = R"({"hp":1500,"armor":{"hack":50,"pierce":60,"crush":10},"los_m":18})";

// The rebuild text is pasted in directly after stats, so it must be empty or begin with a comma.
std::string structure(const std::string& name, const std::string& rebuild = "") {
    return R"({"name":")" + name + R"(","classes":["building","tower"],"radius_m":2,"stats":)" + stats_json +
           rebuild + "}";
}

// Gives the five required structures; crowns is the only optional key and, as with rebuild, its
// text brings its own leading comma.
std::string structures(const std::string& crowns = "") {
    return R"({"tower":)" + structure("Tower") + R"(,"gate":)" + structure("Gate") + R"(,"wonder":)" +
           structure("Wonder") + R"(,"pillar":)" + structure("Pillar") + R"(,"gate_tower":)" +
           structure("Gate tower") + crowns + "}";
}

const std::string attack_json = R"({"damage":{"pierce":12},"reload_s":2,"range_m":20})";
const std::string attack_written =
    R"({"damage":{"hack":0.0,"pierce":12.0,"crush":0.0,"divine":0.0},"reload_s":2.0,"range_m":20.0,)"
    R"("min_range_m":0.0,"projectiles":1,"bonuses":[],"windup_share":0.0})";

// Holds just the required keys. The extra text goes in after shot and must start with a comma,
// such as ,"chain":null.
std::string crown(const std::string& extra = "") {
    return R"({"name":"Storm crown","description":"Arcs between foes","cost":300,"level":3,"build_s":20,)"
           R"("attack":)" +
           attack_json + R"(,"shot":"lightning")" + extra + "}";
}

const std::string stats_written =
    R"({"kesh_reference":null,"hp":1500.0,"armor":{"hack":50.0,"pierce":60.0,"crush":10.0},"los_m":18.0,)"
    R"("attack":null})";

}  // namespace

TEST(Structures, DefaultsAreWrittenAsNullOrEmpty) {
    std::string out = round<Structures>(structures());
    // crowns is a map, so when left out it is written as an empty object, not as null like the
    // optional single values.
    EXPECT_TRUE(out.ends_with(R"(,"crowns":{}})")) << out;
    // Cutting at the gate key leaves only the tower to compare. The key gate_tower does not match,
    // because the searched text has a closing quote right after gate.
    EXPECT_EQ(out.substr(0, out.find(R"(,"gate":)")),
              R"({"tower":{"name":"Tower","classes":["building","tower"],"radius_m":2.0,"stats":)" + stats_written +
                  R"(,"rebuild_cooldown_s":null,"rebuild_step_s":null,"rebuild_max_s":null})");

    // An explicit null and a missing key must lead to equal records, so writing unset values as
    // null does not change them when read again.
    auto explicit_null = read<Structure>(tree(structure("Gate", R"(,"rebuild_cooldown_s":null,"rebuild_max_s":null)")));
    auto left_out = read<Structure>(tree(structure("Gate")));
    ASSERT_TRUE(explicit_null.has_value() && left_out.has_value());
    EXPECT_EQ(*explicit_null, *left_out);
    EXPECT_FALSE(left_out->rebuild_cooldown_s || left_out->rebuild_step_s || left_out->rebuild_max_s);

    // A negative step is accepted, since the reader checks only that the value is a number. The
    // three rebuild values are independent, and setting two leaves the third empty.
    auto set = read<Structure>(tree(structure("Pillar", R"(,"rebuild_cooldown_s":10,"rebuild_step_s":-2.5)")));
    ASSERT_TRUE(set.has_value());
    EXPECT_EQ(set->rebuild_cooldown_s, 10.0f);
    EXPECT_EQ(set->rebuild_step_s, -2.5f);
    EXPECT_FALSE(set->rebuild_max_s.has_value());

    // With both optional values present they are written out in full. The armor comes in as
    // [0,0,0] and goes out with named keys.
    EXPECT_EQ(round<StructureStats>(R"({"kesh_reference":"Sentry Tower","hp":1,"armor":[0,0,0],"los_m":2,"attack":)" +
                                    attack_json + "}"),
              R"({"kesh_reference":"Sentry Tower","hp":1.0,"armor":{"hack":0.0,"pierce":0.0,"crush":0.0},)"
              R"("los_m":2.0,"attack":)" +
                  attack_written + "}");
}

TEST(Structures, RequiredKeysAndArrayForms) {
    expect_required_except<Structures>(structures(), {"crowns"});
    // All three rebuild keys are given here so that the helper gets to remove each of them.
    expect_required_except<Structure>(structure("Gate", R"(,"rebuild_cooldown_s":1,"rebuild_step_s":1,"rebuild_max_s":1)"),
                                      {"rebuild_cooldown_s", "rebuild_step_s", "rebuild_max_s"});
    // A null attack still counts as a key in the table, so its removal is tested like the others.
    expect_required_except<StructureStats>(R"({"kesh_reference":"x","hp":1,"armor":[0,0,0],"los_m":2,"attack":null})",
                                           {"kesh_reference", "attack"});

    // Three elements stop before stats at position 3. Eight are one more than the seven fields. In
    // the last case the structure is long enough, but its nested stats array ends before los_m, so
    // the message names StructureStats.
    struct Case {
        std::string json, message;
    } cases[] = {
        {R"(["Gate",[],1])", "invalid length 3, expected struct Structure with 7 elements"},
        {R"(["Gate",[],1,[null,1,[0,0,0],2],null,null,null,null])", "invalid length 8, expected fewer elements in array"},
        {R"(["Gate",[],1,[null,1,[0,0,0]]])", "invalid length 3, expected struct StructureStats with 5 elements"},
    };
    for (const auto& c : cases) {
        auto r = read<Structure>(tree(c.json));
        ASSERT_FALSE(r.has_value()) << c.json;
        EXPECT_EQ(r.error().message, c.message);
    }
    // Trailing optional elements may be left out at both levels: the structure stops after stats,
    // and stats stops before attack.
    auto short_form = read<Structure>(tree(R"(["Gate",["wall"],1,[null,1,[0,0,0],2]])"));
    ASSERT_TRUE(short_form.has_value());
    EXPECT_EQ(short_form->classes, std::vector<unit::ClassTag>{unit::ClassTag::Wall});
    EXPECT_FALSE(short_form->stats.attack.has_value());

    expect_error<Structure>(R"({"classes":["keep"]})",
                            "unknown variant `keep`, expected one of `infantry`, `cavalry`, `ranged_soldier`, "
                            "`human_soldier`, `siege_weapon`, `hero`, `major_hero`, `scout`, `myth_unit`, "
                            "`building`, `ship`, `tower`, `wall`",
                            "classes[0]");
}

TEST(Crown, OptionalPropertiesAreWrittenAsNull) {
    // Ends with a comma so that each expectation below only adds the three optional properties.
    // cost and level stay integers, while build_s is a float and becomes 20.0.
    const std::string head =
        R"({"name":"Storm crown","description":"Arcs between foes","cost":300,"level":3,"build_s":20.0,"attack":)" +
        attack_written + R"(,"shot":"lightning",)";
    EXPECT_EQ(round<Crown>(crown()), head + R"("chain":null,"slow":null,"heavy":null})");
    EXPECT_EQ(round<Crown>(crown(R"(,"chain":null)")), round<Crown>(crown()));
    // slow is given in array form and written with its keys. Its factor must come out as 0.7, not
    // as the longer digits that a 32-bit float shows when widened to double.
    EXPECT_EQ(round<Crown>(crown(R"(,"chain":{"targets":3,"reach_m":6,"falloff":0.5},"slow":[0.7,2],)"
                                 R"("heavy":{"pierce_armour_from":40,"multiplier":1.5})")),
              head + R"("chain":{"targets":3,"reach_m":6.0,"falloff":0.5},"slow":{"factor":0.7,"duration_s":2.0},)"
                     R"("heavy":{"pierce_armour_from":40.0,"multiplier":1.5}})");

    // Crowns are stored under free string keys, so the entry is looked up by the name used in the
    // text.
    auto in_map = read<Structures>(tree(structures(R"(,"crowns":{"storm":)" + crown() + "}")));
    ASSERT_TRUE(in_map.has_value());
    EXPECT_EQ(in_map->crowns.at("storm").shot, ShotKind::Lightning);
}

TEST(Crown, ArrayFormAndPropertyErrors) {
    // The closing bracket is left off on purpose, so that elements can be appended before the
    // array is closed.
    const std::string seven = R"(["C","d",1,1,0,)" + attack_json + R"(,"stone")";
    auto r = read<Crown>(tree(seven + "]"));
    ASSERT_TRUE(r.has_value());
    // Seven elements end at shot, the last required one; chain, slow and heavy after it are simply
    // unset.
    EXPECT_FALSE(r->chain || r->slow || r->heavy);
    EXPECT_EQ(r->shot, ShotKind::Stone);
    expect_error<Crown>(R"(["C","d",1,1,0,)" + attack_json + "]",
                        "invalid length 6, expected struct Crown with 10 elements", ".");
    // Seven elements plus four nulls make eleven, one more than the ten fields, and even a null in
    // the extra place is refused.
    expect_error<Crown>(seven + ",null,null,null,null]", "invalid length 11, expected fewer elements in array", ".");

    // The key is spelled pierce_armour_from, although other records use armor, so the near miss
    // must be reported as unknown. An optional property that is present must be complete and of
    // the right shape; only null or absence leaves it unset.
    struct Case {
        std::string extra, message, path;
    } cases[] = {
        {R"(,"heavy":{"pierce_armor_from":40,"multiplier":1.5})",
         "unknown field `pierce_armor_from`, expected `pierce_armour_from` or `multiplier`",
         "heavy.pierce_armor_from"},
        {R"(,"chain":{"targets":2.5,"reach_m":6,"falloff":0.5})", "invalid type: floating point `2.5`, expected u32",
         "chain.targets"},
        {R"(,"chain":{"targets":-1,"reach_m":6,"falloff":0.5})", "invalid value: integer `-1`, expected u32",
         "chain.targets"},
        {R"(,"chain":[3,6])", "invalid length 2, expected struct Chain with 3 elements", "chain"},
        {R"(,"slow":{"factor":0.5})", "missing field `duration_s`", "slow"},
        {R"(,"heavy":true)", "invalid type: boolean `true`, expected struct Heavy", "heavy"},
    };
    for (const auto& c : cases) expect_error<Crown>(crown(c.extra), c.message, c.path);
    // In array form the path gives the element's position, here 6 for shot, instead of the field
    // name.
    expect_error<Crown>(R"(["C","d",1,1,0,)" + attack_json + R"(,"fireball"])",
                        "unknown variant `fireball`, expected one of `arrow`, `bolt`, `lightning`, `orb`, `stone`, "
                        "`axe`, `magic`",
                        "[6]");

    // Values only the data checker refuses still read.
    auto loose = read<Crown>(tree(crown(R"(,"chain":{"targets":1,"reach_m":6,"falloff":0.5},"slow":{"factor":1,"duration_s":2})")));
    ASSERT_TRUE(loose.has_value());
    EXPECT_EQ(loose->chain->targets, 1u);
    EXPECT_EQ(loose->slow->factor, 1.0f);
}

// ---------------------------------------------------------------------------

namespace {

// The read error test replaces pieces of this text, each at its first occurrence, so the values
// must stay distinct enough to hit the intended field.
const std::string line_json =
    R"({"name":"Weapons","target":"units","costs":[100,200,300],"levels":[2,3,4],"research_s":[20,30,40],)"
    R"("effects":[{"stat":"attack","per_tier":0.05},{"stat":"hp","per_tier":0.1}]})";

}  // namespace

TEST(Upgrades, ReadsAndWritesInDeclaredOrder) {
    // The text names workshop first, but armory is written first. The effect ["armor",2] is
    // positional and comes back with stat and per_tier, and 0.05 is written in its short form.
    EXPECT_EQ(round<Upgrades>(R"({"workshop":{"tower_works":{"name":"Tower works","target":"towers","costs":[150],)"
                              R"("levels":[2],"research_s":[30],"effects":[["armor",2]]}},"armory":{"weapons":)" +
                              line_json + "}}"),
              R"({"armory":{"weapons":{"name":"Weapons","target":"units","costs":[100,200,300],"levels":[2,3,4],)"
              R"("research_s":[20.0,30.0,40.0],"effects":[{"stat":"attack","per_tier":0.05},{"stat":"hp","per_tier":0.1}]}},)"
              R"("workshop":{"tower_works":{"name":"Tower works","target":"towers","costs":[150],"levels":[2],)"
              R"("research_s":[30.0],"effects":[{"stat":"armor","per_tier":2.0}]}}})");
    // Both shops must be present but may be empty, and likewise a line may have no tiers and no
    // effects.
    EXPECT_EQ(round<Upgrades>(R"({"armory":{},"workshop":{}})"), R"({"armory":{},"workshop":{}})");
    EXPECT_EQ(round<UpgradeLine>(R"(["Empty","gate",[],[],[],[]])"),
              R"({"name":"Empty","target":"gate","costs":[],"levels":[],"research_s":[],"effects":[]})");
}

TEST(Upgrades, ReaderLeavesValueRulesToTheChecker) {
    // Mismatched tier counts, a shop-target mismatch and a negative research
    // time all read; the data checker reports them.
    auto line = read<UpgradeLine>(tree(
        R"({"name":"Odd","target":"gate","costs":[1,2,3],"levels":[1,2],"research_s":[-5],"effects":[]})"));
    ASSERT_TRUE(line.has_value());
    EXPECT_EQ(line->costs.size(), 3u);
    EXPECT_EQ(line->levels.size(), 2u);
    EXPECT_EQ(line->research_s, std::vector<float>{-5.0f});
    // The written line is pasted into a shop, so the odd values have to survive writing and a
    // second read as well.
    auto shop = read<Upgrades>(tree(R"({"armory":{"odd":)" + write(*line) + R"(},"workshop":{}})"));
    ASSERT_TRUE(shop.has_value());
    EXPECT_EQ(shop->armory.at("odd").target, UpgradeTarget::Gate);
}

TEST(Upgrades, ReadErrors) {
    expect_error<Upgrades>(R"({"armory":{}})", "missing field `workshop`", ".");
    expect_required_except<UpgradeLine>(line_json, {});
    expect_required_except<UpgradeEffect>(R"({"stat":"armor","per_tier":1})", {});

    // Each case swaps one piece of line_json for a bad one. The old piece must occur in the line,
    // because replace throws when find has returned npos.
    struct Case {
        std::string from, to, message, path;
    } cases[] = {
        {"[100,200,300]", "[100,-200,300]", "invalid value: integer `-200`, expected u32", "armory.w.costs[1]"},
        {"[2,3,4]", "[2,3.5,4]", "invalid type: floating point `3.5`, expected u32", "armory.w.levels[1]"},
        {R"("units")", R"("walls")", "unknown variant `walls`, expected one of `units`, `towers`, `gate`",
         "armory.w.target"},
        {R"("hp")", R"("speed")", "unknown variant `speed`, expected one of `attack`, `armor`, `hp`",
         "armory.w.effects[1].stat"},
        {R"("per_tier":0.05)", R"("per_tier":"5%")", "invalid type: string \"5%\", expected f32",
         "armory.w.effects[0].per_tier"},
    };
    for (const auto& c : cases) {
        std::string line = line_json;
        line.replace(line.find(c.from), c.from.size(), c.to);
        // The line sits under the string key w, which appears by name in the path, followed by the
        // field and the position in its list, as in armory.w.costs[1].
        expect_error<Upgrades>(R"({"armory":{"w":)" + line + R"(},"workshop":{}})", c.message, c.path);
    }
}

// ---------------------------------------------------------------------------

namespace {

// Whole numbers stand in several float fields, and only players_per_match is a u32.
const std::string matchmaking_json =
    R"({"players_per_match":4,"accept_timeout_s":15,"hero_select_s":30.5,"bot_fill_after_s":60,)"
    R"("connect_wait_s":20,"load_wait_s":45,"bot_takeover_after_s":90})";

// warden_patience_s is kept last and the values are plain scalars, which suits the with helper in
// the number tests.
const std::string bots_json =
    R"({"decision_interval_s":0.5,"gather_units":12,"raid_after_s":240,"raid_army_units":8,"raid_level_lead":2,)"
    R"("all_in_after_s":900,"defend_radius_m":30,"pick_review_s":20,"power_cluster_units":5,)"
    R"("regroup_interval_s":10,"camp_squad_per_barbarian":2,"camp_reach_m":80,"warden_tiers":3,)"
    R"("warden_patience_s":600})";

}  // namespace

// An empty set of defaults means that removing any one key must fail.
TEST(Matchmaking, EveryKeyIsRequired) {
    expect_required_except<Matchmaking>(matchmaking_json, {});
    expect_required_except<Bots>(bots_json, {});
    expect_error<Matchmaking>(R"({"hero_select_s":1})", "missing field `players_per_match`", ".");
    // The first gap in declared order is named, even though a later key, connect_wait_s, is
    // present.
    expect_error<Matchmaking>(R"({"players_per_match":4,"connect_wait_s":1})", "missing field `accept_timeout_s`",
                              ".");
}

// Zero is written like any other value. Leaving it out would produce text that cannot be read
// back, since no key of these records has a default.
TEST(Matchmaking, WritesEveryKeyEvenAtZero) {
    EXPECT_EQ(write(Matchmaking{}),
              R"({"players_per_match":0,"accept_timeout_s":0.0,"hero_select_s":0.0,"bot_fill_after_s":0.0,)"
              R"("connect_wait_s":0.0,"load_wait_s":0.0,"bot_takeover_after_s":0.0})");
    EXPECT_EQ(write(Bots{}),
              R"({"decision_interval_s":0.0,"gather_units":0,"raid_after_s":0.0,"raid_army_units":0,)"
              R"("raid_level_lead":0,"all_in_after_s":0.0,"defend_radius_m":0.0,"pick_review_s":0.0,)"
              R"("power_cluster_units":0,"regroup_interval_s":0.0,"camp_squad_per_barbarian":0,"camp_reach_m":0.0,)"
              R"("warden_tiers":0,"warden_patience_s":0.0})");
    auto bots = read<Bots>(tree(bots_json));
    ASSERT_TRUE(bots.has_value());
    EXPECT_EQ(read<Bots>(tree(write(*bots))).value(), *bots);
    // In array form the seven values are matched by position, so reordering the fields would
    // silently change their meaning.
    EXPECT_EQ(round<Matchmaking>("[4,15,30.5,60,20,45,90]"),
              R"({"players_per_match":4,"accept_timeout_s":15.0,"hero_select_s":30.5,"bot_fill_after_s":60.0,)"
              R"("connect_wait_s":20.0,"load_wait_s":45.0,"bot_takeover_after_s":90.0})");
}

TEST(Matchmaking, NumberRules) {
    // Replaces the value of one key. The 3 covers two quotes and the colon: for warden_tiers, 12
    // letters long, the value begins 15 characters after the opening quote. The old value runs to
    // the next comma or brace, so it must be a plain scalar, and the key must be in the text.
    auto with = [](const std::string& json, const std::string& key, const std::string& value) {
        auto at = json.find("\"" + key + "\":") + key.size() + 3;
        auto end = json.find_first_of(",}", at);
        return json.substr(0, at) + value + json.substr(end);
    };
    struct Case {
        std::string key, value, message;
    } bots_cases[] = {
        {"warden_tiers", "[3]", "invalid type: sequence, expected u32"},
        {"warden_tiers", "-3", "invalid value: integer `-3`, expected u32"},
        {"warden_tiers", "3.5", "invalid type: floating point `3.5`, expected u32"},
        {"gather_units", "\"12\"", "invalid type: string \"12\", expected u32"},
    };
    // The key doubles as the expected path, as these fields sit at the top level of the record.
    for (const auto& c : bots_cases) expect_error<Bots>(with(bots_json, c.key, c.value), c.message, c.key);

    // The replacement may hold commas of its own, which is used here to add a second, unknown key
    // behind a valid value.
    expect_error<Bots>(with(bots_json, "warden_patience_s", R"(600,"aggression":1)"),
                       "unknown field `aggression`, expected one of `decision_interval_s`, `gather_units`, "
                       "`raid_after_s`, `raid_army_units`, `raid_level_lead`, `all_in_after_s`, `defend_radius_m`, "
                       "`pick_review_s`, `power_cluster_units`, `regroup_interval_s`, `camp_squad_per_barbarian`, "
                       "`camp_reach_m`, `warden_tiers`, `warden_patience_s`",
                       "aggression");
    expect_error<Matchmaking>(with(matchmaking_json, "players_per_match", "4294967296"),
                              "invalid value: integer `4294967296`, expected u32", "players_per_match");
    // 4294967295 is the largest u32 and must read exactly, while one more is refused above. The
    // calls are nested so that both keys change in the same text, and the integer 7 is accepted
    // for a float field.
    auto edge = read<Matchmaking>(tree(with(with(matchmaking_json, "players_per_match", "4294967295"),
                                            "load_wait_s", "7")));
    ASSERT_TRUE(edge.has_value());
    EXPECT_EQ(edge->players_per_match, 4294967295u);
    EXPECT_EQ(edge->load_wait_s, 7.0f);
}
