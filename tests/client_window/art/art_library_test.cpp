// The art library's loading and queries on temp-folder fixtures, and the
// placeholder pack loaded whole.
#include "client/art/art.h"

#include "logging/logging.h"

#include "art_helpers.h"
#include "pack.h"
#include "scene.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

namespace {

namespace fs = std::filesystem;
using client::art::Art;
using client::art::Clip;
using data::model::unit::ModelClass;

// Builds a minimal model: one box on a node called Crate. That name is what node_names is expected
// to return once the file has gone through the loader.
std::string tiny_glb() {
    art::Scene s;
    const int n = s.add_node("Crate");
    s.material({"wood"});
    art::add_box(s.nodes[n].prims.emplace_back(art::Prim{"wood", {}, {}}), {0, 0.5f, 0}, {1, 1, 1});
    return art::write_glb(s);
}

// A temporary art folder tied to the object's life. The process id keeps test programs running
// side by side apart. The constructor only clears what an earlier run left and creates nothing;
// the folder appears with the first put.
struct Folder {
    fs::path dir;
    explicit Folder(const std::string& tag) : dir(fs::temp_directory_path() / (tag + std::to_string(::getpid()))) {
        fs::remove_all(dir);
    }
    ~Folder() { fs::remove_all(dir); }
    void put(const std::string& path, const std::string& text) const {
        fs::create_directories((dir / path).parent_path());
        std::ofstream(dir / path, std::ios::binary) << text;
    }
};

// An app with just asset loading and glTF reading. The root must be the folder handed to
// client::art::load, because asset paths such as props/dup.glb are relative to it.
struct Loader {
    engine::App app;
    explicit Loader(const fs::path& root) {
        app.add_plugin(engine::AssetPlugin{root, 2});
        app.add_plugin(render::gltf::GltfPlugin{});
    }
    engine::AssetServer& server() { return *app.world().resource_mut<engine::AssetServer>(); }
    // Runs frames until nothing is pending, for at most 2000 rounds with a sleep of a millisecond
    // in each. It gives up silently, so a caller checks settled itself. One further frame runs in
    // either case.
    void settle(const Art& art) {
        for (int i = 0; i < 2000 && !art.settled(server()); ++i) {
            app.update();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        app.update();
    }
    const client::art::GltfStore& gltfs() { return app.world().resource<client::art::GltfStore>(); }
};

data::model::unit::UnitDef unit(const std::string& faction, std::optional<std::string> art_name,
                                ModelClass cls = ModelClass::LightInfantry) {
    data::model::unit::UnitDef u;
    u.faction = faction;
    u.art = std::move(art_name);
    u.model = cls;
    return u;
}

TEST(ArtLibrary, EdgeCasesOfTheFolderAndTheData) {
    Folder f("art_library_edges_");
    const std::string glb = tiny_glb();
    f.put("units/gaitmodel.glb", glb);
    // A gait of 0 m/s is dropped while the run beside it is kept, and an attack_impact of 1 counts
    // as no impact share.
    f.put("units/gaitmodel.json", R"({"walk_mps": 0, "run_mps": 3.2, "attack_impact": 1})");
    f.put("units/strmodel.glb", glb);
    // The speed is a string and is ignored, but the valid attack_impact in the same file is still
    // used.
    f.put("units/strmodel.json", R"({"walk_mps": "1.5", "attack_impact": 0.4})");
    f.put("units/shared.glb", glb);
    // Not a real image; the texture entries are checked by key only, so the content does not
    // matter here.
    f.put("units/textures/fb_red.png", "png");
    f.put("units/textures/fc_red.png", "png");
    f.put("units/fh_worker.glb", glb);
    f.put("units/fh_heavy_cavalry.glb", glb);
    // Sits exactly where ../evil leads from the units folder, so the model is kept out by the
    // check on its name and not by a missing file.
    f.put("evil.glb", glb);
    f.put("structures/tower.glb", glb);
    f.put("nature/rock.glb", glb);
    // A bad component falls back to 1 on its own, giving {2, 1, 1}; a size that is no list at all,
    // as for crate, gives 1 for all three.
    f.put("nature/rock.json", R"({"size": [2, "x"]})");
    f.put("nature/dup.glb", glb);
    // The same name in two folders makes one prop, and the file in props wins over the one in
    // nature.
    f.put("props/dup.glb", glb);
    f.put("props/crate.glb", glb);
    f.put("props/crate.json", R"({"size": 5})");
    f.put("props/LOUD.GLB", glb);

    data::model::GameData gd = art_test::game();
    gd.units.clear();
    gd.heroes.clear();
    gd.looks.heroes.clear();
    gd.units["a_none"] = unit("fa", std::nullopt);
    gd.units["b_gaits"] = unit("fa", "gaitmodel");
    gd.units["c_string"] = unit("fa", "strmodel");
    // Two factions name the same model. It is listed once, belongs to fb from d_share, and so the
    // red texture of fc is not taken up.
    gd.units["d_share"] = unit("fb", "shared");
    gd.units["e_share"] = unit("fc", "shared");
    gd.units["f_slash"] = unit("fa", "../evil");
    // No unit names the two fh models; the hero's faction brings them in.
    data::model::progression::Hero hero;
    hero.name = "h1";
    hero.faction = "fh";
    gd.heroes["h1"] = hero;

    logging::Capture capture;
    Loader loader(f.dir);
    const Art art = client::art::load(f.dir, gd, loader.server());
    const auto& gltfs = loader.gltfs();

    // Before anything finished: nothing loaded of every model and prop.
    EXPECT_EQ(art.progress(gltfs), (std::pair<std::size_t, std::size_t>{0, art.models.size() + art.props.size()}));
    EXPECT_EQ(art.models.size(), 5u);  // gaitmodel, strmodel, shared, fh_worker, fh_heavy_cavalry
    EXPECT_FALSE(art.unit_model(gd, "a_none"));
    ASSERT_TRUE(art.models.count("gaitmodel"));
    EXPECT_EQ(art.models.at("gaitmodel").gaits, (std::vector<std::pair<Clip, float>>{{Clip::Run, 3.2f}}));
    EXPECT_FALSE(art.impact_share("gaitmodel"));
    EXPECT_TRUE(art.models.at("strmodel").gaits.empty());
    EXPECT_FLOAT_EQ(art.impact_share("strmodel").value_or(0), 0.4f);
    EXPECT_EQ(art.unit_model(gd, "e_share"), "shared");
    EXPECT_EQ(art.models.at("shared").faction, "fb");
    EXPECT_TRUE(art.textures.count({"fb", "red"}));
    EXPECT_FALSE(art.textures.count({"fc", "red"}));
    // A name that is no plain path component is skipped with its warning.
    EXPECT_FALSE(art.unit_model(gd, "f_slash"));
    bool warned = false;
    for (const auto& r : capture.at(logging::Level::warn, "art"))
        for (const auto& field : r.fields) warned |= field.key == "name" && field.value == "../evil";
    EXPECT_TRUE(warned);
    EXPECT_EQ(art.avatar_model(gd, "h1", 0), "fh_worker");
    EXPECT_EQ(art.avatar_model(gd, "h1", 7), "fh_heavy_cavalry");
    EXPECT_FALSE(art.avatar_model(gd, "nobody", 1));

    EXPECT_EQ(art.props.size(), 4u);  // tower, rock, dup, crate; LOUD.GLB is not a prop
    EXPECT_EQ(art.props.at("rock").size, (std::array<float, 3>{2, 1, 1}));
    EXPECT_EQ(art.props.at("crate").size, (std::array<float, 3>{1, 1, 1}));
    EXPECT_EQ(loader.server().path(art.props.at("dup").gltf.id()), "props/dup.glb");
    // The argument is a prefix, an empty one matches all, and the names come back sorted.
    EXPECT_EQ(art.prop_names(""), (std::vector<std::string>{"crate", "dup", "rock", "tower"}));
    EXPECT_EQ(art.prop_names("r"), (std::vector<std::string>{"rock"}));
    EXPECT_TRUE(art.props_loading(gltfs));

    loader.settle(art);
    const auto [loaded, total] = art.progress(loader.gltfs());
    EXPECT_EQ(loaded, total);
    EXPECT_TRUE(art.settled(loader.server()));
    EXPECT_FALSE(art.props_loading(loader.gltfs()));
    EXPECT_TRUE(art.scene("shared", loader.gltfs()));
    EXPECT_EQ(art.node_names("shared", loader.gltfs()), (std::vector<std::string>{"Crate"}));
    EXPECT_TRUE(art.prop("rock", loader.gltfs()));

    bool info = false;
    for (const auto& r : capture.at(logging::Level::info, "art")) info |= r.message == "art loaded" && r.fields.size() == 3;
    EXPECT_TRUE(info);
}

TEST(ArtLibrary, SafeNamesAreAsciiWordsOnly) {
    for (const char* ok : {"humans_footman", "a-b", "X9"}) EXPECT_TRUE(client::art::safe_name(ok)) << ok;
    // The dot is refused even inside a name, so neither an extension nor a step to a parent folder
    // gets through.
    for (const char* bad : {"", "../x", "a/b", "a\\b", "a b", "é", ".", "a.b"}) EXPECT_FALSE(client::art::safe_name(bad)) << bad;
}

TEST(ArtLibrary, NoFolderGivesAnEmptyLibrary) {
    Folder f("art_library_none_");
    Loader loader(f.dir / "missing");
    const Art art = client::art::load(f.dir / "missing", art_test::game(), loader.server());
    EXPECT_TRUE(art.models.empty());
    EXPECT_TRUE(art.props.empty());
    // With nothing requested there is nothing to wait for, so this holds without running a frame.
    EXPECT_TRUE(art.settled(loader.server()));
}

TEST(ArtLibrary, ThePlaceholderPackLoadsWhole) {
    Folder f("art_library_pack_");
    ASSERT_TRUE(art::write_pack(art_test::pack(), f.dir));
    std::size_t unit_files = 0, prop_files = 0;
    for (const auto& [path, bytes] : art_test::pack().files) {
        // The 6 is the length of "units/", so a second slash means a deeper folder: units/a.glb
        // counts, units/x/a.glb does not.
        if (path.starts_with("units/") && path.ends_with(".glb") && path.find('/', 6) == std::string::npos) ++unit_files;
        for (const char* folder : {"structures/", "nature/", "props/"})
            if (path.starts_with(folder) && path.ends_with(".glb")) ++prop_files;
    }
    Loader loader(f.dir);
    const Art art = client::art::load(f.dir, art_test::game(), loader.server());
    EXPECT_EQ(art.models.size(), unit_files);
    // Fewer props than files is allowed, because files of one name in different folders become a
    // single prop.
    EXPECT_LE(art.props.size(), prop_files);
    EXPECT_GT(art.props.size(), 0u);
    loader.settle(art);
    EXPECT_TRUE(art.settled(loader.server()));
    const auto [loaded, total] = art.progress(loader.gltfs());
    EXPECT_EQ(loaded, total);
    for (const auto& [name, m] : art.models) EXPECT_TRUE(loader.gltfs().get(m.gltf)) << name;
}

}  // namespace
