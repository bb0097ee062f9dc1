// The catalog over the placeholder pack the build writes: every name the
// default data asks for is there, and every file of it decodes.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "audio/sound.h"
#include "client/audio/catalog/catalog.h"
#include "client/audio/sounds.h"
#include "sound_helpers.h"

namespace {

const std::filesystem::path pack = VARNHOLT_ART_PACK;

TEST(SoundPack, EveryNameOfTheDefaultDataIsFoundAndPicks) {
    if (!std::filesystem::exists(pack / "audio")) GTEST_SKIP() << "the build wrote no art pack";
    engine::App app;
    app.add_plugin(engine::AssetPlugin{pack, 2});
    engine::init_asset<audio::Sound>(app);
    audio::register_loaders(app.world().resource_mut<engine::AssetServer>().get());
    const auto& data = sound_test::game().world->data();
    const auto started = std::chrono::steady_clock::now();
    const auto sounds =
        client::audio::build_catalog(pack, app.world().resource_mut<engine::AssetServer>().get(), data, 42);
    // The time is recorded for the report only; no limit is set on it.
    const auto took = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
    RecordProperty("catalog_ms", std::to_string(took));

    // The names come from three places: the built-in list, the sounds of the powers, and five
    // voice lines for each faction. A faction or power added to the data is therefore checked
    // without a change here.
    std::vector<std::string> names(client::audio::catalog::builtin_names().begin(),
                                   client::audio::catalog::builtin_names().end());
    for (const auto& [key, name] : sounds.powers) names.push_back(name);
    for (const auto& [faction, f] : data.factions)
        for (const char* line : {"select", "move", "attack", "annoyed", "repair"})
            names.push_back(client::audio::voice_name(faction, line));
    for (const auto& name : names) {
        EXPECT_TRUE(sounds.sounds.contains(name)) << name;
        // Being in the catalog is not enough, since a name must also yield a sound when picked.
        EXPECT_TRUE(client::audio::pick(sounds, name, 3)) << name;
    }
    EXPECT_TRUE(sounds.din && sounds.march && sounds.travel && sounds.xp);
    EXPECT_EQ(sounds.beds.size(), 6u);

    // Every file loads.
    const auto& server = app.world().resource<engine::AssetServer>();
    // Updates let finished loads be counted. The loop sleeps at most 2000 times 5 ms, about 10 s,
    // and the check on loading below catches a timeout.
    for (int i = 0; i < 2000 && server.counts().loading > 0; ++i) {
        app.update();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    const auto counts = server.counts();
    EXPECT_EQ(counts.loading, 0u);
    EXPECT_EQ(counts.failed, 0u);
    // Zero loading and zero failed would also hold if nothing had been requested, so this shows
    // that files were really loaded.
    EXPECT_GT(counts.loaded, names.size());
}

}  // namespace
