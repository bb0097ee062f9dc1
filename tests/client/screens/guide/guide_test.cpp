// The guide page built over an art folder with and without its pictures:
// ten cards alternating sides, badges I to X, a picture where its file
// exists and the placeholder elsewhere.
#include "client/screens/guide/guide.h"

#include <gtest/gtest.h>

#include <fstream>

#include "../screens_helpers.h"
#include "ui/node.h"
#include "ui/text/text.h"

namespace {

using namespace screens_test;
namespace guide = client::screens::guide;

// The counts and texts are a snapshot taken at the end of build, while the world stays open for
// further queries.
struct Built {
    engine::World world;
    std::size_t pictures = 0, placeholders = 0;
    std::vector<std::string> texts;
};

// The server may be null, and the page then has to do without pictures. Texts are appended, so
// each Built serves for one call.
void build(Built& b, const std::filesystem::path& art, engine::AssetServer* server) {
    engine::CommandQueue queue;
    engine::Commands commands(b.world, queue);
    const engine::Entity parent = b.world.spawn(ui::Node{});
    client::theme::chisel::Chisels chisels;
    guide::page(commands, parent, chisels, client::screens::Fonts{}, client::art::ArtRoot{art}, server);
    // The commands only record what the page wants; the counts below are right only after the
    // queue has been applied to the world.
    queue.apply(b.world);
    b.pictures = b.world.query<const guide::Picture>().count();
    b.placeholders = b.world.query<const guide::Placeholder>().count();
    for (auto [t] : b.world.query<const ui::text::Text>()) b.texts.push_back(t.text);
}

TEST(GuidePage, TenCardsWithTheirBadgesAndPlaceholdersWithoutPictures) {
    EXPECT_EQ(guide::picture_path("goal"), "ui/tutorial/goal.png");
    TempDir empty;
    Built b;
    build(b, empty.path, nullptr);
    EXPECT_EQ(b.pictures, 0u);
    EXPECT_EQ(b.placeholders, 10u);
    // Badges are looked up anywhere among the texts, so this proves that each one is present but
    // not which card bears it.
    for (const char* n : {"I", "II", "III", "IV", "V", "VI", "VII", "VIII", "IX", "X"})
        EXPECT_NE(std::find(b.texts.begin(), b.texts.end(), n), b.texts.end()) << n;
    EXPECT_NE(std::find(b.texts.begin(), b.texts.end(), std::string(guide::placeholder_text)), b.texts.end());

    // The cards: the picture on the left for odd numbers, on the right for
    // even ones.
    std::vector<ui::FlexDirection> sides;
    // Cards are recognised by their layout, 22 px of padding with a 40 px gap. If either value
    // changes, fewer nodes match and the size check below fails before any side is compared.
    for (auto [n] : b.world.query<const ui::Node>())
        if (n.padding == ui::UiRectVal::all(ui::Val::Px(22)) && n.column_gap == ui::Val::Px(40))
            sides.push_back(n.flex_direction);
    ASSERT_EQ(sides.size(), 10u);
    // The index counts from zero: index 0 is card I, an odd number, and expects row; index 1 is
    // card II and expects row_reverse. This relies on the query visiting the cards in page order.
    for (std::size_t i = 0; i < sides.size(); ++i)
        EXPECT_EQ(sides[i], i % 2 == 0 ? ui::FlexDirection::row : ui::FlexDirection::row_reverse) << i;
}

TEST(GuidePage, APictureIsLoadedOnlyWhereItsFileExists) {
    TempDir art;
    std::filesystem::create_directories(art.path / "ui/tutorial");
    // The content does not matter here: the existence of the file decides between picture and
    // placeholder, so bytes that no decoder would take still count as a picture.
    std::ofstream(art.path / "ui/tutorial/goal.png") << "not really a picture";
    engine::AssetServer server{art.path, 1};
    Built b;
    build(b, art.path, &server);
    EXPECT_EQ(b.pictures, 1u);
    EXPECT_EQ(b.placeholders, 9u);
    // The same folder without a server: the file is there, but nothing could load it.
    Built none;
    build(none, art.path, nullptr);
    EXPECT_EQ(none.pictures, 0u) << "no loader, no picture";
}

}  // namespace
