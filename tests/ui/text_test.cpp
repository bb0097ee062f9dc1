/*
 * Spawns text nodes, runs frames and compares the resulting boxes and glyphs with known line
 * heights or with other texts in the same face. Most layout tests go through TextApp, which holds
 * Noto Sans as an asset, puts a text in a column of a chosen width and reads back its size. The
 * two tests that load fonts through the asset server build their own engine::App over a temporary
 * directory and update it until the load is done. Sanitizing, case mapping and the refusal of bad
 * font bytes are checked on the text functions directly. Sizes are read after a frame, so spawn,
 * frame and read come in that order.
 */
#include "ui_helpers.h"

#include "ui/text/shape.h"

#include <logging/logging.h>

#include <atomic>
#include <random>
#include <thread>

namespace ui {
namespace {

using engine::Entity;
using testing::UiApp;

// An app with the package's Noto Sans as an asset.
struct TextApp : UiApp {
    engine::Handle<text::Font> noto;
    explicit TextApp(float scale = 1) : UiApp(scale) {
        // The font is built from bytes on the spot, so it is there before the first frame and
        // tests on TextApp need not wait for a load.
        auto font = text::font_from_bytes(testing::read_file(testing::package_font("NotoSans-Regular.ttf")), "NotoSans-Regular.ttf");
        EXPECT_TRUE(font) << (font ? "" : font.error());
        noto = w.resource_mut<engine::Assets<text::Font>>()->add(std::move(*font));
    }
    text::TextFont style(float size = 20) const {
        text::TextFont f;
        f.font = noto;
        f.size = size;
        return f;
    }
    // A text in a column of the given width (auto when absent); its size
    // in physical px.
    Entity text(std::string s, text::TextFont f, std::optional<float> width = {}, text::TextLayout l = {}) {
        Node box;
        box.flex_direction = FlexDirection::column;
        // Aligning to the start keeps the column from stretching the text, so the box takes the
        // width the text measured and size() tells how wide it came out.
        box.align_items = AlignItems::start;
        if (width) box.width = Val::Px(*width);
        Entity root = node(box);
        return node(Node{}, root, text::Text{std::move(s)}, std::move(f), l);
    }
    // This is the box, in whole pixels; TextLayoutInfo::size is the text itself and keeps its
    // fractions.
    Vec2 size(Entity e) { return w.get<ComputedNode>(e)->size; }
};

TEST(UiText, MeasuringTable) {
    TextApp t;
    using text::Justify;
    using text::LineBreak;
    Entity one = t.text("alpha beta gamma", t.style());
    Entity ab = t.text("alpha beta", t.style());
    Entity word = t.text("gamma", t.style());  // the widest of the three
    Entity narrow = t.text("alphabet", t.style(), 0);  // a word longer than the width breaks
    Node thin;
    thin.width = Val::Px(1);
    Entity thin_row = t.node(thin);
    Entity wrapped = t.node(Node{}, thin_row, text::Text{"alpha beta gamma"}, t.style());
    // The first batch is laid out on its own because two_lines below needs the width of "alpha
    // beta" before it can be spawned.
    t.frame();
    const float line = 24;  // 1.2 x 20
    const Vec2 full = t.size(one);
    EXPECT_EQ(full.y, line);
    EXPECT_GT(full.x, t.size(ab).x);

    // One pixel more than "alpha beta" takes: room for two words but not for "gamma", and rounding
    // cannot push "beta" down.
    Entity two_lines = t.text("alpha beta gamma", t.style(), t.size(ab).x + 1);
    text::TextLayout keep{Justify::start, LineBreak::none};
    Entity no_wrap = t.text("alpha beta gamma", t.style(), 40, keep);
    Entity breaks = t.text("one\ntwo\nthree", t.style());
    text::TextFont spaced = t.style();
    // Spacing counts in rem and not in the text's own size: 0.06 x 16 = 0.96 px, where 0.06 x 20
    // would be 1.2. Four glyphs add 3.84 px, and the tolerance of 1 px in the check leaves room
    // for the rounding of both boxes.
    spaced.letter_spacing_rem = 0.06f;
    Entity plain4 = t.text("abcd", t.style());
    Entity spaced4 = t.text("abcd", spaced);
    text::TextFont low = t.style(), tall = t.style();
    // Line height is a multiple of the font size: 0.5 x 20 = 10 px here and 1.8 x 20 = 36 px for
    // the tall one.
    low.line_height = 0.5f;
    tall.line_height = 1.8f;
    Entity low_e = t.text("alpha", low), tall_e = t.text("alpha", tall);
    text::TextFont fig = t.style();
    fig.features = text::figures();
    Entity ones = t.text("1111", fig), eights = t.text("8888", fig);
    Node centred;
    centred.width = Val::Px(300);
    // The text sits directly in a box of 300 px, since centring shows only where there is room to
    // spare. The check compares the gap before the first glyph with the gap after the last.
    Entity centre_e = t.node(centred, t.node(Node{}), text::Text{"alpha"}, t.style(),
                             text::TextLayout{Justify::centre, LineBreak::word});
    t.frame();

    EXPECT_EQ(t.size(two_lines), (Vec2{t.size(ab).x, 2 * line})) << "wraps at the last space that fits";
    // The widest word is the narrowest a flex item gets; each word on a line.
    EXPECT_EQ(t.size(wrapped).x, t.size(word).x);
    EXPECT_EQ(t.size(wrapped).y, 3 * line);
    // 20 px is the font size, so the word has come apart into pieces no wider than one em, on more
    // than three lines.
    EXPECT_LE(t.size(narrow).x, 20);
    EXPECT_GT(t.size(narrow).y, 3 * line);
    EXPECT_EQ(t.size(no_wrap), full) << "no wrap keeps one line even when narrower";
    EXPECT_EQ(t.size(breaks).y, 3 * line);
    EXPECT_NEAR(t.size(spaced4).x - t.size(plain4).x, 4 * 0.96f, 1.0f) << "0.96 px after each glyph";
    EXPECT_EQ(t.size(low_e).y, 10) << "a small line box, never a negative one";
    EXPECT_EQ(t.size(tall_e).y, 36);
    EXPECT_EQ(t.size(ones).x, t.size(eights).x) << "tabular figures";
    const auto& glyphs = t.w.get<text::TextLayoutInfo>(centre_e)->glyphs;
    ASSERT_FALSE(glyphs.empty());
    float left = glyphs.front().rect.min.x, right = glyphs.back().rect.max.x;
    EXPECT_NEAR(left, 300 - right, 3.0f) << "centred in the node";

    // Twice the scale factor, twice the physical size.
    TextApp t2(2);
    Entity one2 = t2.text("alpha beta gamma", t2.style());
    t2.frame();
    // Doubling is not exact, as both widths are whole pixels: half a pixel lost at scale 1 counts
    // as one here, and this box can lose another half.
    EXPECT_NEAR(t2.size(one2).x, 2 * full.x, 2.0f);
    EXPECT_EQ(t2.size(one2).y, 2 * line);
}

TEST(UiText, BaselinesLineUpAcrossSizes) {
    TextApp t;
    Node row;
    row.align_items = AlignItems::baseline;
    Entity r = t.node(row);
    Entity small = t.node(Node{}, r, text::Text{"x"}, t.style(16));
    Entity big = t.node(Node{}, r, text::Text{"x"}, t.style(32));
    t.frame();
    // An x has no descender, so the foot of its glyph lies on the baseline. Glyph rects count from
    // the content box, hence the sum.
    auto bottom = [&](Entity e) {
        return t.w.get<ComputedNode>(e)->content_rect().min.y + t.w.get<text::TextLayoutInfo>(e)->glyphs.at(0).rect.max.y;
    };
    EXPECT_NEAR(bottom(small), bottom(big), 1.0f);
    // On a shared baseline the smaller text has to start lower; boxes aligned by their tops would
    // fail here.
    EXPECT_GT(t.w.get<ComputedNode>(small)->rect().min.y, t.w.get<ComputedNode>(big)->rect().min.y);
}

// A box sized to its text is rounded to whole pixels, which can take up to
// half a pixel off the text's width: the text must still sit on one line.
TEST(UiText, ATextInABoxOfItsOwnWidthNeverWraps) {
    TextApp t;
    std::vector<Entity> texts;
    // Eighty sizes, 12 to 71.25, so that the text's width falls on many different fractions of a
    // pixel.
    for (float size = 12; size < 72; size += 0.75f) {
        text::TextFont f = t.style(size);
        f.letter_spacing_rem = 0.02f;
        texts.push_back(t.text("Varnholt", f));
    }
    t.frame();
    for (Entity e : texts) {
        const auto* info = t.w.get<text::TextLayoutInfo>(e);
        // At size 12.75 one line is 15.3 px high and two would be 30.6. The text's own size is
        // compared because a box in whole pixels could not meet the tolerance of 0.01.
        const float line = 1.2f * t.w.get<text::TextFont>(e)->size;
        EXPECT_NEAR(info->size.y, line, 0.01f) << "size " << t.w.get<text::TextFont>(e)->size;
    }
}

// Centred in a box, a text sized to itself starts at a fraction of a pixel:
// both its edges are rounded, which can take up to a whole pixel off its
// width. It still sits on one line.
TEST(UiText, ACentredTextOfItsOwnWidthNeverWraps) {
    TextApp t;
    std::vector<Entity> texts;
    for (float size = 12; size < 72; size += 0.75f) {
        text::TextFont f = t.style(size);
        f.letter_spacing_rem = 0.06f;
        Node box;
        box.width = Val::Px(1201.3f);
        box.flex_direction = FlexDirection::column;
        box.align_items = AlignItems::centre;
        const Entity root = t.node(box);
        // Unlike the single word in the test above, this text has spaces to break at, so a width
        // short by a fraction of a pixel could send its last word to a second line.
        texts.push_back(t.node(Node{}, root, text::Text{"CHOOSE A MODE"}, f));
    }
    t.frame();
    for (Entity e : texts) {
        const auto* info = t.w.get<text::TextLayoutInfo>(e);
        const float line = 1.2f * t.w.get<text::TextFont>(e)->size;
        EXPECT_NEAR(info->size.y, line, 0.01f) << "size " << t.w.get<text::TextFont>(e)->size;
    }
}

// A text stretched across a column of a fractional width is measured at
// that width; its box then rounds to whole pixels, which may take a
// fraction off it. Its lines still break as measured, so the placed text
// is exactly as tall as its box (no line hangs out over what follows).
TEST(UiText, AStretchedTextBreaksAsItWasMeasured) {
    TextApp t;
    std::vector<Entity> texts;
    // About 290 rows, each with another fraction. The columns share what three gaps of 16 leave:
    // 900.1 - 48 = 852.1, or 213.025 each, of which padding and border take 2 x (18 + 2.4) = 40.8
    // before rounding.
    for (float width = 900.1f; width < 1300; width += 1.37f) {
        Node row;
        row.width = Val::Px(width);
        row.column_gap = Val::Px(16);
        const Entity root = t.node(row);
        for (int k = 0; k < 4; ++k) {
            Node column;
            column.flex_direction = FlexDirection::column;
            // A basis of 0 with equal growth divides the row evenly instead of by the length of
            // the texts.
            column.flex_basis = Val::Px(0);
            column.flex_grow = 1;
            column.row_gap = Val::Px(8);
            column.padding = UiRectVal::all(Val::Px(18));
            column.border = UiRectVal::all(Val::Px(2.4f));
            const Entity c = t.node(column, root);
            texts.push_back(t.node(Node{}, c, text::Text{"More emblems for your profile crest."}, t.style(15)));
            t.node(Node{}, c, text::Text{"COMES WITH ONLINE ACCOUNTS"}, t.style(12));
        }
    }
    t.frame();
    for (Entity e : texts) {
        const float placed = t.w.get<text::TextLayoutInfo>(e)->size.y;
        // One line too many or too few would be 1.2 x 15 = 18 px off; the tolerance of 1 px is for
        // the box's rounding.
        EXPECT_NEAR(placed, t.size(e).y, 1.0f) << "in a box " << t.size(e).x << " px wide";
    }
}

TEST(UiText, AVeryLongLineWrapsInsideItsWidth) {
    TextApp t;
    std::string s;
    while (s.size() < 7816) s += "lorem ipsum dolor sit amet ";
    s.resize(7816);
    Entity e = t.text(s, t.style(16), 400);
    Entity single = t.text(s, t.style(16), 400, text::TextLayout{text::Justify::start, text::LineBreak::none});
    t.frame();
    // A line is 1.2 x 16 = 19.2 px high, so this asks for about a hundred of them.
    EXPECT_GT(t.size(e).y, 100 * 19.0f);
    EXPECT_LE(t.size(e).x, 400);
    // The glyphs are checked as well as the box, because a box of the right width says nothing of
    // glyphs that hang out of it.
    for (const auto& g : t.w.get<text::TextLayoutInfo>(e)->glyphs) EXPECT_LE(g.rect.max.x, 402);
    EXPECT_NEAR(t.size(single).y, 19, 1.0f);
}

TEST(UiText, OutsideTextIsShownAsItIsAndMadeSafe) {
    struct Case {
        std::string in;
        std::u32string out;
    };
    // Bad UTF-8 gives one U+FFFD for each byte, not for each sequence: two for the one cut short,
    // three for the surrogate. Some literals are split in two because a hex escape swallows the
    // hex digits that follow it, and b and c are hex digits.
    std::vector<Case> cases = {
        {"plain", U"plain"},
        {"a\xff" "b", U"a\uFFFDb"},
        {"\xe2\x82", U"\uFFFD\uFFFD"},             // cut short
        {"\xc0\xaf", U"\uFFFD\uFFFD"},             // overlong
        {"\xed\xa0\x80", U"\uFFFD\uFFFD\uFFFD"},   // a surrogate
        {"a\tb\x01" "c\r\nd\x7f", U"abc\nd"},      // control characters draw nothing
        {"<b>[i]{0}</b>", U"<b>[i]{0}</b>"},       // no markup
        {"\xc3\x9f\xe2\x82\xac", U"\u00DF\u20AC"},
    };
    for (const Case& c : cases) EXPECT_EQ(text::sanitize(c.in), c.out) << c.in;

    // Random bytes shape and wrap without fault.
    TextApp t;
    // A fixed seed keeps the run repeatable. Lengths range from 0 to 199 bytes and widths from 0
    // to 299 px, so empty texts and columns of no width are within reach.
    std::mt19937 rng(7);
    std::vector<Entity> texts;
    for (int i = 0; i < 40; ++i) {
        std::string s(rng() % 200, '\0');
        for (char& ch : s) ch = static_cast<char>(rng());
        texts.push_back(t.text(s, t.style(14), float(rng() % 300)));
    }
    t.frame();
    // Nothing is asked of the result but that a layout exists; getting through the frame is the
    // real test.
    for (Entity e : texts) EXPECT_TRUE(t.w.get<text::TextLayoutInfo>(e));
}

TEST(UiText, CaseMappingIsFullUnicodeInTheRootLocale) {
    struct Case {
        std::string in, upper, lower;
    };
    // Full mapping can change the number of characters: ß becomes SS, the ligature ﬁ becomes FI,
    // and İ lowers to an i with a combining dot. A bad byte comes out as U+FFFD in UTF-8, as it
    // does from sanitize.
    std::vector<Case> cases = {
        {"Straße", "STRASSE", "straße"},
        {"Élan vital", "ÉLAN VITAL", "élan vital"},
        {"ÀÇÕÑ", "ÀÇÕÑ", "àçõñ"},
        {"istanbul İ", "ISTANBUL İ", "istanbul i̇"},  // no Turkish rules in the root locale
        {"ǆ ﬁ", "Ǆ FI", "ǆ ﬁ"},
        {"bad \xff", "BAD \xef\xbf\xbd", "bad \xef\xbf\xbd"},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(text::to_upper(c.in), c.upper) << c.in;
        EXPECT_EQ(text::to_lower(c.in), c.lower) << c.in;
    }
}

TEST(UiText, AFontThatFailsWarnsOnceAndDrawsInTheDefaultFont) {
    // The process id keeps test processes that run at the same time out of each other's directory.
    auto dir = std::filesystem::temp_directory_path() / ("ui_font_test_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir / "fonts");
    {
        // The stream is a temporary that closes at the end of the statement, so the file is
        // written before the server is asked for it.
        std::ofstream(dir / "fonts/broken.ttf") << "this is not a font";
    }
    // UiPlugin registers the font loader with a server added before it.
    engine::App app;
    app.add_plugin(engine::AssetPlugin(dir, 1));
    app.add_plugin(UiPlugin{});
    engine::World& w = app.world();
    auto& server = w.resource_mut<engine::AssetServer>().get();
    engine::Handle<text::Font> broken = server.load<text::Font>("fonts/broken.ttf");
    engine::Handle<text::Font> missing = server.load<text::Font>("fonts/missing.ttf");
    // Capturing starts before the first update, so warnings from the frames below are counted.
    logging::Capture cap;
    auto spawn = [&](engine::Handle<text::Font> h) {
        text::TextFont f;
        f.font = h;
        return w.spawn(Node{}, text::Text{"fallback"}, f);
    };
    // d has an empty handle and draws in the default font; its size is what a and b are held to.
    Entity a = spawn(broken), b = spawn(missing), d = spawn({});
    // Loads finish in their own time, so the app is updated until both have settled, which a
    // failed load does too. The bound of 200 rounds makes a stuck load fail the checks below
    // instead of hanging the test.
    for (int i = 0; i < 200 && !(server.settled(broken.id()) && server.settled(missing.id())); ++i) {
        app.update();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // More frames after the failure: a warning repeated on each frame would push the count past
    // the two expected, one for each font.
    for (int i = 0; i < 3; ++i) app.update();
    EXPECT_EQ(server.load_state(broken.id()), engine::LoadState::failed);
    EXPECT_NE(server.error(broken.id())->find("fonts/broken.ttf"), std::string::npos) << *server.error(broken.id());
    auto size = [&](Entity e) { return w.get<ComputedNode>(e)->size; };
    EXPECT_EQ(size(a), size(d));
    EXPECT_EQ(size(b), size(d));
    EXPECT_GT(size(d).x, 0);
    auto warnings = cap.at(logging::Level::warn, "ui::text");
    ASSERT_EQ(warnings.size(), 2u);
    EXPECT_NE(warnings[0].message.find("fonts/broken.ttf"), std::string::npos) << warnings[0].message;
    EXPECT_NE(warnings[1].message.find("fonts/missing.ttf"), std::string::npos) << warnings[1].message;
    std::filesystem::remove_all(dir);
}

TEST(UiText, AFaceStillLoadingDrawsNothingUntilItLands) {
    auto dir = std::filesystem::temp_directory_path() / ("ui_slow_font_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    // The content does not matter, as the loader below never reads it and returns Noto Sans under
    // this path.
    std::ofstream(dir / "late.slow") << "x";
    engine::App app;
    app.add_plugin(engine::AssetPlugin(dir, 1));
    app.add_plugin(UiPlugin{});
    engine::World& w = app.world();
    // Set by the test while the loader polls it on another thread, hence atomic. The loader holds
    // go and bytes by reference, so both must outlive the load.
    std::atomic<bool> go{false};
    const std::string bytes = testing::read_file(testing::package_font("NotoSans-Regular.ttf"));
    auto& server = w.resource_mut<engine::AssetServer>().get();
    // The made-up extension leads to this loader, which waits for go. It has to run off the thread
    // that calls update(), or the two updates below would never return.
    server.register_loader<text::Font>({"slow"}, [&](engine::LoadContext& ctx) {
        while (!go) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return text::font_from_bytes(bytes, ctx.path());
    });
    text::TextFont f;
    f.font = server.load<text::Font>("late.slow");
    Entity e = w.spawn(Node{}, text::Text{"soon"}, f);
    app.update();
    app.update();
    // A pending font is treated unlike a failed one: the text takes no space and does not appear
    // in the default font first.
    EXPECT_EQ(w.get<ComputedNode>(e)->size, (Vec2{0, 0}));
    EXPECT_TRUE(w.get<text::TextLayoutInfo>(e)->glyphs.empty());
    go = true;
    // A width above 0 is the sign that the face has landed; 500 rounds bound the wait.
    for (int i = 0; i < 500 && w.get<ComputedNode>(e)->size.x == 0; ++i) {
        app.update();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_GT(w.get<ComputedNode>(e)->size.x, 0);
    EXPECT_FALSE(w.get<text::TextLayoutInfo>(e)->glyphs.empty());
    std::filesystem::remove_all(dir);
}

TEST(UiText, BadFontBytesAreRefusedWithTheFileNamed) {
    // The name in the second argument has to appear in the message, since the bytes alone do not
    // tell which file was bad.
    EXPECT_EQ(text::font_from_bytes("", "a.ttf").error(), "font a.ttf is no font: the file is empty");
    auto junk = text::font_from_bytes("not a font at all", "fonts/junk.ttf");
    ASSERT_FALSE(junk);
    EXPECT_TRUE(junk.error().starts_with("font fonts/junk.ttf is no font: freetype cannot read it")) << junk.error();
    // One byte past the limit. The size must be what is reported, although a run of zeros is no
    // font either.
    EXPECT_EQ(text::font_from_bytes(std::string(text::max_font_bytes + 1, '\0'), "big.ttf").error(),
              "font big.ttf is over 32 MiB");
    // A real font cut short or with random bytes written over it.
    std::string real = testing::read_file(testing::package_font("NotoSans-Regular.ttf"));
    ASSERT_GT(real.size(), 1000u);
    std::mt19937 rng(3);
    TextApp t;
    for (int i = 0; i < 30; ++i) {
        // rng() % size stays below size, so at least the last byte is lost; odd rounds also get 50
        // random bytes written over them.
        std::string bytes = real.substr(0, rng() % real.size());
        if (i % 2)
            for (int k = 0; k < 50; ++k) bytes[rng() % bytes.size()] = static_cast<char>(rng());
        auto f = text::font_from_bytes(bytes, "cut.ttf");
        // A refusal is a good answer. A damaged font that does load is used by a text, which must
        // then get through layout in the frame after the loop.
        if (!f) continue;
        text::TextFont style;
        style.font = t.w.resource_mut<engine::Assets<text::Font>>()->add(std::move(*f));
        t.text("The quick brown fox 0123", style, 100);
    }
    t.frame();

    // Replacing the default font: no font keeps the old one.
    auto r = replace_default_font(t.w, "junk");
    ASSERT_FALSE(r);
    EXPECT_TRUE(r.error().starts_with("could not replace the default font: ")) << r.error();
    // A plain TextFont names no font and so follows the default one, which the failed replacement
    // must have left in place.
    Entity e = t.text("default", text::TextFont{});
    t.frame();
    Vec2 before = t.size(e);
    EXPECT_GT(before.x, 0);
    ASSERT_TRUE(replace_default_font(t.w, testing::read_file(testing::package_font("NotoSans-Bold.ttf"))));
    t.frame();
    // The entity is not touched between the two frames, so a new width can come only from the
    // replaced font.
    EXPECT_NE(t.size(e).x, before.x) << "every text is laid out again in the new face";
}

}  // namespace
}  // namespace ui
