// The kit driven with the placeholder art pack the build writes: every
// model of the pack, and the two cut from others, loads, is prepared and
// dresses its props with the pack's own materials, and nothing is reported
// amiss on the way. With an empty art folder the props wait undressed and
// nothing is reported as an error.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "client/kit/plugin.h"
#include "logging/logging.h"
#include "render/plugin.h"

namespace {

namespace fs = std::filesystem;
namespace kit = client::kit;
using engine::Entity;

const fs::path pack_root = VARNHOLT_ART_PACK;

// Every model file of the pack and the two models cut from others.
std::vector<std::string> pack_models() {
    std::vector<std::string> names;
    for (const auto& f : fs::directory_iterator(pack_root / "moba" / "models"))
        if (f.path().extension() == ".glb") names.push_back(f.path().stem().string());
    std::sort(names.begin(), names.end());
    names.push_back("Barricade1_stake");
    names.push_back("Banner_pole");
    return names;
}

struct Pack {
    engine::App app;
    std::vector<std::pair<std::string, Entity>> props;

    explicit Pack(const fs::path& root) {
        app.add_plugin(engine::AssetPlugin{root, 2});
        app.insert_resource(client::art::ArtRoot{root});
        // The renderer without a GPU: its image loaders read the pack's
        // textures.
        app.add_plugin(render::RenderPlugin(render::Backend::noop, 64, 64));
        app.add_plugin(kit::KitPlugin{});
    }
    void place(const std::vector<std::string>& names) {
        float x = 0;
        for (const std::string& n : names)
            props.emplace_back(n, app.world().spawn(kit::KitProp{n}, engine::Transform::from_translation({x += 3, 0, 0})));
    }
    bool dressed(Entity e) { return app.world().contains<kit::Dressed>(e); }
    bool all_dressed() {
        return std::all_of(props.begin(), props.end(), [this](const auto& p) { return dressed(p.second); });
    }
    // Frames until `done` or every requested load has settled, at most
    // 20 s; then a few more, so that what settled is also unpacked.
    template <class Done>
    void run(Done done) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!done() && std::chrono::steady_clock::now() < until) {
            app.update();
            const auto& k = app.world().resource<kit::Kit>();
            const auto& server = app.world().resource<engine::AssetServer>();
            const bool settled = std::all_of(k.models.begin(), k.models.end(), [&](const auto& m) {
                const auto s = server.dependency_state(m.second.id());
                return s == engine::LoadState::loaded || s == engine::LoadState::failed;
            });
            if (settled && !k.models.empty()) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        for (int i = 0; i < 3; ++i) app.update();
    }
};

class WithThePack : public ::testing::Test {
protected:
    void SetUp() override {
        if (!fs::exists(pack_root / "moba" / "materials.json"))
            GTEST_SKIP() << "no placeholder art pack at " << pack_root << " (the build writes it with VARNHOLT_ART)";
    }
    logging::Capture log;
};

TEST_F(WithThePack, EveryModelIsPreparedAndDressesItsPropsWithThePacksMaterials) {
    const auto names = pack_models();
    ASSERT_GT(names.size(), 100u);
    Pack pack(pack_root);
    pack.app.update();
    pack.place(names);
    pack.run([&] { return pack.all_dressed(); });

    auto& w = pack.app.world();
    const auto& k = w.resource<kit::Kit>();
    ASSERT_FALSE(k.materials.empty());
    const auto& materials = w.resource<engine::Assets<render::StandardMaterial>>();
    const auto& meshes = w.resource<engine::Assets<render::Mesh>>();
    std::set<engine::AssetId> table;
    for (const auto& [name, handle] : k.materials) table.insert(handle.id());

    std::set<std::string> tags;
    for (const auto& [name, prop] : pack.props) {
        SCOPED_TRACE(name);
        const kit::Prepared* model = k.ready(name);
        ASSERT_NE(model, nullptr) << "never prepared";
        EXPECT_FALSE(model->parts.empty());
        EXPECT_GT(model->height, 0.0f);
        for (const kit::Part& part : model->parts) {
            // Every material the pack's models name is in its table.
            EXPECT_TRUE(table.count(part.material.id())) << "a part shows the fallback material";
            EXPECT_NE(materials.get(part.material), nullptr);
            EXPECT_NE(meshes.get(part.mesh), nullptr);
            if (part.node) tags.insert(*part.node);
        }
        ASSERT_TRUE(pack.dressed(prop)) << "never dressed";
        EXPECT_EQ(w.children(prop).size(), model->parts.size());
    }
    // The turrets' moving pieces arrive tagged.
    EXPECT_EQ(tags, (std::set<std::string>{"Crystal", "Pivot", "Ring"}));
    // The two derived models share their sources' files.
    EXPECT_EQ(k.models.at("Banner_pole").id(), k.models.at("Banner").id());
    EXPECT_EQ(k.models.at("Barricade1_stake").id(), k.models.at("Barricade1").id());

    // The banner's cloth is in the dye's key (green over red and blue, in
    // linear terms), so that a dyed banner shows its seat's colour.
    ASSERT_TRUE(k.materials.count("banner"));
    const render::Color cloth = materials.get(k.materials.at("banner"))->base_color;
    EXPECT_GT(cloth.g - std::max(cloth.r, cloth.b), 0.12f) << cloth.r << " " << cloth.g << " " << cloth.b;

    // The pack reads without a complaint: every texture its table names
    // is there, every model file reads.
    for (const auto& r : log.at(logging::Level::warn)) ADD_FAILURE() << r.target << ": " << r.message;
    for (const auto& r : log.at(logging::Level::error)) ADD_FAILURE() << r.target << ": " << r.message;

    // A prop placed later, of a model already prepared, is dressed in the
    // frame that first sees it.
    const Entity again = w.spawn(kit::KitProp{"Banner"}, engine::Transform{});
    pack.app.update();
    EXPECT_TRUE(pack.dressed(again));
}

TEST(WithoutArt, PropsStayUndressedAndNothingIsAnError) {
    logging::Capture log;
    const fs::path empty = fs::temp_directory_path() / ("varnholt_kit_no_art_" + std::to_string(::getpid()));
    fs::create_directories(empty);
    {
        Pack pack(empty);
        pack.app.update();
        pack.place({"Banner", "Banner_pole", "Tow_Crossbow1", "Tree_01", "Rock_01"});
        pack.run([] { return false; });
        const auto& k = pack.app.world().resource<kit::Kit>();
        EXPECT_EQ(k.models.size(), 5u);
        EXPECT_TRUE(k.prepared.empty());
        for (const auto& [name, prop] : pack.props) EXPECT_FALSE(pack.dressed(prop)) << name;
        EXPECT_TRUE(pack.app.world().children(pack.props.front().second).empty());
        // Every load has settled as failed, not still waiting.
        const auto& server = pack.app.world().resource<engine::AssetServer>();
        for (const auto& [name, handle] : k.models)
            EXPECT_EQ(server.load_state(handle.id()), engine::LoadState::failed) << name;
    }
    fs::remove_all(empty);
    for (const auto& r : log.at(logging::Level::error)) ADD_FAILURE() << r.target << ": " << r.message;
}

}  // namespace
