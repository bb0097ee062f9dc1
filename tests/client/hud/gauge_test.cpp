// The gauge materials on the CPU: each record is its vectors in field
// order, the plugin registers the five kinds and nothing else, and a record
// written unchanged is never uploaded again.
#include "client/hud/gauge/gauge.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "client/art/root.h"
#include "client/states/app_state.h"
#include "client/theme/plugin.h"
#include "engine/engine.h"
#include "ui/ui.h"

namespace {

namespace gauge = client::hud::gauge;
using ui::Float4;

// An art folder that does not exist: nothing is loaded from it.
std::filesystem::path no_art() { return std::filesystem::temp_directory_path() / "varnholt-gauge-no-art"; }

// A small app with the gauge materials and no renderer, so the uploads stay queued until a test
// takes them. The world reference is declared after the app because it is bound to it.
struct GaugeApp {
    engine::App app;
    engine::World& w = app.world();
    GaugeApp() {
        app.add_plugin(engine::AssetPlugin(no_art(), 1));
        app.insert_resource(client::art::ArtRoot{no_art()});
        app.add_plugin(ui::UiPlugin{});
        app.add_plugin(gauge::GaugePlugin{});
    }
    // Taking the uploads empties the queue, so each call returns what was queued since the last
    // one.
    std::vector<ui::MaterialRecords::Upload> uploads() { return w.resource_mut<ui::MaterialRecords>()->take_uploads(); }
    template <class M>
    engine::Assets<M>& store() {
        return w.resource_mut<engine::Assets<M>>().get();
    }
};

// The eight components all differ, so a swapped, repeated or missing vector cannot go unnoticed.
TEST(GaugeMaterials, EachRecordIsItsVectorsInFieldOrder) {
    const Float4 a{1, 2, 3, 4}, b{5, 6, 7, 8};
    const struct {
        const char* name;
        std::vector<Float4> record;
        std::vector<Float4> expected;
    } cases[] = {
        {"bar", gauge::XpBarMaterial{{a, b}}.record(), {a, b}},
        {"medal", gauge::MedalMaterial{{a}}.record(), {a}},
        {"gem", gauge::GemMaterial{{a, b}}.record(), {a, b}},
        {"halo", gauge::HaloMaterial{{a}}.record(), {a}},
        {"crest", gauge::CrestMaterial{{a, b}}.record(), {a, b}},
    };
    for (const auto& c : cases) EXPECT_EQ(c.record, c.expected) << c.name;
    EXPECT_EQ(gauge::XpBarMaterial{}.texture(), 0u) << "no texture";
}

// Builds its own app and not GaugeApp, because the kinds have to be counted between adding the two
// plugins.
TEST(GaugeMaterials, ThePluginRegistersTheFiveKindsAndNothingElse) {
    engine::App bare;
    bare.add_plugin(ui::UiPlugin{});
    // Compared as a difference, so kinds that the interface itself registers do not matter.
    const std::size_t kinds = bare.world().resource<ui::MaterialKinds>().names.size();
    bare.add_plugin(gauge::GaugePlugin{});
    auto& w = bare.world();
    EXPECT_EQ(w.resource<ui::MaterialKinds>().names.size(), kinds + 5);
    // The count alone would not tell which kinds were added, so the store of each one is looked up
    // too.
    EXPECT_TRUE(w.has<engine::Assets<gauge::XpBarMaterial>>());
    EXPECT_TRUE(w.has<engine::Assets<gauge::MedalMaterial>>());
    EXPECT_TRUE(w.has<engine::Assets<gauge::GemMaterial>>());
    EXPECT_TRUE(w.has<engine::Assets<gauge::HaloMaterial>>());
    EXPECT_TRUE(w.has<engine::Assets<gauge::CrestMaterial>>());
}

// Users of the gauges write their state every frame without asking whether it changed, so the
// upload step has to filter out the equal records.
TEST(GaugeMaterials, WritingAnUnchangedRecordUploadsNothing) {
    GaugeApp g;
    gauge::XpBarMaterial bar;
    bar.bar = {{0.3f, 0.5f, 0, 0}, {0, 1, 0.4f, 0}};
    const auto hb = g.store<gauge::XpBarMaterial>().add(bar);
    const auto hm = g.store<gauge::MedalMaterial>().add({{{0.5f, 0, 0, 0}}});
    const auto hg = g.store<gauge::GemMaterial>().add({{{1, 0, 0, 0}, {1, 0, 0, 0}}});
    const auto hh = g.store<gauge::HaloMaterial>().add({{{1, 1, 0, 0}}});
    const auto hc = g.store<gauge::CrestMaterial>().add({{{1, 36, 44, 100}, {60, 20, 0, 0.5f}}});
    g.app.update();
    // Taking these five also clears the queue, so the loop below starts from nothing.
    EXPECT_EQ(g.uploads().size(), 5u) << "each new material once";

    // What a user does every frame: write its state, here the same.
    for (int frame = 0; frame < 100; ++frame) {
        // get_mut gives write access whether or not the value differs, so skipping the upload has
        // to rest on the contents of the record.
        g.store<gauge::XpBarMaterial>().get_mut(hb)->bar.state[0] = 0.3f;
        g.store<gauge::MedalMaterial>().get_mut(hm)->medal.state[0] = 0.5f;
        g.store<gauge::GemMaterial>().get_mut(hg)->gem.state[0] = 1;
        g.store<gauge::HaloMaterial>().get_mut(hh)->halo.state[0] = 1;
        // This is the last component of the crest's second vector, which was created as 0.5.
        g.store<gauge::CrestMaterial>().get_mut(hc)->crest.gem[3] = 0.5f;
        g.app.update();
        // A fatal check, so a failure stops at the first bad frame and does not repeat up to a
        // hundred times.
        ASSERT_TRUE(g.uploads().empty()) << "frame " << frame;
    }

    // A real change goes up once; writing it again does not.
    g.store<gauge::XpBarMaterial>().get_mut(hb)->bar.state[0] = 0.31f;
    g.app.update();
    // Kept in a variable because asking again would return an empty list.
    const auto up = g.uploads();
    ASSERT_EQ(up.size(), 1u);
    EXPECT_EQ(up[0].material.id, hb.id());
    // The first component of the first vector is state[0]. The value is copied and not computed,
    // so an exact comparison is right.
    EXPECT_EQ(up[0].record.record[0][0], 0.31f);
    // 0.31 is now the value last uploaded, so the comparison must be with that and not with the
    // original 0.3.
    g.store<gauge::XpBarMaterial>().get_mut(hb)->bar.state[0] = 0.31f;
    g.app.update();
    EXPECT_TRUE(g.uploads().empty());
}

}  // namespace
