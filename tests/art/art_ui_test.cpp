// The interface files of the pack as the client reads them: the icon atlas
// and its index, the fonts, the menu and guide pictures.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include <ft2build.h>
#include FT_FREETYPE_H
#include <stb_image.h>

#include "art_helpers.h"
#include "fonts.h"
#include "gallery.h"
#include "icons.h"
#include "image.h"
#include "ui_images.h"

namespace {

using art_test::game;
using art_test::file;
using art_test::pack;
using nlohmann::json;

// Reads four bytes as a little-endian number, whatever the byte order of the machine: it starts at
// the highest byte, so 00 04 00 00 becomes 1024. The caller must know that at + 3 lies inside the
// string, since operator[] does not check.
std::uint32_t u32(const std::string& b, std::size_t at) {
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(b[at + static_cast<std::size_t>(i)]);
    return v;
}

// The index as the client's AtlasIndex reads it: exactly the three members,
// each once, of their types.
struct Index {
    std::uint32_t columns = 0, rows = 0;
    std::map<std::string, std::uint32_t> icons;
};
// A wrong shape shows up in two ways: the EXPECT lines record it and go on, while at() throws on a
// missing member, which ends the calling test. The size of 3 is what rules out extra members.
Index read_index(const std::string& text) {
    json j = art_test::strict(text);
    EXPECT_TRUE(j.is_object());
    EXPECT_EQ(j.size(), 3u);
    Index ix;
    ix.columns = j.at("columns").get<std::uint32_t>();
    ix.rows = j.at("rows").get<std::uint32_t>();
    EXPECT_TRUE(j.at("icons").is_object());
    for (const auto& [name, cell] : j.at("icons").items()) {
        EXPECT_TRUE(cell.is_number_unsigned()) << name;
        ix.icons[name] = cell.get<std::uint32_t>();
    }
    return ix;
}

// Alpha of one cell, row after row.
std::vector<std::uint8_t> cell_alpha(const art::Image& atlas, std::uint32_t columns, std::uint32_t k) {
    // Cells run left to right, then down: with 16 columns, cell 17 is column 1 of row 1. The
    // caller must pass a cell that lies in the atlas and a column count above 0.
    int x0 = static_cast<int>(k % columns) * art::icon_cell, y0 = static_cast<int>(k / columns) * art::icon_cell;
    std::vector<std::uint8_t> a;
    for (int y = 0; y < art::icon_cell; ++y)
        for (int x = 0; x < art::icon_cell; ++x) a.push_back(atlas.at(x0 + x, y0 + y).a);
    return a;
}

TEST(ArtIcons, TheIndexNamesEveryIconOnItsOwnDrawnCell) {
    Index ix = read_index(file("ui/icons.json"));
    EXPECT_EQ(ix.columns, 16u);
    // The names the interface asks for, and every icon name of the data.
    std::set<std::string> wanted = {"attack", "armor", "gold", "time", "friends", "settings", "search", "lock", "hero",
                                    "profile", "ffa", "practice", "level", "skull", "wonder", "tower", "gate", "housing",
                                    "hp", "vitality", "weapons", "reload", "range", "speed", "sight", "area", "hack",
                                    "pierce", "crush", "divine", "hack_armor", "pierce_armor", "crush_armor", "infantry",
                                    "archer", "mage", "cavalry", "siege", "ballista", "tesla", "arcane", "bone_rise",
                                    "living_wood", "ember_oath", "soul_ferry", "blood_tide", "pit_rage",
                                    "mountains_heart", "skull_trophies", "royal_guard"};
    for (const auto& [key, power] : game().powers) wanted.insert(power.icon ? *power.icon : key);
    for (const auto& [key, hero] : game().heroes)
        for (const auto& card : hero.cards) {
            for (const auto& buff : card.buffs) wanted.insert(buff.icon);
            wanted.insert(card.stronghold.icon);
        }
    for (const std::string& name : wanted) EXPECT_TRUE(ix.icons.contains(name)) << name;

    // The DDS: the declared size, uncompressed RGBA, every mip level present.
    const std::string& dds = file("ui/icons.dds");
    ASSERT_GE(dds.size(), 128u);
    EXPECT_EQ(dds.substr(0, 4), "DDS ");
    // The offsets count from the start of the file, so they include the four magic bytes: height
    // at 12, width at 16, mip count at 28. The size check above keeps these reads inside the data.
    std::uint32_t h = u32(dds, 12), w = u32(dds, 16), levels = u32(dds, 28);
    EXPECT_EQ(w, ix.columns * art::icon_cell);
    EXPECT_EQ(h, ix.rows * art::icon_cell);
    EXPECT_EQ(static_cast<int>(levels), art::mip_levels(static_cast<int>(w), static_cast<int>(h)));
    std::size_t expected = 128;
    // Each side halves, rounding down, and stops at 1; without that floor the last levels of an
    // atlas that is not square would add nothing. Levels of 4x1, 2x1 and 1x1 add 16, 8 and 4 bytes
    // to the 128 of the header.
    for (std::uint32_t l = 0, lw = w, lh = h; l < levels; ++l, lw = std::max(lw / 2, 1u), lh = std::max(lh / 2, 1u))
        expected += std::size_t{lw} * lh * 4;
    EXPECT_EQ(dds.size(), expected);
    art::Image atlas = art::decode_dds(dds);
    ASSERT_EQ(atlas.width, static_cast<int>(w));

    std::set<std::vector<std::uint8_t>> distinct;
    // Cell 0 belongs to no icon but goes through the same margin, coverage and repeat checks, so
    // it is put in by hand.
    std::set<std::uint32_t> cells{0};
    for (const auto& [name, k] : ix.icons) cells.insert(k);
    for (std::uint32_t k : cells) {
        ASSERT_LT(k, ix.columns * ix.rows) << k;
        auto a = cell_alpha(atlas, ix.columns, k);
        int covered = 0;
        for (std::size_t i = 0; i < a.size(); ++i) {
            int x = static_cast<int>(i) % art::icon_cell, y = static_cast<int>(i) / art::icon_cell;
            // In a cell of 64 pixels the margin is 0 to 5 and 58 to 63 on both axes. Alpha must be
            // exactly 0 there, so that a scaled or filtered icon does not pick up its neighbour.
            bool margin = x < 6 || y < 6 || x >= art::icon_cell - 6 || y >= art::icon_cell - 6;
            if (margin) {
                EXPECT_EQ(a[i], 0) << "cell " << k << " reaches into its margin at " << x << "," << y;
            }
            covered += a[i] > 127;
        }
        EXPECT_GT(covered, 40) << "cell " << k << " is (nearly) empty";
        // insert reports false when the same alpha values are already in the set. Colour plays no
        // part, so two icons that differ only in colour count as a repeat.
        EXPECT_TRUE(distinct.insert(a).second) << "cell " << k << " repeats another";
    }
    // Cell 0 is the small diamond: its centre covered, its corners and the
    // middle of its sides' ends not, and symmetric.
    auto d = cell_alpha(atlas, ix.columns, 0);
    auto at = [&](int x, int y) { return d[static_cast<std::size_t>(y * art::icon_cell + x)]; };
    EXPECT_EQ(at(32, 32), 255);
    EXPECT_GT(at(32, 24), 127);
    EXPECT_EQ(at(16, 16), 0);
    EXPECT_EQ(at(48, 48), 0);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) EXPECT_NEAR(at(x, y), at(63 - x, y), 2);
    for (const auto& [name, k] : ix.icons) EXPECT_NE(k, 0u) << name << " shows the missing-name diamond";
}

TEST(ArtIcons, ANameWithoutADrawingGetsItsOwnMarkedRune) {
    art::Atlas a = art::build_atlas({"attack", "no_such_icon", "another_unknown"});
    // Unknown names are reported in the order they were asked for, and still get index entries:
    // the size of 3 below is attack plus both of them.
    EXPECT_EQ(a.runes, (std::vector<std::string>{"no_such_icon", "another_unknown"}));
    ASSERT_EQ(a.index.size(), 3u);
    auto r1 = cell_alpha(a.image, 16, static_cast<std::uint32_t>(a.index["no_such_icon"]));
    auto r2 = cell_alpha(a.image, 16, static_cast<std::uint32_t>(a.index["another_unknown"]));
    EXPECT_NE(r1, r2);
    EXPECT_GT(std::count_if(r1.begin(), r1.end(), [](std::uint8_t v) { return v > 127; }), 40);
}

TEST(ArtFonts, SixFacesThatLoadWithTabularFigures) {
    FT_Library lib = nullptr;
    ASSERT_EQ(FT_Init_FreeType(&lib), 0);
    for (const char* role : {"display", "ornate", "small_caps", "sans", "sans_bold", "default"}) {
        // FreeType reads a memory face from this string without copying it, so bytes must stay
        // alive until FT_Done_Face.
        const std::string& bytes = file(std::string("fonts/") + role + ".ttf");
        FT_Face face = nullptr;
        ASSERT_EQ(FT_New_Memory_Face(lib, reinterpret_cast<const FT_Byte*>(bytes.data()), static_cast<FT_Long>(bytes.size()), 0, &face), 0) << role;
        // Latin, Greek and Cyrillic letters for the lobby's player names.
        for (FT_ULong c : {FT_ULong{'A'}, FT_ULong{0x00C6}, FT_ULong{0x03A9}, FT_ULong{0x0416}}) EXPECT_NE(FT_Get_Char_Index(face, c), 0u) << role << " " << c;
        FT_Done_Face(face);
        auto adv = art::digit_advances(bytes);
        ASSERT_TRUE(adv) << role;
        for (int a : *adv) EXPECT_EQ(a, adv->front()) << role;
    }
    FT_Done_FreeType(lib);
    EXPECT_NE(file("fonts/LICENSE").find("Open Font License"), std::string::npos);
}

TEST(ArtFonts, AFaceTheLookupCannotFindEndsTheRun) {
    art::BuildOptions options = art_test::quick();
    // Refuses one family and passes the rest to the real lookup, so on a machine that has the
    // other fonts the error can come from nothing but the refused family.
    options.fonts = [](const std::string& family, const std::string& style) -> std::optional<std::string> {
        if (family == "Noto Sans") return std::nullopt;  // every sans face missing
        return art::fontconfig_lookup()(family, style);
    };
    auto built = art::build_pack(game(), options);
    ASSERT_FALSE(built);
    EXPECT_EQ(built.error(), "font face Noto Sans Medium not found; install fonts-noto-core");
}

TEST(ArtPictures, BackdropAndGuidePicturesAtTheirSizes) {
    struct Case {
        std::string path;
        int w, h;
    };
    std::vector<Case> cases = {{"ui/menu/backdrop.png", 1920, 1080}};
    for (const char* stem : art::tutorial_stems) cases.push_back({std::string("ui/tutorial/") + stem + ".png", 960, 540});
    std::set<std::string> seen;
    for (const Case& c : cases) {
        const std::string& bytes = file(c.path);
        int w = 0, h = 0, n = 0;
        // The last argument asks for three channels whatever the file holds, so pixel i starts at
        // px[i * 3] even for a picture stored with alpha; n receives the file's own count.
        unsigned char* px = stbi_load_from_memory(reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()), &w, &h, &n, 3);
        ASSERT_NE(px, nullptr) << c.path;
        EXPECT_EQ(w, c.w) << c.path;
        EXPECT_EQ(h, c.h) << c.path;
        // Not a flat fill: the brightest and darkest thirds of the picture differ.
        int lo = 255, hi = 0;
        // Samples every 97th pixel. As 97 divides neither width, the sampled columns move from row
        // to row: in a picture 1920 wide the second row is first hit at x 20.
        for (int i = 0; i < w * h; i += 97) {
            int l = (px[i * 3] + px[i * 3 + 1] + px[i * 3 + 2]) / 3;
            lo = std::min(lo, l);
            hi = std::max(hi, l);
        }
        EXPECT_GT(hi - lo, 80) << c.path;
        // Compares decoded pixels, so the same picture under two names is caught even if the files
        // differ. The string copies them, which has to happen before the buffer is freed.
        EXPECT_TRUE(seen.insert(std::string(reinterpret_cast<char*>(px), static_cast<std::size_t>(w * h * 3))).second) << c.path;
        stbi_image_free(px);
    }
}

}  // namespace
