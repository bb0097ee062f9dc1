/*
 * Paints the main menu's backdrop and ten tutorial diagrams, pixel by pixel, and stores them as
 * PNG files. Shapes are glyphs described by a distance function; paint turns that distance into
 * soft-edged coverage and blends a colour over what is already there, so the order of calls
 * decides what lies in front. The backdrop adds noise for sky and hills, while the diagrams use
 * fixed coordinates and no random numbers. add_ui_images draws the pictures in parallel, each into
 * its own slot, and fills the Pack afterwards on the calling thread.
 */
#include "ui_images.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "glyphs.h"
#include "tasks.h"

namespace art {

namespace {

using glyph::Glyph;
using glyph::P;
using C3 = std::array<float, 3>;

// Clamps t, and callers count on it: the sky blend below the horizon and the hill shading both
// pass values above 1 and expect the end colour.
C3 lerp(C3 a, C3 b, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return {a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t, a[2] + (b[2] - a[2]) * t};
}
Rgba to_rgba(C3 c) { return rgba(c[0], c[1], c[2]); }

// Paints glyph shapes into a picture: glyph space (-1..1, y up) placed at a
// centre in pixels with a scale in pixels per unit, anti-aliased.
void paint(Image& img, const Glyph& g, C3 colour, float cx, float cy, float scale, float alpha = 1.0f, float extent = 1.2f) {
    // Visits only the square of scale * extent pixels around the centre, clipped to the picture. A
    // shape that reaches further than `extent` units is cut off, so larger glyphs need a larger
    // value. Wholly outside the picture the range is empty and nothing is drawn.
    int x0 = std::max(0, static_cast<int>(cx - scale * extent)), x1 = std::min(img.width - 1, static_cast<int>(cx + scale * extent));
    int y0 = std::max(0, static_cast<int>(cy - scale * extent)), y1 = std::min(img.height - 1, static_cast<int>(cy + scale * extent));
    Rgba c = to_rgba(colour);
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            // From pixel centre to glyph units; y changes sign because rows run downwards.
            P p{(static_cast<float>(x) + 0.5f - cx) / scale, (cy - static_cast<float>(y) - 0.5f) / scale};
            // The distance times the scale is in pixels, so the outline itself gets half coverage
            // and the edge blends over one pixel.
            float cover = std::clamp(0.5f - glyph::distance(g, p) * scale, 0.0f, 1.0f) * alpha;
            if (cover > 0) img.at(x, y) = mix(img.at(x, y), c, cover);
        }
}

}  // namespace

// Works from back to front: sky, then each hill layer followed by its haze. The town is painted
// right after the third layer, so the nearest hill, drawn last, covers whatever falls behind its
// ridge.
Image menu_backdrop(const std::string& path) {
    const int w = 1920, h = 1080;
    Image img(w, h);
    Pcg32 rng = Pcg32::for_path(path);
    TileNoise noise(rng, 8);
    const C3 top{0.04f, 0.06f, 0.16f}, mid{0.3f, 0.19f, 0.34f}, glow{0.96f, 0.58f, 0.32f}, haze{0.55f, 0.42f, 0.5f};
    const float horizon = 0.6f;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            float u = static_cast<float>(x) / w, v = static_cast<float>(y) / h;
            // Two joined gradients that both give `mid` at v = 0.42.
            C3 c = v < 0.42f ? lerp(top, mid, v / 0.42f) : lerp(mid, glow, (v - 0.42f) / (horizon - 0.42f));
            // The sun's glow low in the middle, and thin streaks of cloud.
            float du = (u - 0.5f) * 1.7f, dv = v - horizon;
            // The factor 1.7 on the horizontal offset roughly makes up for the 16:9 picture, so
            // the glow looks nearly round.
            float sun = std::exp(-(du * du + dv * dv) * 18.0f);
            // Noise is stretched sideways into streaks: one unit is 320 pixels wide but only about
            // 39 high. Clouds stop at the horizon and weaken towards the top through the factor v.
            float cloud = std::clamp((noise.fbm(u * 6, v * 28, 4) - 0.55f) * 3.0f, 0.0f, 1.0f) * (v < horizon ? 1.0f : 0.0f) * v;
            for (int i = 0; i < 3; ++i) c[static_cast<std::size_t>(i)] += sun * std::array{0.5f, 0.35f, 0.2f}[static_cast<std::size_t>(i)];
            c = lerp(c, {0.85f, 0.5f, 0.45f}, cloud * 0.6f);
            img.at(x, y) = to_rgba(c);
        }
    // Four hill layers, far to near: higher and hazier at the back.
    const C3 hill_near{0.07f, 0.06f, 0.09f};
    // Ridge height per column as a fraction of the picture, 0 at the top. It is filled only during
    // the third layer and read only by the town in that same pass; its length must equal w.
    float ridge_mid[1920];
    for (int layer = 0; layer < 4; ++layer) {
        float base = 0.58f + 0.09f * static_cast<float>(layer), amp = 0.10f + 0.03f * static_cast<float>(layer);
        // The share of haze falls from 0.75 at the back through 0.5 and 0.25 to none on the
        // nearest layer.
        C3 colour = lerp(hill_near, haze, 0.75f - 0.25f * static_cast<float>(layer));
        for (int x = 0; x < w; ++x) {
            float u = static_cast<float>(x) / w;
            // Each layer reads its own row of the noise, so the ridges differ. Heights count
            // downwards, so subtracting from `ridge` raises the hill.
            float ridge = base + amp * (noise.fbm(u * (3.0f + static_cast<float>(layer)), 5.0f + 9.0f * static_cast<float>(layer), 5) - 0.5f) * 2.0f;
            // The town's hill swells up in the middle of the third layer.
            if (layer == 2) ridge -= 0.08f * std::exp(-std::pow((u - 0.5f) / 0.1f, 2.0f));
            // Stored after the swell is applied, so that the town stands on the raised ground.
            if (layer == 2) ridge_mid[x] = ridge;
            for (int y = std::max(0, static_cast<int>(ridge * h)); y < h; ++y) {
                // Reaches 1 at a sixth of the picture below the ridge, 180 pixels; from there on
                // the shade stays constant.
                float depth = (static_cast<float>(y) / h - ridge) * 6.0f;
                img.at(x, y) = to_rgba(lerp(colour, lerp(colour, hill_near, 0.4f), depth));
            }
        }
        // Haze pooling at the feet of the layer.
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; x += 1) {
                float v = static_cast<float>(y) / h, u = static_cast<float>(x) / w;
                float band = std::exp(-std::pow((v - base - amp) / 0.03f, 2.0f));
                // Skips rows too far from the band, beyond about 64 pixels either way, before
                // paying for the noise.
                if (band < 0.02f) continue;
                band *= noise.fbm(u * 10, v * 4 + static_cast<float>(layer), 3);
                if (band > 0.02f) img.at(x, y) = mix(img.at(x, y), to_rgba(haze), band * 0.35f);
            }
        // The rest of the loop body runs once, for the third layer.
        if (layer != 2) continue;
        // The walled town: a wall along the crest, houses of boxes behind it
        // with lit windows, a keep in the middle.
        const C3 wall{0.16f, 0.12f, 0.15f}, house{0.2f, 0.15f, 0.17f}, roof{0.13f, 0.09f, 0.12f}, lamp{1.0f, 0.78f, 0.4f};
        float crest = ridge_mid[w / 2] * h;
        for (int k = 0; k < 16; ++k) {
            // The order of draws is part of the picture. Each house takes three numbers here and
            // one for its lamp, and a lit window takes one more, so an added or removed draw
            // shifts every later house.
            float hx = w * 0.5f + rng.range(-150.0f, 150.0f), hw = rng.range(14.0f, 28.0f), hh = rng.range(18.0f, 40.0f);
            // Set 6 pixels below the ridge so that no gap shows under a house on a slope.
            float ground = ridge_mid[std::clamp(static_cast<int>(hx), 0, w - 1)] * h + 6;
            // Sizes are divided by 20 because the scale is 20, which keeps hw and hh in pixels.
            // They can reach 2 units, hence the extent of 2.2.
            paint(img, {glyph::box({0, 0}, hw / 20, hh / 20)}, house, hx, ground - hh / 2, 20, 1.0f, 2.2f);
            paint(img, {glyph::poly({{-hw / 20 - 0.1f, hh / 40}, {0, hh / 40 + 0.6f}, {hw / 20 + 0.1f, hh / 40}})}, roof, hx, ground - hh / 2 - hh / 4, 20, 1.0f, 2.2f);
            // About seven houses in ten show a light.
            if (rng.unit() < 0.7f) paint(img, {glyph::box({0, 0}, 0.12f, 0.16f)}, lamp, hx + rng.range(-hw / 4, hw / 4), ground - hh * 0.6f, 20, 0.9f, 0.5f);
        }
        paint(img, {glyph::box({0, 0}, 0.6f, 2.2f), glyph::box({0, 2.3f}, 0.75f, 0.2f)}, wall, w * 0.5f, crest - 40, 20, 1.0f, 3.0f);
        paint(img, {glyph::box({0, 0}, 0.15f, 0.25f)}, lamp, w * 0.5f, crest - 60, 20, 1.0f, 0.5f);
        // Thirteen wall pieces, 30 pixels apart from 780 to 1140, each set on the ridge at its own
        // column. They come after the houses and so stand in front of them; the two end towers
        // follow at 190 pixels from the middle.
        for (int x = static_cast<int>(w * 0.5f - 180); x <= static_cast<int>(w * 0.5f + 180); x += 30) {
            float ground = ridge_mid[x] * h + 8;
            paint(img, {glyph::box({0, 0}, 0.8f, 1.0f), glyph::box({-0.5f, 1.1f}, 0.2f, 0.2f), glyph::box({0.5f, 1.1f}, 0.2f, 0.2f)}, wall, static_cast<float>(x), ground - 14, 14, 1.0f, 1.5f);
        }
        paint(img, {glyph::box({0, 0}, 0.9f, 2.2f), glyph::box({0, 2.3f}, 1.1f, 0.25f)}, wall, w * 0.5f - 190, ridge_mid[w / 2 - 190] * h - 16, 14, 1.0f, 2.6f);
        paint(img, {glyph::box({0, 0}, 0.9f, 2.2f), glyph::box({0, 2.3f}, 1.1f, 0.25f)}, wall, w * 0.5f + 190, ridge_mid[w / 2 + 190] * h - 16, 14, 1.0f, 2.6f);
    }
    return img;
}

namespace {

const C3 ink{0.93f, 0.86f, 0.66f}, teal{0.2f, 0.75f, 0.7f}, stone_c{0.6f, 0.58f, 0.55f}, dark{0.12f, 0.16f, 0.18f},
    red{0.8f, 0.3f, 0.25f}, blue{0.3f, 0.5f, 0.85f}, green{0.35f, 0.7f, 0.35f}, gold_c{0.95f, 0.75f, 0.3f};

Glyph block(float hw, float hh) { return {glyph::box({0, 0}, hw, hh)}; }
Glyph ring_g(float r, float w) { return {glyph::ring({0, 0}, r, w)}; }
Glyph dot() { return {glyph::circle({0, 0}, 1)}; }

// Each diagram on a dark field inside a gold frame.
using Scene = std::function<void(Image&)>;

// Overwrites every pixel, so it has to run before any scene is painted. The field darkens from
// full shade in the middle to 0.7 in the corners.
void frame(Image& img) {
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) {
            float u = static_cast<float>(x) / img.width - 0.5f, v = static_cast<float>(y) / img.height - 0.5f;
            float shade = 1.0f - 0.6f * (u * u + v * v);
            img.at(x, y) = to_rgba({0.08f * shade, 0.15f * shade, 0.17f * shade});
        }
    // The second box cuts the middle out of the first and leaves only the rim.
    Glyph border{glyph::box({0, 0}, 1.86f, 1.06f), glyph::box({0, 0}, 1.82f, 1.02f, glyph::Op::Cut)};
    paint(img, border, ink, 480, 270, 250, 1.0f, 2.0f);
}

void ellipse(Image& img, C3 c, float cx, float cy, float rx, float ry) {
    // A squashed circle: paint with the larger radius in a scaled frame.
    float s = std::max(rx, ry);
    paint(img, {glyph::circle({0, 0}, 1), glyph::box({0, 0}, rx / s, ry / s, glyph::Op::Keep)}, c, cx, cy, s);
}

// Draws the diagram for one stem over the framed field, in pixel positions for a 960 by 540
// picture. The final else takes every stem not named before it, so a new stem without its own
// branch silently gets the victory picture.
void scene_of(const std::string& stem, Image& img) {
    auto icon = [&](const std::string& name, C3 c, float x, float y, float s) { paint(img, glyph::named(name), c, x, y, s); };
    if (stem == "goal") {
        paint(img, {glyph::box({0, 0}, 1, 1), glyph::box({0, 0}, 0.88f, 0.88f, glyph::Op::Cut)}, stone_c, 480, 280, 200, 1.0f, 1.3f);
        for (float dx : {-1.0f, 1.0f})
            for (float dy : {-1.0f, 1.0f}) paint(img, dot(), stone_c, 480 + 200 * dx, 280 + 200 * dy, 28);
        icon("wonder", gold_c, 480, 280, 120);
    } else if (stem == "carousel") {
        ellipse(img, {0.3f, 0.35f, 0.3f}, 480, 300, 360, 150);
        for (int k = 0; k < 6; ++k) {
            float a = 6.2831853f * static_cast<float>(k) / 6;
            // Six places at 60 degree steps on a flattened ring, 260 across and 95 down from the
            // centre, which suggests a view from above at a slant.
            float x = 480 + 260 * std::cos(a), y = 300 + 95 * std::sin(a);
            paint(img, block(0.6f, 0.5f), stone_c, x, y, 30);
            paint(img, dot(), k % 2 ? red : blue, x, y - 32, 14);
        }
        icon("hero", gold_c, 480, 290, 60);
    } else if (stem == "levels") {
        for (int k = 0; k < 4; ++k) ellipse(img, lerp({0.25f, 0.4f, 0.35f}, {0.6f, 0.55f, 0.3f}, static_cast<float>(k) / 3), 480, 430 - 100 * static_cast<float>(k), 330 - 60 * static_cast<float>(k), 55);
        icon("level", ink, 820, 270, 70);
    } else if (stem == "army") {
        for (float x : {180.0f, 300.0f}) paint(img, block(0.35f, 1.0f), stone_c, x, 380, 60);
        // Two rows of seven: k % 7 picks the column and k / 7 the row. The sine shifts each dot by
        // up to 8 pixels, an uneven look that is the same on every run.
        for (int k = 0; k < 14; ++k) paint(img, dot(), blue, 380 + 30 * static_cast<float>(k % 7), 330 + 30 * static_cast<float>(k / 7) + 8 * std::sin(static_cast<float>(k)), 11);
        icon("speed", ink, 640, 345, 45);
        paint(img, glyph::named("banner"), red, 780, 320, 70);
    } else if (stem == "centre") {
        paint(img, ring_g(0.9f, 0.06f), teal, 480, 280, 200);
        // The same disc area again at a fifth of full strength, so the zone is tinted while the
        // field still shows through.
        paint(img, {glyph::circle({0, 0}, 0.85f)}, teal, 480, 280, 200, 0.2f);
        for (int k = 0; k < 6; ++k) paint(img, dot(), k < 3 ? blue : red, 420 + 25 * static_cast<float>(k), 280 + (k % 2 ? 30 : -30), 12);
        // The angles are 2.1 radians apart, about 120 degrees, which spaces the three blocks
        // evenly.
        for (float a : {0.5f, 2.6f, 4.7f}) paint(img, block(0.8f, 0.8f), stone_c, 480 + 120 * std::cos(a), 280 + 120 * std::sin(a), 22);
    } else if (stem == "levelup") {
        paint(img, block(1.5f, 0.12f), dark, 480, 130, 200, 1.0f, 1.8f);
        paint(img, {glyph::box({-0.3f, 0}, 1.2f, 0.09f)}, teal, 480, 130, 200, 1.0f, 1.8f);
        paint(img, {glyph::star({0, 0}, 1, 1, 4)}, teal, 480, 200, 28);
        paint(img, block(0.55f, 0.85f), ink, 340, 370, 130);
        paint(img, block(0.55f, 0.85f), dark, 620, 370, 130);
        icon("divine", gold_c, 340, 370, 55);
        icon("moon", ink, 620, 370, 55);
    } else if (stem == "camps") {
        for (float x : {350.0f, 470.0f, 590.0f}) paint(img, {glyph::poly({{-0.8f, -0.6f}, {0, 0.7f}, {0.8f, -0.6f}})}, {0.6f, 0.45f, 0.3f}, x, 300, 70);
        paint(img, glyph::named("ember_oath"), {1.0f, 0.6f, 0.2f}, 470, 420, 40);
        // Three coins below and two above, since a smaller y is higher up.
        for (int k = 0; k < 5; ++k) icon("gold", gold_c, 700 + 30 * static_cast<float>(k % 3), 400 - 30 * static_cast<float>(k / 3), 22);
    } else if (stem == "armory") {
        const C3 metals[4] = {{0.8f, 0.5f, 0.25f}, {0.55f, 0.55f, 0.58f}, {0.8f, 0.85f, 0.9f}, {0.5f, 1.0f, 0.9f}};
        for (int k = 0; k < 4; ++k) icon("armor", metals[k], 210 + 180 * static_cast<float>(k), 260, 70);
        icon("anvil", stone_c, 480, 420, 60);
    } else if (stem == "defences") {
        paint(img, {glyph::stroke({-1.6f, 0}, {1.2f, 0}, 0.12f)}, {0.45f, 0.38f, 0.3f}, 480, 300, 250, 1.0f, 2.0f);
        // Even towers stand below the road at y = 300 and odd ones above it, 60 pixels to either
        // side.
        for (int k = 0; k < 8; ++k) icon("tower", stone_c, 120 + 70 * static_cast<float>(k), k % 2 ? 240 : 360, 30);
        icon("gate", stone_c, 720, 300, 55);
        icon("wonder", gold_c, 830, 300, 60);
    } else {  // victory: a toppled wonder and a raised banner
        paint(img, {glyph::poly({{-0.9f, -0.12f}, {0.8f, -0.2f}, {0.95f, 0}, {0.8f, 0.2f}, {-0.9f, 0.12f}})}, stone_c, 430, 390, 200);
        for (int k = 0; k < 7; ++k) paint(img, block(0.6f, 0.5f), stone_c, 250 + 60 * static_cast<float>(k), 440 + 10 * static_cast<float>(k % 3), 12);
        paint(img, glyph::named("banner"), green, 700, 230, 100);
    }
}

}  // namespace

Image tutorial_picture(const std::string& stem) {
    Image img(960, 540);
    frame(img);
    scene_of(stem, img);
    return img;
}

void add_ui_images(Pack& pack) {
    // Slot 0 is the backdrop and slots 1 to 10 the tutorial pictures, which is why the stem index
    // is i - 1. The count has to follow the number of stems.
    std::vector<std::string> pngs(11);
    // No lock is needed: the vector keeps its size while the jobs run and each job writes only its
    // own string.
    parallel_for(pngs.size(), [&](std::size_t i) {
        pngs[i] = encode_png(i == 0 ? menu_backdrop("ui/menu/backdrop.png") : tutorial_picture(tutorial_stems[i - 1]));
    });
    // All jobs have finished by now, so the files enter the pack in a fixed order however the
    // threads ran.
    pack.put("ui/menu/backdrop.png", std::move(pngs[0]));
    for (std::size_t i = 1; i < pngs.size(); ++i) pack.put(std::string("ui/tutorial/") + tutorial_stems[i - 1] + ".png", std::move(pngs[i]));
}

}  // namespace art
