// Props from the game's own art library: which names they are, and how a
// waiting entity gets its model once the library has loaded it.
#include <gtest/gtest.h>

#include "client/battle/details/bloom.h"
#include "client/battle/details/pending.h"
#include "render/gltf/gltf.h"

namespace {

namespace details = client::battle::details;

TEST(PendingArt, NamesByTheirFourCharacterPrefix) {
    for (const char* yes : {"pxl_", "pxl_flower_1", "pxl_sunflower"}) EXPECT_TRUE(details::art_backed(yes)) << yes;
    for (const char* no : {"pxl", "px", "", "Pxl_flower", "pxlflower", "Rock_1"}) EXPECT_FALSE(details::art_backed(no)) << no;
}

TEST(PendingArt, BloomsByThirdsOfTheirSpan) {
    EXPECT_FALSE(details::bloom(0.21f));
    EXPECT_FALSE(details::bloom(0.3f));
    EXPECT_EQ(details::bloom(0.22f), "pxl_flower_1");
    EXPECT_EQ(details::bloom(0.25f), "pxl_flower_7");
    EXPECT_EQ(details::bloom(0.2999f), "pxl_sunflower");
}

TEST(PendingArt, WaitsUntilTheLibraryHasTheProp) {
    engine::App app;
    engine::init_asset<render::gltf::Gltf>(app);
    client::art::Art art;
    auto& gltfs = app.world().resource_mut<client::art::GltfStore>().get();
    render::gltf::Gltf flower;
    flower.scenes.push_back({});
    const auto loaded = gltfs.add(std::move(flower));
    art.props["pxl_flower_1"] = {loaded, {1, 1, 1}};
    // A prop the library names but has not loaded, and one it never names.
    art.props["pxl_flower_7"] = {client::art::GltfHandle{}, {1, 1, 1}};
    app.insert_resource(std::move(art));
    app.add_systems(engine::Update, ENGINE_SYSTEM(details::ready));
    auto& w = app.world();
    const auto a = w.spawn(details::PendingArt{"pxl_flower_1"});
    const auto b = w.spawn(details::PendingArt{"pxl_flower_7"});
    const auto c = w.spawn(details::PendingArt{"pxl_never"});
    app.update();
    app.update();
    EXPECT_FALSE(w.get<details::PendingArt>(a));
    ASSERT_TRUE(w.get<render::gltf::SceneRoot>(a));
    EXPECT_EQ(w.get<render::gltf::SceneRoot>(a)->scene.gltf, loaded);
    for (const auto e : {b, c}) {
        EXPECT_TRUE(w.get<details::PendingArt>(e));
        EXPECT_FALSE(w.get<render::gltf::SceneRoot>(e));
    }
}

}  // namespace
