/*
 * Compares the HTML of the camera, map and look sheets with expected text. Short shot lists are
 * checked against whole pages, full plans by counting tags and finding fragments, and the last
 * tests feed in text that needs escaping. The general page function is given the same shots as
 * each specific builder and must return the same string, which shows that it picks the kind of
 * page from the shots alone. Whole pages are compared byte for byte, so a change to markup, style
 * or wording has to be made here as well.
 */
#include "client/sheet/gallery.h"

#include <gtest/gtest.h>

#include "sheet/sheet_helpers.h"

namespace {

using client::sheet::Shot;

// The start shared by all three kinds of page; it stops right before the title's text.
const std::string head = "<!doctype html><html><head><meta charset=\"utf-8\"><title>";

// Takes angles in degrees and stores radians, the factor being pi / 180. File names turn them
// back: 36, 52 and 35 give "36m-52deg-35lens". The island flag keeps its default.
Shot shot(std::string scene, std::string group, std::string label, float distance, float pitch_deg, float lens_deg,
          std::optional<std::uint64_t> look = std::nullopt) {
    Shot s;
    s.scene = std::move(scene);
    s.group = std::move(group);
    s.label = std::move(label);
    s.distance = distance;
    s.pitch = pitch_deg * 0.017453292f;
    s.fov = lens_deg * 0.017453292f;
    s.look = look;
    return s;
}

// Counts matches that do not overlap, going on after the end of each one. The searched text must
// not be empty: an empty match would never move forward and the loop would not end.
std::size_t count(const std::string& text, const std::string& what) {
    std::size_t n = 0;
    for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++n;
    return n;
}

const std::string camera_intro =
    "<p>Same frozen moment per scene. Picks: candidate settings side by side, five for the battlefield and five for "
    "the island. Distance: 56° pitch, 40° lens. Pitch: 26 m, 40° lens. Lens: 56° pitch, distance set so the ground "
    "view keeps the same width.</p>";

// What a scene without shots looks like: all four group headings, each with an empty row.
std::string empty_groups() {
    return "<h3>Picks</h3><div class=\"row\"></div><h3>Distance</h3><div class=\"row\"></div><h3>Pitch</h3><div "
           "class=\"row\"></div><h3>Lens</h3><div class=\"row\"></div>";
}

TEST(SheetGallery, CameraPageGolden) {
    // The Pitch shot comes first in the list, yet Picks comes first on the page: groups follow the
    // page's own order, not that of the list. Base and Island have no shots and still get their
    // headings.
    const std::vector<Shot> shots = {shot("Centre", "Pitch", "45° pitch", 26, 45, 40),
                                     shot("Centre", "Picks", "Golden middle: 36 m, 52°, 35° lens", 36, 52, 35)};
    const std::string want =
        head +
        "Camera sheet</title><style>body{background:#14161c;color:#e8e2d0;font-family:sans-serif;margin:24px}.row{"
        "display:grid;grid-template-columns:repeat(5,1fr);gap:10px}figure{margin:0}img{width:100%;border:1px solid "
        "#6b5a33}figcaption{font-size:13px;margin-top:4px}h2{color:#e9c46a}</style></head><body><h1>Camera "
        "sheet</h1>" +
        camera_intro + "<h2>Base</h2>" + empty_groups() +
        "<h2>Centre</h2><h3>Picks</h3><div class=\"row\"><figure><a href=\"centre-picks-36m-52deg-35lens.png\"><img "
        "src=\"centre-picks-36m-52deg-35lens.png\" loading=\"lazy\"></a><figcaption>Golden middle: 36 m, 52°, 35° "
        "lens</figcaption></figure></div><h3>Distance</h3><div class=\"row\"></div><h3>Pitch</h3><div "
        "class=\"row\"><figure><a href=\"centre-pitch-26m-45deg-40lens.png\"><img "
        "src=\"centre-pitch-26m-45deg-40lens.png\" loading=\"lazy\"></a><figcaption>45° "
        "pitch</figcaption></figure></div><h3>Lens</h3><div class=\"row\"></div><h2>Island</h2>" +
        empty_groups() + "</body></html>";
    EXPECT_EQ(client::sheet::gallery(shots), want);
    // No shot here carries a look and none is in the Map group, so the general function has to
    // choose the camera page.
    EXPECT_EQ(client::sheet::page(shots), want);
}

TEST(SheetGallery, EmptyAndCentreOnlyCameraPagesKeepEveryHeading) {
    // With no shots there is nothing to tell the kind of page from, and the camera page is what
    // comes out.
    const std::string empty = client::sheet::gallery({});
    EXPECT_NE(empty.find(camera_intro + "<h2>Base</h2>" + empty_groups() + "<h2>Centre</h2>" + empty_groups() +
                         "<h2>Island</h2>" + empty_groups() + "</body></html>"),
              std::string::npos);
    EXPECT_EQ(count(empty, "<figure>"), 0u);
    EXPECT_EQ(client::sheet::page({}), empty);

    const std::string centre = client::sheet::gallery(client::sheet::keep(client::sheet::plan(), {"Centre"}));
    // Five picks and fifteen sweep shots of the one scene kept.
    EXPECT_EQ(count(centre, "<figure>"), 20u);
    // The Centre heading follows directly on Base's empty groups, so no shot has slipped in under
    // Base.
    EXPECT_NE(centre.find("<h2>Base</h2>" + empty_groups() + "<h2>Centre</h2>"), std::string::npos);
    EXPECT_NE(centre.find("<h2>Island</h2>" + empty_groups() + "</body>"), std::string::npos);
    // The page is one long line, so the expected strings above hold no line breaks either.
    EXPECT_EQ(count(centre, "\n"), 0u);
}

TEST(SheetGallery, MapPageGolden) {
    // The map page keeps the order of the list and names each file by its place alone, without
    // distance or angles.
    const std::vector<Shot> shots = {shot("Gate", "Map", "Gate: 24 m, 52°, 35° lens", 24, 52, 35),
                                     shot("Overview", "Map", "Overview: 330 m, 70°, 35° lens", 330, 70, 35, 0)};
    const std::string want =
        head +
        "Map sheet</title><style>body{background:#14161c;color:#e8e2d0;font-family:sans-serif;margin:24px}main{"
        "display:grid;grid-template-columns:repeat(auto-fill,minmax(520px,1fr));gap:16px}figure{margin:0}img{width:"
        "100%;border:1px solid #6b5a33}figcaption{color:#e9c46a;padding:4px 0}</style></head><body><h1>Map "
        "sheet</h1><main><figure><a href=\"map-gate.png\"><img src=\"map-gate.png\" "
        "loading=\"lazy\"></a><figcaption>Gate: 24 m, 52°, 35° lens</figcaption></figure><figure><a "
        "href=\"map-overview.png\"><img src=\"map-overview.png\" loading=\"lazy\"></a><figcaption>Overview: 330 m, "
        "70°, 35° lens</figcaption></figure></main></body></html>";
    EXPECT_EQ(client::sheet::map_gallery(shots), want);
    // The overview's look does not make it a look page.
    EXPECT_EQ(client::sheet::page(shots), want);
    // One figure for each of the plan's ten places.
    EXPECT_EQ(count(client::sheet::page(client::sheet::map_plan()), "<figure>"), 10u);
}

TEST(SheetGallery, LookPageGoldenAndAFullSheetsRowsOfThree) {
    // One shot with look 1 fills row 1 only. The other six presets keep their rows with just the
    // heading, so the page lists every preset whatever was shot.
    const std::vector<Shot> shots = {shot("Centre", "Look", "Painted", 36, 52, 35, 1)};
    const std::string rows =
        "<tr><th>0. Before (no post)</th></tr><tr><th>1. Painted</th><td><a href=\"look-1-centre.png\"><img "
        "src=\"look-1-centre.png\" loading=\"lazy\"></a></td></tr><tr><th>2. Arena</th></tr><tr><th>3. Rich ACES "
        "bright</th></tr><tr><th>4. Warm sun, cool shade</th></tr><tr><th>5. Lower sun</th></tr><tr><th>6. Neutral "
        "white</th></tr>";
    const std::string want =
        head +
        "Look sheet</title><style>body{background:#14161c;color:#e8e2d0;font-family:sans-serif;margin:24px}table{"
        "border-collapse:collapse;width:100%}td,th{padding:6px;vertical-align:top}th{color:#e9c46a;text-align:left;"
        "white-space:nowrap}img{width:100%;border:1px solid #6b5a33}</style></head><body><h1>Look sheet</h1><p>Same "
        "frozen moment under each lighting and post-processing preset (camera: 36 m, 52°, 35° lens; island at its "
        "own preset). Row 0 is the look before this milestone; row 1 (Painted) is the "
        "default.</p><table><tr><th></th><th>Base</th><th>Centre</th><th>Island</th></tr>" +
        rows + "</table></body></html>";
    EXPECT_EQ(client::sheet::look_gallery(shots), want);
    EXPECT_EQ(client::sheet::page(shots), want);

    // The full plan has every preset in every scene, so each row must hold three pictures.
    const std::string full = client::sheet::look_gallery(client::sheet::look_plan(sheet_test::game()));
    for (int look = 0; look < 7; ++look) {
        const std::string n = std::to_string(look);
        // Begins at a row's first cell and ends with the closing row tag, which pins the order
        // Base, Centre, Island and shows that nothing follows the third picture.
        const std::string cells = "<td><a href=\"look-" + n + "-base.png\"><img src=\"look-" + n +
                                  "-base.png\" loading=\"lazy\"></a></td><td><a href=\"look-" + n +
                                  "-centre.png\"><img src=\"look-" + n +
                                  "-centre.png\" loading=\"lazy\"></a></td><td><a href=\"look-" + n +
                                  "-island.png\"><img src=\"look-" + n + "-island.png\" loading=\"lazy\"></a></td></tr>";
        EXPECT_NE(full.find(cells), std::string::npos) << look;
    }
    // Seven rows of three cells; the heading cells use th and are not counted.
    EXPECT_EQ(count(full, "<td>"), 21u);
}

TEST(SheetGallery, InsertedTextIsEscaped) {
    // Each character is escaped once: the ampersand inside a new "&lt;" is not escaped again. The
    // apostrophe stays as it is, which is enough because the pages put their attributes in double
    // quotes.
    EXPECT_EQ(client::sheet::escape_html("a<b>&\"c\"'"), "a&lt;b&gt;&amp;&quot;c&quot;'");
    EXPECT_EQ(client::sheet::escape_html("Warm sun, cool shade"), "Warm sun, cool shade");
    const std::vector<Shot> shots = {shot("Gate", "Map", "<script>alert(1)</script> & \"x\"", 24, 52, 35)};
    const std::string page = client::sheet::map_gallery(shots);
    EXPECT_NE(page.find("<figcaption>&lt;script&gt;alert(1)&lt;/script&gt; &amp; &quot;x&quot;</figcaption>"),
              std::string::npos);
    // The page has no script tag of its own, so one found here could only have come from the
    // label.
    EXPECT_EQ(page.find("<script>"), std::string::npos);
    // A scene name lands in the file name too, and so in the attributes.
    const std::string odd = client::sheet::gallery({shot("Base", "Picks", "x", 1, 1, 1)});
    EXPECT_NE(odd.find("href=\"base-picks-1m-1deg-1lens.png\""), std::string::npos);
    // The double quote in the scene name must come out as an entity, or it would end the href
    // early.
    const std::string attr = client::sheet::map_gallery({shot("a\"b", "Map", "x", 1, 1, 1)});
    EXPECT_NE(attr.find("href=\"map-a&quot;b.png\""), std::string::npos);
}

// Random labels never break out of their caption.
TEST(SheetGallery, RandomLabelsStayText) {
    // A fixed seed gives the same 200 labels on every run, so a failure can be repeated.
    std::uint32_t seed = 12345;
    // Steps the generator and returns the new value. The arithmetic is unsigned and wraps at 32
    // bits, which is well defined.
    auto next = [&] { return seed = seed * 1664525u + 1013904223u; };
    // Characters are drawn byte by byte and the last one takes two bytes in UTF-8, so a label can
    // hold half of it. The escaping has to cope with that too.
    const std::string alphabet = "<>&\"' abc/=;#é";
    for (int round = 0; round < 200; ++round) {
        std::string label;
        // Lengths run from 0 to 23, so empty labels come up as well.
        const int len = static_cast<int>(next() % 24);
        for (int i = 0; i < len; ++i) label += alphabet[next() % alphabet.size()];
        const std::string page = client::sheet::map_gallery({shot("Gate", "Map", label, 1, 1, 1)});
        const auto open = page.find("<figcaption>");
        const auto close = page.find("</figcaption>");
        ASSERT_NE(open, std::string::npos);
        // 12 is the length of the opening caption tag. The text between the tags must hold no raw
        // angle bracket or double quote; ampersands are not checked, since the escapes themselves
        // contain them.
        const std::string inside = page.substr(open + 12, close - open - 12);
        EXPECT_EQ(inside.find('<'), std::string::npos) << label;
        EXPECT_EQ(inside.find('>'), std::string::npos) << label;
        EXPECT_EQ(inside.find('"'), std::string::npos) << label;
        EXPECT_EQ(count(page, "<figcaption>"), 1u);
    }
}

}  // namespace
