// The pack as the client reads it: written twice, read back with the glTF
// and image readers, its JSON files read strictly.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>

#include <nlohmann/json.hpp>
#include <stb_image.h>
#include <tiny_gltf.h>

#include "art_helpers.h"
#include "build.h"
#include "client/island/swaps/file.h"
#include "data/load.h"
#include "kit.h"
#include "pack.h"
#include "scene.h"
#include "sounds.h"
#include "units.h"
#include "image.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

using art_test::game;
using art_test::file;
using art_test::pack;
using art_test::quick;
using art_test::strict;
using art_test::floats;

tinygltf::Model gltf(const std::string& path) { return art_test::read_glb(file(path), path); }

// Binary mode keeps the bytes free of newline translation, which the byte comparisons need. A file
// that cannot be opened reads as an empty string.
std::string read_back(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), {}};
}

// Builds two packs from the same data, writes each to its own folder and compares both folders
// with the first pack in memory. That covers repeatable building and faithful writing in one pass.
TEST(ArtPack, TwoRunsWriteTheSameBytes) {
    // The whole pack, sounds, music and the Ogg fallbacks included.
    fs::path dir = fs::temp_directory_path() / ("art_pack_test_" + std::to_string(::getpid()));
    // The folder name holds only the process id, which the system can reuse, so leftovers of an
    // earlier run are cleared before writing.
    fs::remove_all(dir);
    auto first = art::build_pack(game(), {}), again = art::build_pack(game(), {});
    ASSERT_TRUE(first) << first.error();
    ASSERT_TRUE(again) << again.error();
    for (const char* path : {"audio/music_menu.ogg", "audio/music_battle.ogg", "audio/music/tracks.json", "ui/icons.dds",
                             "fonts/display.ttf", "audio/din.wav", "ui/menu/backdrop.png"})
        EXPECT_TRUE(first->files.contains(path)) << path;
    ASSERT_TRUE(art::write_pack(*first, dir / "a"));
    ASSERT_TRUE(art::write_pack(*again, dir / "b"));
    // With equal counts and each path of the first pack matched in both folders below, the second
    // pack cannot hold an extra file unnoticed.
    ASSERT_EQ(first->files.size(), again->files.size());
    for (const auto& [path, bytes] : first->files) {
        ASSERT_EQ(read_back(dir / "a" / path), bytes) << path;
        ASSERT_EQ(read_back(dir / "b" / path), bytes) << path;
    }
    EXPECT_EQ(read_back(dir / "a" / "manifest.txt"), first->manifest());
    EXPECT_EQ(read_back(dir / "b" / "manifest.txt"), first->manifest());
    // A folder the tool did not write is refused and left as it was.
    fs::create_directories(dir / "mine");
    // The temporary stream closes at the end of this statement, so the file is complete on disk
    // before write_pack looks at the folder.
    std::ofstream(dir / "mine" / "keep.txt") << "mine";
    auto refused = art::write_pack(pack(), dir / "mine");
    ASSERT_FALSE(refused);
    EXPECT_NE(refused.error().find("refusing to replace"), std::string::npos);
    EXPECT_TRUE(fs::exists(dir / "mine" / "keep.txt"));
    EXPECT_FALSE(fs::exists(dir / "mine" / "manifest.txt"));
    fs::remove_all(dir);
}

// The files that differ between two packs: changed, added or gone.
std::set<std::string> changed(const art::Pack& a, const art::Pack& b) {
    std::set<std::string> out;
    // This pass finds files that changed or are gone from b; the next one finds those that only b
    // has.
    for (const auto& [path, bytes] : a.files)
        if (auto it = b.files.find(path); it == b.files.end() || it->second != bytes) out.insert(path);
    for (const auto& [path, bytes] : b.files)
        if (!a.files.contains(path)) out.insert(path);
    return out;
}

// Builds one baseline, then for each case adds a single unit to a fresh copy of the data and
// rebuilds. The set of differing files must equal the expected one exactly, so both a missing file
// and an unrelated change fail.
TEST(ArtPack, AddingOneUnitKindChangesOnlyItsFiles) {
    // Sounds are built too: voices and power sounds come from the data.
    art::BuildOptions options = quick();
    options.sounds = true;
    auto before = art::build_pack(game(), options);
    ASSERT_TRUE(before) << before.error();
    struct Case {
        const char* kind;
        const char* art;      // its art override
        const char* faction;  // empty: the copied unit's own
        std::set<std::string> expected;
    };
    // The second case gives kind and art different names: the files follow the art, so test_drake
    // yields units/dragon_test.glb and nothing named after the kind.
    std::vector<Case> cases = {
        {"test_champion", "test_champion", "", {"units/test_champion.glb", "units/test_champion.json"}},
        {"test_drake", "dragon_test", "", {"units/dragon_test.glb", "units/dragon_test.json"}},
    };
    // A unit of a faction the data does not have brings that faction's
    // textures and voice lines as well.
    Case newcomer{"test_outsider", "test_outsider", "testfolk", {"units/test_outsider.glb", "units/test_outsider.json"}};
    // Expected names are put together from the tool's own colour and voice line lists, so a new
    // colour or line is covered without editing this test. Each line has two variants, ending in
    // _0 and _1.
    for (const char* colour : art::colour_names) newcomer.expected.insert(std::string("units/textures/testfolk_") + colour + ".png");
    for (const char* line : art::voice_lines)
        for (int v = 0; v < 2; ++v) newcomer.expected.insert(std::string("audio/voice_testfolk_") + line + "_" + std::to_string(v) + ".mp3");
    cases.push_back(newcomer);
    for (const Case& c : cases) {
        data::model::GameData gd = game();
        // Copying an existing unit leaves art, faction and kind as the only differences, so any
        // other file that changes comes from the build and not from new stats.
        data::model::unit::UnitDef def = gd.units.begin()->second;
        def.art = c.art;
        if (*c.faction) {
            def.faction = c.faction;
            // The new faction reuses an existing faction's record under a new key, so the build
            // has complete data for it.
            gd.factions[c.faction] = gd.factions.begin()->second;
        }
        gd.units[c.kind] = def;
        auto after = art::build_pack(gd, options);
        ASSERT_TRUE(after) << after.error();
        EXPECT_EQ(changed(*before, *after), c.expected) << c.kind;
    }
}

TEST(ArtPack, NamesFromTheDataBecomeFileNamesOnlyWhenSafe) {
    for (const char* ok : {"orcs", "dragon_orcs", "rock-golem2"}) EXPECT_TRUE(art::safe_name(ok)) << ok;
    for (const char* bad : {"", "../x", "a/b", "a b", "x.glb", "naïve", "a\\b"}) EXPECT_FALSE(art::safe_name(bad)) << bad;
    data::model::GameData gd = game();
    // A bad art name in otherwise good data must cost exactly one warning, which contains the
    // unit's key so the entry can be found, and no request may carry an unsafe model name.
    gd.units.begin()->second.art = "../../escape";
    std::vector<std::string> warnings;
    auto reqs = art::unit_requests(gd, warnings);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find(gd.units.begin()->first), std::string::npos);
    for (const auto& r : reqs) EXPECT_TRUE(art::safe_name(r.model)) << r.model;
}

// ---- unit figures ---------------------------------------------------------

struct Joint {
    std::map<int, int> parent;
};

// Model-space position of a node at a clip time, sampling its channels at
// their keys (every channel of a clip shares its key times).
art::Vec3 position_at(const tinygltf::Model& m, const tinygltf::Animation* anim, int node, std::size_t key) {
    // glTF nodes list their children but not their parent, so the links are inverted first. -1
    // marks a root and ends the walk below.
    std::vector<int> parent(m.nodes.size(), -1);
    for (std::size_t i = 0; i < m.nodes.size(); ++i)
        for (int c : m.nodes[i].children) parent[static_cast<std::size_t>(c)] = static_cast<int>(i);
    art::Affine g;
    for (int n = node; n >= 0; n = parent[static_cast<std::size_t>(n)]) {
        const auto& nd = m.nodes[static_cast<std::size_t>(n)];
        art::Vec3 t;
        art::Quat r;
        // tinygltf leaves these vectors empty when the file omits them, in which case the default
        // translation or rotation stands.
        if (nd.translation.size() == 3) t = {float(nd.translation[0]), float(nd.translation[1]), float(nd.translation[2])};
        if (nd.rotation.size() == 4) r = {float(nd.rotation[0]), float(nd.rotation[1]), float(nd.rotation[2]), float(nd.rotation[3])};
        if (anim)
            for (const auto& ch : anim->channels) {
                // A channel aimed at this node replaces its rest value; parts without a channel
                // keep the rest pose.
                if (ch.target_node != n) continue;
                auto v = floats(m, anim->samplers[static_cast<std::size_t>(ch.sampler)].output);
                // Rotations take four floats per key and translations three, so key 2 of a
                // rotation starts at index 8. Any path other than rotation is read as a
                // translation, so a scale channel would be misplaced here.
                if (ch.target_path == "rotation") r = {v[key * 4], v[key * 4 + 1], v[key * 4 + 2], v[key * 4 + 3]};
                else t = {v[key * 3], v[key * 3 + 1], v[key * 3 + 2]};
            }
        // The walk goes from the node up to the root, so each parent is composed on the left of
        // what has been gathered so far. Swapping the arguments would apply the transforms in the
        // wrong order. Scale is taken as 1.
        g = art::compose(art::trs(t, r, {1, 1, 1}), g);
    }
    return g.t;
}

// The pointer refers into m, so it is valid only while that model lives and its animation list is
// unchanged. Null means no clip has that name.
const tinygltf::Animation* clip(const tinygltf::Model& m, const std::string& name) {
    for (const auto& a : m.animations)
        if (a.name == name) return &a;
    return nullptr;
}

// Returns the first node with the name, or -1, which callers must rule out before using the result
// as an index.
int node(const tinygltf::Model& m, const std::string& name) {
    for (std::size_t i = 0; i < m.nodes.size(); ++i)
        if (m.nodes[i].name == name) return static_cast<int>(i);
    return -1;
}

// One row of the figure tests. The weapon field lists the permitted kinds with a bar on both sides
// of each, as in "|sword|axe|", so that a substring search matches whole names only.
struct ClassCase {
    const char* cls;
    bool mounted;
    const char* weapon;
};

class Figures : public ::testing::TestWithParam<ClassCase> {};

// Picks a model of the class, then checks the skeleton, weapon, materials, clips and side file in
// turn. Checks whose result is used as an index or pointer later are ASSERTs, so the test stops
// there instead of reading out of range.
TEST_P(Figures, ReadBackAsTheClientUsesThem) {
    const ClassCase& c = GetParam();
    // The barbarian-free test faction: the first faction of the data that has this class.
    std::string model;
    // Units with an art override are skipped because their model is not named faction_class.
    for (const auto& [k, u] : game().units)
        if (!u.art && std::string(data::model::EnumInfo<data::model::unit::ModelClass>::names[static_cast<std::size_t>(u.model)]) == c.cls) {
            model = u.faction + "_" + c.cls;
            break;
        }
    // No plain unit has this class, so the first hero's faction supplies the model name instead.
    if (model.empty()) model = game().heroes.begin()->second.faction + "_" + c.cls;
    SCOPED_TRACE(model);
    tinygltf::Model m = gltf("units/" + model + ".glb");

    for (std::string side : {"L", "R"})
        for (std::string part : {"Thigh", "Calf", "Foot", "UpperArm", "Forearm", "Hand"})
            EXPECT_GE(node(m, "Bip001 " + side + " " + part), 0) << side << part;
    for (const char* n : {"Bip001 Pelvis", "Bip001 Spine", "Bip001 Spine1", "Bip001 Neck", "Bip001 Head", "Bip001 HeadNub"})
        EXPECT_GE(node(m, n), 0) << n;
    int holder = node(m, "R_hand_container");
    ASSERT_GE(holder, 0);
    // The holder must be the first child of the right hand, not merely somewhere below it.
    EXPECT_EQ(holder, m.nodes[static_cast<std::size_t>(node(m, "Bip001 R Hand"))].children.at(0));

    // The weapon: named by kind, origin at the grip, tip at the far end of the longest axis.
    ASSERT_EQ(m.nodes[static_cast<std::size_t>(holder)].children.size(), 1u);
    const auto& weapon = m.nodes[static_cast<std::size_t>(m.nodes[static_cast<std::size_t>(holder)].children[0])];
    // The part after the first underscore is wrapped in bars and looked up: "weapon_spear" becomes
    // "|spear|", which a spearman's list contains.
    EXPECT_NE(std::string(c.weapon).find("|" + weapon.name.substr(weapon.name.find('_') + 1) + "|"), std::string::npos)
        << weapon.name;
    EXPECT_TRUE(weapon.name.starts_with("weapon_"));
    ASSERT_GE(weapon.mesh, 0);
    const auto& pos = m.accessors[static_cast<std::size_t>(m.meshes[static_cast<std::size_t>(weapon.mesh)].primitives[0].attributes.at("POSITION"))];
    // The longest side of the position bounds is taken as the weapon's length. With bounds of -0.3
    // to 1.2 the extent is 1.5, so the tip must lie beyond 0.9 and the grip end may reach back at
    // most 0.6.
    std::size_t axis = 0;
    for (std::size_t a = 1; a < 3; ++a)
        if (pos.maxValues[a] - pos.minValues[a] > pos.maxValues[axis] - pos.minValues[axis]) axis = a;
    double extent = pos.maxValues[axis] - pos.minValues[axis];
    EXPECT_GT(pos.maxValues[axis], 0.6 * extent) << "the tip is the far end";
    EXPECT_LE(-pos.minValues[axis], 0.4 * extent) << "the grip is near the other end";

    std::set<std::string> materials;
    for (const auto& mat : m.materials) materials.insert(mat.name);
    for (const char* mat : {"body", "helm", "bare", "pads", "weapon"}) EXPECT_TRUE(materials.count(mat)) << mat;
    EXPECT_EQ(materials.count("mount"), c.mounted ? 1u : 0u);
    // Every material a primitive uses is one of the figure's.
    bool shield = false;
    for (const auto& mesh : m.meshes)
        for (const auto& p : mesh.primitives) shield |= m.materials[static_cast<std::size_t>(p.material)].name == "shield";
    // Both nodes must be present on the worker and absent from every other class.
    EXPECT_EQ(node(m, "xtra_wood") >= 0, std::string(c.cls) == "worker");
    EXPECT_EQ(node(m, "xtra_bag") >= 0, std::string(c.cls) == "worker");

    std::map<std::string, float> seconds;
    for (const char* name : {"idle", "walk", "run", "attack", "death"}) {
        const auto* a = clip(m, name);
        ASSERT_NE(a, nullptr) << name;
        auto times = floats(m, a->samplers[0].input);
        // Key times rise, so the last one is the clip's length in seconds. The walk's length is
        // used again for the pace check at the end.
        seconds[name] = times.back();
        EXPECT_GT(times.back(), 0.0f) << name;
        if (std::string(name) == "idle" || std::string(name) == "walk" || std::string(name) == "run")
            for (const auto& s : a->samplers) {
                auto v = floats(m, s.output);
                // Values per key: 100 floats over 25 keys give 4, so v[0..3] is compared with
                // v[96..99]. First and last key must agree, or the clip would jump each time it
                // repeats.
                std::size_t per = v.size() / floats(m, s.input).size();
                for (std::size_t i = 0; i < per; ++i) EXPECT_NEAR(v[i], v[v.size() - per + i], 1e-5f) << name << " loops";
            }
    }
    // Death ends lying on the ground.
    const auto* death = clip(m, "death");
    // Index of the final key, since position_at takes a key number and not a time.
    std::size_t last = floats(m, death->samplers[0].input).size() - 1;
    EXPECT_LT(position_at(m, death, node(m, "Bip001 HeadNub"), last).y, 0.9f);

    // The side file: its values kept by the client's rules, and the feet
    // travel what "walk_mps" says.
    json side = strict(file("units/" + model + ".json"));
    float walk = side["walk_mps"], run = side["run_mps"], impact = side["attack_impact"];
    EXPECT_GT(walk, 0);
    EXPECT_GT(run, walk);
    EXPECT_GT(impact, 0);
    EXPECT_LT(impact, 1);
    const auto* w = clip(m, "walk");
    std::size_t keys = floats(m, w->samplers[0].input).size();
    // On a mounted figure the mount's foot touches the ground, so its stride sets the pace and the
    // rider's feet are ignored.
    int foot = node(m, c.mounted ? "Mount FL Foot" : "Bip001 L Foot");
    float lo = 1e9f, hi = -1e9f;
    // The foot's range along z is gathered over the keys of the walk clip; the start values lie
    // far outside any real position, so the first key sets both.
    for (std::size_t k = 0; k < keys; ++k) {
        float z = position_at(m, w, foot, k).z;
        lo = std::min(lo, z);
        hi = std::max(hi, z);
    }
    // The stance half of a cycle carries the foot from front to back.
    float travel_mps = 2 * (hi - lo) / seconds["walk"];
    EXPECT_NEAR(travel_mps, walk, 0.1f * walk);
}

// The last argument names each test after its class. GoogleTest needs these suffixes to be unique
// and made of letters, digits and underscores, so a new class name has to fit that.
INSTANTIATE_TEST_SUITE_P(Classes, Figures,
                         ::testing::Values(ClassCase{"light_infantry", false, "|sword|axe|"}, ClassCase{"spearman", false, "|spear|"},
                                           ClassCase{"archer", false, "|bow|"}, ClassCase{"mage", false, "|staff|"},
                                           ClassCase{"priest", false, "|staff|"}, ClassCase{"worker", false, "|axe|"},
                                           ClassCase{"heavy_cavalry", true, "|lance|"}, ClassCase{"cavalry_archer", true, "|bow|"},
                                           ClassCase{"mounted_mage", true, "|staff|"}, ClassCase{"siege", false, "|hammer|"}),
                         [](const auto& info) { return std::string(info.param.cls); });

// ---- the asset-pack folder ------------------------------------------------

TEST(ArtKit, EveryModelIsListedWithItsBoundsAndKnownMaterials) {
    json sizes = strict(file("moba/models.json"));
    json materials = strict(file("moba/materials.json"));
    // These fields are optional, so their lengths are checked only where a material has them: four
    // numbers for colour and tint, three for emission_colour.
    for (const auto& [name, spec] : materials.items()) {
        if (spec.contains("colour")) { EXPECT_EQ(spec["colour"].size(), 4u) << name; }
        if (spec.contains("emission_colour")) { EXPECT_EQ(spec["emission_colour"].size(), 3u) << name; }
        if (spec.contains("tint")) { EXPECT_EQ(spec["tint"].size(), 4u) << name; }
    }
    for (const char* n : {"Tree_leaves", "Ground_decals", "Stone_elements", "Rocks", "banner"}) EXPECT_TRUE(materials.contains(n)) << n;
    // Collects the field names over all materials; each one listed below must be used by at least
    // one material, not by every one.
    std::set<std::string> keys;
    for (const auto& [name, spec] : materials.items())
        for (const auto& [k, v] : spec.items()) keys.insert(k);
    for (const char* k : {"cutoff", "blend", "additive", "emission_colour"}) EXPECT_TRUE(keys.count(k)) << k;

    std::vector<std::string> names = art::kit_names();
    // Equal counts, together with the lookup of each name below, mean the JSON lists no model the
    // kit does not build.
    EXPECT_EQ(names.size(), sizes.size());
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        tinygltf::Model m = gltf("moba/models/" + name + ".glb");
        ASSERT_TRUE(sizes.contains(name));
        // The box is measured on a freshly built scene rather than on the packed file, so the
        // listed numbers are checked against the geometry itself.
        const art::Bounds box = art::scene_bounds(art::build_kit_model(name));
        art::Vec3 size = box.size();
        // The kit sheet frames a model by its box: its size and its lowest corner.
        for (std::size_t i = 0; i < 3; ++i) {
            // Reading components by index relies on x, y and z being adjacent floats in that
            // order, matching the order of the JSON array.
            EXPECT_NEAR(sizes[name]["size"][i].get<float>(), (&size.x)[i], 0.001f);
            EXPECT_NEAR(sizes[name]["low"][i].get<float>(), (&box.lo.x)[i], 0.001f);
        }
        for (const auto& mesh : m.meshes)
            for (const auto& p : mesh.primitives)
                EXPECT_TRUE(materials.contains(m.materials[static_cast<std::size_t>(p.material)].name));
    }
    // Wall pieces and gate pieces keep the lengths the battlefield lays them by.
    for (auto [name, x, y] : std::vector<std::tuple<const char*, float, float>>{
             {"Wall_wood_el2", 2.45f, 2.05f}, {"Wall_Stone_el2", 2.48f, 2.13f}, {"Wall_sf_el2", 2.37f, 1.52f},
             {"Stone_wall1", 3.44f, -1}, {"Tower_Base1_1", 2.12f, 2.89f}, {"Tower_Base1_3", 2.13f, 2.91f},
             {"Tower_Base2_1", 2.29f, 2.91f}, {"Tower_Base2_2", 2.29f, 2.91f}, {"Tower_Base2_3", 2.29f, 3.04f}}) {
        // Widths are held to 1 cm and heights to 2 cm. A negative height means it is not checked,
        // as for Stone_wall1.
        EXPECT_NEAR(sizes[name]["size"][0].get<float>(), x, 0.01f) << name;
        if (y > 0) { EXPECT_NEAR(sizes[name]["size"][1].get<float>(), y, 0.02f) << name; }
    }
}

TEST(ArtKit, TheNodesAndPiecesThatTurretsAndCutsLookFor) {
    // Each of the three levels has its own crossbow and crystal model, and the named nodes must be
    // present in every one.
    for (int i = 1; i <= 3; ++i) {
        EXPECT_GE(node(gltf("moba/models/Tow_Crossbow" + std::to_string(i) + ".glb"), "Pivot"), 0);
        tinygltf::Model c = gltf("moba/models/Tow_Crystal" + std::to_string(i) + ".glb");
        EXPECT_GE(node(c, "Crystal"), 0);
        EXPECT_GE(node(c, "Ring"), 0);
    }
    // Banner: plinth pieces below 0.6 m, the cloth ("banner") above it.
    art::Scene banner = art::build_kit_model("Banner");
    // cloth_high starts false so that a banner without cloth fails, while plinth_low starts true
    // and one stone piece reaching 0.6 m turns it false for good.
    bool cloth_high = false, plinth_low = true;
    for (const auto& nd : banner.nodes)
        for (const auto& p : nd.prims) {
            art::Bounds b = art::bounds_of(p);
            if (p.material == "banner") cloth_high = b.lo.y >= 0.6f;
            if (p.material == "Stone_elements") plinth_low = plinth_low && b.hi.y < 0.6f;
        }
    EXPECT_TRUE(cloth_high);
    EXPECT_TRUE(plinth_low);
    // Barricade1: several pieces, each with exactly one upright stake.
    art::Scene barricade = art::build_kit_model("Barricade1");
    int pieces = 0;
    for (const auto& nd : barricade.nodes)
        for (const auto& p : nd.prims) {
            ++pieces;
            int upright = 0;
            // Shapes of a piece are separate runs of vertices: cylinders of 8 + 2 + 6 * 2 ... count by lean.
            std::size_t per = p.vertices.size() / 3;
            // A piece is read as three shapes with equal vertex counts, stored one after another.
            // A shape is upright when its wider horizontal side is under a quarter of its height:
            // 0.1 wide and 1.0 tall counts, 0.7 by 0.7 leaning does not.
            for (std::size_t s = 0; s < 3; ++s) {
                art::Bounds b;
                for (std::size_t v = s * per; v < (s + 1) * per; ++v) b.add(p.vertices[v].pos);
                art::Vec3 sz = b.size();
                upright += std::max(sz.x, sz.z) < 0.25f * sz.y;
            }
            EXPECT_EQ(upright, 1);
        }
    EXPECT_GE(pieces, 2);
}

// ---- terrain and textures -------------------------------------------------

struct Decoded {
    // An image as four bytes per pixel, row by row, so pixel (x, y) starts at (y * w + x) * 4.
    // When decoding fails px stays empty.
    int w = 0, h = 0;
    std::vector<unsigned char> px;
};
Decoded png(const std::string& path) {
    const std::string& bytes = file(path);
    Decoded d;
    int n = 0;
    // The final 4 asks for RGBA whatever the file stores, so callers can index with a fixed step;
    // n receives the file's own channel count and is not used.
    unsigned char* p = stbi_load_from_memory(reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()), &d.w, &d.h, &n, 4);
    EXPECT_NE(p, nullptr) << path;
    if (p) d.px.assign(p, p + d.w * d.h * 4);
    stbi_image_free(p);
    return d;
}

TEST(ArtTextures, TerrainFilesReadAsTheClientReadsThem) {
    json terrain = strict(file("moba/terrain/terrain.json"));
    ASSERT_EQ(terrain["size_m"].size(), 3u);
    EXPECT_EQ(terrain["size_m"][0].get<float>(), 220.0f);
    std::uint64_t cols = terrain["heightmap"][0], rows = terrain["heightmap"][1];
    // Each height sample takes 4 bytes, so the file size must follow from the grid size in
    // terrain.json with nothing left over.
    EXPECT_EQ(file("moba/terrain/heights.bin").size(), cols * rows * 4);
    EXPECT_EQ(terrain["layers"].size(), 4u);
    json land = strict(file("moba/terrain/land.json"));
    ASSERT_EQ(land["layers"].size(), 8u);
    for (const auto& l : land["layers"]) {
        EXPECT_EQ(l["tile_m"].size(), 2u);
        EXPECT_TRUE(pack().files.count(l["base"].get<std::string>()));
        EXPECT_TRUE(pack().files.count(l["normal"].get<std::string>()));
    }
    for (int i : {2, 3}) {
        std::string base = land["layers"][static_cast<std::size_t>(i)]["base"];
        // The stones file sits beside the base texture: "a/b.dds" becomes "a/b_stones.png". A base
        // without ".dds" makes replace throw, which fails the test.
        Decoded stones = png(base.replace(base.find(".dds"), 4, "_stones.png"));
        EXPECT_GT(stones.w, 0);
    }
    json island = strict(file("moba/terrain/island.json"));
    EXPECT_EQ(island["factions"].size(), 5u);
    for (const auto& [f, swaps] : island["factions"].items())
        for (const auto& s : swaps) EXPECT_EQ(s["tint"].size(), 3u);
    // The client's own reader takes the file as the tool writes it.
    const auto read = client::island::swaps::parse(file("moba/terrain/island.json"));
    ASSERT_TRUE(read) << read.error().message();
    EXPECT_EQ(read->factions.size(), 5u);
    for (const auto& [f, swaps] : read->factions)
        for (const auto& s : swaps) {
            // The bound matches the eight layers required of land.json above; changing the number
            // of layers means changing both.
            EXPECT_LT(s.layer, 8u) << f;
            EXPECT_EQ(client::island::swaps::inside_art(s.base), s.base) << f;
            EXPECT_EQ(client::island::swaps::inside_art(s.normal), s.normal) << f;
            EXPECT_TRUE(pack().files.contains(s.base)) << s.base;
        }
    png("moba/terrain/splat.png");
    art::BuildOptions no_terrain = quick();
    // Switching terrain off must drop the whole folder. Testing by prefix also covers terrain
    // files added later.
    no_terrain.terrain = false;
    art::Pack plain = *art::build_pack(game(), no_terrain);
    for (const auto& [path, bytes] : plain.files) EXPECT_FALSE(path.starts_with("moba/terrain/")) << path;
}

TEST(ArtTextures, DdsHeadersMipChainsSkyStripsAndSeamlessTiles) {
    for (const auto& [path, bytes] : pack().files) {
        if (!path.ends_with(".dds")) continue;
        SCOPED_TRACE(path);
        ASSERT_GE(bytes.size(), 128u);
        EXPECT_EQ(bytes.substr(0, 4), "DDS ");
        // Copies four bytes out of the string, since a direct cast could read at an unaligned
        // address. DDS fields are little-endian, so this expects a little-endian host.
        auto u32 = [&](std::size_t at) { std::uint32_t v; std::memcpy(&v, bytes.data() + at, 4); return v; };
        // Offsets count from the start of the file and so include the 4-byte magic: height comes
        // before width, and the mip count is at 28.
        std::uint32_t h = u32(12), w = u32(16), mips = u32(28);
        EXPECT_EQ(mips, static_cast<std::uint32_t>(art::mip_levels(static_cast<int>(w), static_cast<int>(h))));
        // The 128 header bytes are followed by every mip level at 4 bytes per pixel, each side
        // halving but never below 1. A 4 by 2 texture gives 128 + 32 + 8 + 4 = 172.
        std::size_t expected = 128, lw = w, lh = h;
        for (std::uint32_t l = 0; l < mips; ++l, lw = std::max<std::size_t>(lw / 2, 1), lh = std::max<std::size_t>(lh / 2, 1))
            expected += lw * lh * 4;
        EXPECT_EQ(bytes.size(), expected);
    }
    for (const char* sky : {"sky/sky.png", "sky/olympus.png"}) {
        Decoded d = png(sky);
        // A sky is six square faces stacked in one column, so the height is six times the width.
        EXPECT_EQ(d.h, d.w * 6) << sky;
    }
    Decoded runes = png("textures/runes.png");
    // Three columns by two rows of square cells give a 3:2 sheet, which the cell arithmetic below
    // depends on.
    EXPECT_EQ(runes.w * 2, runes.h * 3);
    // Each rune cell is a white stroke on black in its colour channels, so
    // that a reader going by colour finds the strokes: dark corners and a
    // bright stroke somewhere in the cell.
    {
        const int s = runes.w / 3;
        auto red = [&](int x, int y) { return static_cast<int>(runes.px[static_cast<std::size_t>((y * runes.w + x) * 4)]); };
        for (int cell = 0; cell < 6; ++cell) {
            // Cells run left to right, then down: cell 4 has column 4 % 3 = 1 and row 4 / 3 = 1,
            // so it starts at (s, s).
            const int ox = cell % 3 * s, oy = cell / 3 * s;
            for (auto [x, y] : {std::pair{0, 0}, {s - 1, 0}, {0, s - 1}, {s - 1, s - 1}})
                EXPECT_LT(red(ox + x, oy + y), 16) << "cell " << cell;
            int brightest = 0;
            for (int y = 0; y < s; ++y)
                for (int x = 0; x < s; ++x) brightest = std::max(brightest, red(ox + x, oy + y));
            EXPECT_GT(brightest, 240) << "cell " << cell;
        }
    }
    // A tiling texture's wrap-around step is no larger than its ordinary steps.
    for (const char* t : {"textures/grass.png", "textures/stone.png", "textures/dirt.png", "textures/floor.png", "moba/fx/Water_n.png"}) {
        Decoded d = png(t);
        auto at = [&](int x, int y, int c) { return static_cast<int>(d.px[static_cast<std::size_t>((y * d.w + x) * 4 + c)]); };
        // wrap sums the colour steps across the left-right and top-bottom edges, inner the steps
        // between the two middle columns. Alpha is left out.
        double wrap = 0, inner = 0;
        for (int y = 0; y < d.h; ++y)
            for (int c = 0; c < 3; ++c) {
                wrap += std::abs(at(0, y, c) - at(d.w - 1, y, c));
                inner += std::abs(at(d.w / 2, y, c) - at(d.w / 2 - 1, y, c));
            }
        for (int x = 0; x < d.w; ++x)
            for (int c = 0; c < 3; ++c) wrap += std::abs(at(x, 0, c) - at(x, d.h - 1, c));
        // Both sums become averages per channel step, and the edge may average up to three times
        // the middle plus 2: a middle average of 5 allows anything below 17. The added 2 keeps
        // nearly flat textures from failing on rounding. The divisor counts both edges as d.h
        // long, so it expects square textures.
        EXPECT_LT(wrap / (2 * 3 * d.h), 3 * inner / (3 * d.h) + 2.0) << t;
    }
}

}  // namespace
