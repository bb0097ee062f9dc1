// The icon atlas's index reader, the cell of a name, aliases, the material
// cache at 8-bit precision, and preparation from an art folder.
#include "client/hud/icon/icons.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "client/hud/icon/atlas.h"
#include "client/hud/icon/plugin.h"
#include "client/load_game.h"
#include "logging/logging.h"

namespace {

namespace icon = client::hud::icon;

// The object form names its fields, while the array form gives columns, rows and icons by
// position. Comparing the two whole results shows that both end in the same index.
TEST(IconAtlas, IndexReaderAcceptsBothFormsAndRefusesFaultsWithTheirPlace) {
    const auto object = icon::read_index(R"({"columns": 8, "rows": 4, "icons": {"gold": 10, "time": 3}})");
    ASSERT_TRUE(object) << object.error();
    EXPECT_EQ(object->columns, 8u);
    EXPECT_EQ(object->rows, 4u);
    EXPECT_EQ(object->icons.at("gold"), 10u);
    const auto array = icon::read_index(R"([8, 4, {"gold": 10, "time": 3}])");
    ASSERT_TRUE(array) << array.error();
    EXPECT_EQ(*array, *object);

    // Each expected text is searched for inside the message, so an entry may give only a part of
    // it. A place points at the start of the offending token: in the first text the second
    // "columns" opens at column 16, in the second the repeated "gold" at column 48. 4294967296 is
    // one more than 32 bits hold.
    const struct {
        const char* text;
        const char* error;
    } faults[] = {
        {R"({"columns": 8, "columns": 8, "rows": 4, "icons": {}})", "duplicate field `columns` at line 1 column 16"},
        {R"({"columns": 8, "rows": 4, "icons": {"gold": 1, "gold": 2}})", "duplicate field `gold` at line 1 column 48"},
        {R"({"columns": 8, "icons": {}})", "missing field `rows`"},
        {R"({"columns": 4294967296, "rows": 4, "icons": {}})", "invalid value"},
        {R"({"columns": 8, "rows": 4, "icons": {"gold": -1}})", "invalid"},
        {"not json", "expected a value at line 1 column 2"},
    };
    for (const auto& f : faults) {
        const auto r = icon::read_index(f.text);
        ASSERT_FALSE(r) << f.text;
        EXPECT_NE(r.error().find(f.error), std::string::npos) << f.text << " -> " << r.error();
    }
}

// Mutated indexes (bytes replaced, dropped, doubled, cut short) are read
// or refused with a place, never a crash; what is read keeps every icon
// inside the atlas once checked.
TEST(IconAtlas, MutatedIndexesAreReadOrRefusedAndCheckedCellsStayInside) {
    const std::string good = R"({"columns": 4, "rows": 2, "icons": {"gold": 7, "time": 3, "lock": 0}})";
    std::uint32_t seed = 2024;
    // A linear congruential generator on wrapping 32-bit arithmetic. The constant seed gives the
    // same 3000 texts on every run, and the low 8 bits are dropped because they repeat with short
    // periods.
    auto next = [&seed] { return seed = seed * 1664525u + 1013904223u, seed >> 8; };
    // JSON punctuation, a digit, a sign, an exponent letter, a NUL and two bytes that are not
    // valid UTF-8 on their own. Each element is one byte, so sizeof below is also the element
    // count.
    const char bytes[] = {'{', '}', '[', ']', '"', ':', ',', '9', '-', 'e', ' ', '\\', '\0', '\xff', '\xc3'};
    std::size_t read = 0;
    for (int n = 0; n < 3000; ++n) {
        std::string s = good;
        // One to four edits. The loop stops once the text is empty, since the position below is
        // taken modulo its size.
        for (int edits = 1 + int(next() % 4); edits > 0 && !s.empty(); --edits) {
            const std::size_t at = next() % s.size();
            switch (next() % 4) {
                case 0: s[at] = bytes[next() % sizeof(bytes)]; break;
                case 1: s.erase(at, 1); break;
                // Doubles a run of one to six bytes in place; substr shortens the run at the end
                // of the text.
                case 2: s.insert(at, s.substr(at, 1 + next() % 6)); break;
                // Cuts everything from this position on. Position 0 leaves an empty text, which
                // the reader must handle too.
                default: s.resize(at); break;
            }
        }
        const auto r = icon::read_index(s);
        if (!r) {
            EXPECT_FALSE(r.error().empty()) << s;
            continue;
        }
        ++read;
        // Checking warns of cells past the atlas, which mutated numbers often cause; the capture
        // takes those messages while it lives.
        logging::Capture quiet;
        const auto kept = icon::checked(*r);
        // Widened to 64 bits before multiplying, because mutated columns and rows may be large
        // enough for their product to overflow 32 bits.
        const std::uint64_t cells = std::uint64_t{std::max(kept.columns, 1u)} * std::max(kept.rows, 1u);
        for (const auto& [name, cell] : kept.icons) EXPECT_LT(cell, cells) << s;
    }
    // Without this a reader that refused every text would pass, and the cell check above would
    // never run.
    EXPECT_GT(read, 0u) << "some mutations stay readable";
}

TEST(IconAtlas, CellsAliasesAndTheBackOfThePaint) {
    icon::Icons icons;
    icons.columns = 8;
    icons.rows = 4;
    icons.index = {{"gold", 10}, {"bolt", 5}};
    icons.aliases = {{"Thunder Call", "bolt"}};
    const icon::Paint plain{ui::Color::white(), ui::Color::black(), std::nullopt, 0};
    // A cell is its left, top, width and height as fractions of the texture. Cell 10 of 8 columns
    // is column 2, row 1, so it starts at 2/8 and 1/4 and measures 1/8 by 1/4.
    EXPECT_EQ(icons.style("gold", plain).cell, (icon::Float4{0.25f, 0.25f, 0.125f, 0.25f}));
    EXPECT_EQ(icons.style("Thunder Call", plain).cell, icons.style("bolt", plain).cell);
    // A name found neither in the index nor among the aliases draws cell 0.
    EXPECT_EQ(icons.style("nothing", plain).cell, (icon::Float4{0, 0, 0.125f, 0.25f}));
    EXPECT_EQ(icons.style("gold", plain).back, (icon::Float4{0, 0, 0, 0}));
    const icon::Paint backed{ui::Color::white(), ui::Color::black(), ui::Color::linear(0.2f, 0.3f, 0.4f, 0.1f), 0.5f};
    // The back colour's own alpha of 0.1 is not kept: a paint with a back always gets 1 here, and
    // all zeros mean no back, as checked above.
    EXPECT_EQ(icons.style("gold", backed).back, (icon::Float4{0.2f, 0.3f, 0.4f, 1}));
    EXPECT_EQ(icons.style("gold", backed).state, (icon::Float4{0, 0, 0.5f, 0}));

    // No columns or rows count as one: the whole texture.
    icon::Icons empty;
    empty.index = {{"gold", 0}};
    EXPECT_EQ(empty.style("gold", plain).cell, (icon::Float4{0, 0, 1, 1}));
}

TEST(IconAtlas, MaterialsAreSharedPerNameAsGivenAtEightBits) {
    engine::Assets<icon::IconMaterial> store;
    icon::Icons icons;
    icons.index = {{"bolt", 1}};
    icons.aliases = {{"Thunder Call", "bolt"}};
    // The two paints differ by less than the key can hold. In 8 bits the reds are 127.5 and
    // 127.63, the same level, and both glows come to 55 hundredths; rounding 0.555 to the nearest
    // would give 56 and split them.
    const icon::Paint a{ui::Color::srgb(0.5f, 0.5f, 0.5f), ui::Color::black(), std::nullopt, 0.554f};
    icon::Paint b = a;
    b.tint = ui::Color::srgb(0.5f + 0.0005f, 0.5f, 0.5f);
    b.glow = 0.555f;
    EXPECT_EQ(icon::key_of("bolt", a).glow, 55);
    EXPECT_EQ(icon::key_of("bolt", b).glow, 55);
    const auto first = icons.material("bolt", a, store);
    EXPECT_EQ(icons.material("bolt", b, store).id(), first.id());
    // Keyed by the power's name, though it draws bolt's cell.
    const auto power = icons.material("Thunder Call", a, store);
    EXPECT_NE(power.id(), first.id());
    EXPECT_EQ(store.get(power)->style.cell, store.get(first)->style.cell);
    // One entry for "bolt", shared by both paints, and one for "Thunder Call". The count must stay
    // the same after the fresh material below.
    EXPECT_EQ(icons.cache.size(), 2u);
    // A fresh material is never shared.
    EXPECT_NE(icons.fresh("bolt", a, store).id(), first.id());
    EXPECT_EQ(icons.cache.size(), 2u);
}

TEST(IconAtlas, ACellPastTheAtlasCountsAsUnknown) {
    // A 2 by 2 atlas has cells 0 to 3, so 3 is the last one inside and 4 the first one outside.
    icon::AtlasIndex index{2, 2, {{"gold", 3}, {"far", 4}}};
    logging::Capture log;
    const auto kept = icon::checked(index);
    ASSERT_EQ(log.at(logging::Level::warn).size(), 1u);
    EXPECT_NE(log.at(logging::Level::warn).front().message.find("\"far\""), std::string::npos);
    EXPECT_EQ(kept.icons.count("gold"), 1u);
    EXPECT_EQ(kept.icons.count("far"), 0u);
    // 0 columns and rows count as one cell.
    EXPECT_EQ(icon::checked(icon::AtlasIndex{0, 0, {{"a", 0}, {"b", 1}}}).icons.size(), 1u);
}

TEST(IconAtlas, TheDefaultDataAliasesEveryPowerByItsKeyAndItsShownName) {
    const auto game = client::load_game(std::filesystem::path(VARNHOLT_SOURCE_DIR) / "data", {});
    ASSERT_TRUE(game) << game.error();
    const auto& data = game->world->data();
    const auto aliases = icon::power_aliases(data);
    std::size_t with_icon = 0;
    for (const auto& [key, power] : data.powers) {
        // A power without an icon must have no alias for its key, or its own name would no longer
        // be looked up in the index.
        if (!power.icon) {
            EXPECT_EQ(aliases.count(key), 0u) << key << " is drawn by its own name";
            continue;
        }
        ++with_icon;
        ASSERT_EQ(aliases.count(key), 1u) << key;
        EXPECT_EQ(aliases.at(key), *power.icon) << "heroes and cards name the power by its key";
        EXPECT_EQ(aliases.at(power.name), *power.icon) << power.name;
    }
    // Keeps the loop from passing on data in which no power has an icon.
    EXPECT_GT(with_icon, 0u);
    EXPECT_EQ(aliases.at("firebrand"), "flame");
    // Through Icons: the key draws the icon's cell.
    icon::Icons icons;
    icons.columns = 4;
    icons.rows = 4;
    // The cell must not be 0, which unknown names draw; otherwise the last comparison could not
    // tell a working alias from the fallback.
    icons.index = {{"flame", 6}};
    icons.aliases = aliases;
    const icon::Paint plain{};
    EXPECT_EQ(icons.style("firebrand", plain).cell, icons.style("flame", plain).cell);
    EXPECT_NE(icons.style("firebrand", plain).cell, icons.style("unknown", plain).cell);
}

TEST(IconAtlas, PreparationWarnsOfAMissingOrMalformedIndexAndReadsAGoodOne) {
    namespace fs = std::filesystem;
    // The process id keeps test processes running at once out of each other's folder. Leftovers of
    // an earlier run are removed first, since the first case needs the index to be absent.
    const fs::path dir = fs::temp_directory_path() / ("icons_prepare_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "ui");
    auto run = [&] {
        engine::App app;
        app.insert_resource(client::art::ArtRoot{dir});
        app.insert_resource(engine::AssetServer{dir});
        app.add_plugin(icon::IconPlugin{});
        app.finish();
        // Returns a copy, because the app and its world end with this call. The resource must
        // exist even when no index could be read.
        return *app.world().get_resource<icon::Icons>();
    };
    auto warning = [](const logging::Capture& c) {
        const auto w = c.at(logging::Level::warn);
        return w.empty() ? std::string() : w.front().message;
    };
    {
        logging::Capture log;
        EXPECT_TRUE(run().index.empty());
        EXPECT_EQ(warning(log), "no interface icons at ui/icons.json; run tools/varnholt-art");
    }
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // next run. The value missing after "rows" is on the second line, which the warning has to
    // name.
    std::ofstream(dir / "ui/icons.json") << "{\"columns\": 8,\n \"rows\": }";
    {
        logging::Capture log;
        EXPECT_TRUE(run().index.empty());
        EXPECT_NE(warning(log).find("run tools/varnholt-art (") , std::string::npos) << warning(log);
        EXPECT_NE(warning(log).find("line 2 column"), std::string::npos) << warning(log);
    }
    std::ofstream(dir / "ui/icons.json", std::ios::trunc) << R"({"columns": 8, "rows": 4, "icons": {"gold": 10}})";
    logging::Capture log;
    const icon::Icons good = run();
    EXPECT_TRUE(log.at(logging::Level::warn, "client::hud::icon").empty());
    EXPECT_EQ(good.columns, 8u);
    EXPECT_EQ(good.index.at("gold"), 10u);
    fs::remove_all(dir);
}

}  // namespace
