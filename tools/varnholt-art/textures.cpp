/*
 * Draws the pack's textures, effect images, skies and terrain data in code and stores them in the
 * Pack under their paths. Pictures built on noise seed their generator from the path they are
 * stored under, so a path's picture depends on its name and arguments and not on what was drawn
 * before it. add_textures drives it all: it calls a drawing helper, encodes the Image as DDS or
 * PNG and puts the bytes. The terrain part comes last and only on request; there the JSON lists,
 * the height samples and the splat weights have to agree on grid size and layer order.
 */
#include "textures.h"

#include <cmath>
#include <cstring>
#include <numbers>

#include <nlohmann/json.hpp>

namespace art {

namespace {

constexpr float pi = std::numbers::pi_v<float>;
using C3 = std::array<float, 3>;

// A grey height picture that add_textures turns into normal maps. The whole width spans exactly
// `period` noise units, which is what lets it tile: with size 128 and period 8, k is 0.0625, so x
// = 128 would land on 8.0, where the noise starts over.
Image height_noise(const std::string& path, int size, int period, int octaves) {
    Pcg32 rng = Pcg32::for_path(path);
    TileNoise n(rng, period);
    Image img(size, size);
    float k = static_cast<float>(period) / static_cast<float>(size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            float v = n.fbm(static_cast<float>(x) * k, static_cast<float>(y) * k, octaves);
            img.at(x, y) = rgba(v, v, v);
        }
    return img;
}

// Six square faces stacked in one strip 64 wide and 384 high. Each texel is turned into a view
// direction and coloured from that direction alone, so two faces that share an edge agree along
// it.
Image sky(const std::string& path, C3 horizon, C3 zenith, C3 below, float clouds) {
    const int s = 64;
    Image img(s, s * 6);
    Pcg32 rng = Pcg32::for_path(path);
    TileNoise n(rng, 4);
    for (int f = 0; f < 6; ++f)
        for (int y = 0; y < s; ++y)
            for (int x = 0; x < s; ++x) {
                // Texel centres map to -1..1 without touching the ends: x = 0 gives -0.984 and x =
                // 63 gives 0.984.
                float u = (static_cast<float>(x) + 0.5f) / s * 2 - 1, v = (static_cast<float>(y) + 0.5f) / s * 2 - 1;
                // Face order +X, -X, +Y, -Y, +Z, -Z; image v runs downwards.
                float d[6][3] = {{1, -v, -u}, {-1, -v, u}, {u, 1, v}, {u, -1, -v}, {u, -v, 1}, {-u, -v, -1}};
                float dx = d[f][0], dy = d[f][1], dz = d[f][2];
                float l = std::sqrt(dx * dx + dy * dy + dz * dz);
                float up = dy / l;
                C3 c;
                // The power below 1 moves quickly away from the horizon colour: up = 0.1 already
                // gives t of about 0.25. The max comes first because pow of a negative base with a
                // fractional exponent is NaN.
                float t = std::pow(std::max(up, 0.0f), 0.6f);
                // Both branches give plain `horizon` at up = 0, so there is no line where they
                // meet. Downwards the blend is complete at up = -1/3.
                for (int i = 0; i < 3; ++i) c[static_cast<std::size_t>(i)] = up >= 0 ? horizon[static_cast<std::size_t>(i)] + (zenith[static_cast<std::size_t>(i)] - horizon[static_cast<std::size_t>(i)]) * t : horizon[static_cast<std::size_t>(i)] + (below[static_cast<std::size_t>(i)] - horizon[static_cast<std::size_t>(i)]) * std::min(-up * 3, 1.0f);
                if (up > 0.05f) {
                    // Clouds from noise on the direction, the same along every face edge.
                    float cl = n.fbm(dx / l * 3 + 8, dz / l * 3 + 8 + dy / l * 2, 3);
                    // Only noise above 0.55 makes cloud, and the last factor thins it towards the
                    // horizon, reaching full strength at up = 0.25. High up, noise of 0.7 with
                    // `clouds` 0.6 gives 0.45 * 0.6 = 0.27.
                    float a = std::clamp((cl - 0.55f) * 3, 0.0f, 1.0f) * clouds * std::min(up * 4, 1.0f);
                    for (float& ch : c) ch = ch + (1 - ch) * a;
                }
                img.at(x, f * s + y) = rgba(c[0], c[1], c[2]);
            }
    return img;
}

// A round glow held in the alpha channel; the colour is the same in every texel, so filtering at
// the rim mixes in no other colour. A higher power tightens the glow: halfway out, power 2 leaves
// 0.25 and power 3 leaves 0.125.
Image radial(int size, C3 c, float power) {
    Image img(size, size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            float dx = (static_cast<float>(x) + 0.5f) / static_cast<float>(size) * 2 - 1;
            float dy = (static_cast<float>(y) + 0.5f) / static_cast<float>(size) * 2 - 1;
            // Corners lie further than 1 from the centre, so the distance is cut at zero before
            // the power is taken.
            float a = std::pow(std::max(0.0f, 1 - std::sqrt(dx * dx + dy * dy)), power);
            img.at(x, y) = rgba(c[0], c[1], c[2], a);
        }
    return img;
}

// An 8 by 4 sheet of 32 frames, read left to right and then down. All frames sample one noise
// field that slides upwards with time.
Image flames(const std::string& path) {
    const int f = 32;
    Image img(f * 8, f * 4);
    Pcg32 rng = Pcg32::for_path(path);
    TileNoise n(rng, 4);
    for (int frame = 0; frame < 32; ++frame) {
        int ox = (frame % 8) * f, oy = (frame / 8) * f;
        // Runs from 0 to 31/32 and never reaches 1. A frame 32 would have moved the noise by 4,
        // its full period, and so equal frame 0; that makes the sheet loop. Changing the period,
        // or the factor 4 on t, alone breaks the loop.
        float t = static_cast<float>(frame) / 32.0f;
        for (int y = 0; y < f; ++y)
            for (int x = 0; x < f; ++x) {
                float u = (static_cast<float>(x) + 0.5f) / f * 2 - 1, v = 1 - (static_cast<float>(y) + 0.5f) / f;  // v up
                float width = 0.7f * (1 - v) + 0.05f;
                // The added 4 keeps both coordinates positive for every frame: v * 3 - t * 4 falls
                // no lower than about -3.83.
                float flick = n.fbm(u * 2 + 4, v * 3 - t * 4 + 4, 3);
                // Positive inside a shape that narrows upwards, with noise pushing its outline in
                // and out. On the middle line with noise at 0.5 this is 1.875 - 2.35 * v, so the
                // flame ends near v = 0.8.
                float a = std::clamp((width - std::fabs(u)) * 2.5f + (flick - 0.5f) * 1.2f - v * 0.6f, 0.0f, 1.0f);
                // Soft at the cell's foot too, so that a frame drawn on a
                // turned quad shows no edge.
                a *= std::clamp(v * 4.0f, 0.0f, 1.0f);
                // Green is strongest low in the dense part, which gives a yellow foot and orange
                // tips.
                img.at(ox + x, oy + y) = rgba(1.0f, 0.35f + 0.6f * (1 - v) * a, 0.1f * a, a);
            }
    }
    return img;
}

Image runes() {
    const int c = 64;
    Image img(c * 3, c * 2, Rgba{0, 0, 0, 0});
    // Six glyphs of straight strokes, each in its own square cell.
    const float strokes[6][4][4] = {
        {{0.5f, 0.15f, 0.5f, 0.85f}, {0.5f, 0.35f, 0.75f, 0.2f}, {0.5f, 0.55f, 0.25f, 0.4f}, {0, 0, 0, 0}},
        {{0.3f, 0.15f, 0.3f, 0.85f}, {0.7f, 0.15f, 0.7f, 0.85f}, {0.3f, 0.5f, 0.7f, 0.3f}, {0, 0, 0, 0}},
        {{0.2f, 0.8f, 0.5f, 0.15f}, {0.5f, 0.15f, 0.8f, 0.8f}, {0.3f, 0.55f, 0.7f, 0.55f}, {0, 0, 0, 0}},
        {{0.5f, 0.15f, 0.5f, 0.85f}, {0.25f, 0.3f, 0.75f, 0.7f}, {0.75f, 0.3f, 0.25f, 0.7f}, {0, 0, 0, 0}},
        {{0.3f, 0.15f, 0.3f, 0.85f}, {0.3f, 0.15f, 0.72f, 0.35f}, {0.72f, 0.35f, 0.3f, 0.55f}, {0.3f, 0.55f, 0.72f, 0.85f}},
        {{0.2f, 0.2f, 0.8f, 0.2f}, {0.8f, 0.2f, 0.5f, 0.85f}, {0.5f, 0.85f, 0.2f, 0.2f}, {0.5f, 0.2f, 0.5f, 0.6f}},
    };
    for (int g = 0; g < 6; ++g) {
        int ox = (g % 3) * c, oy = (g / 3) * c;
        for (int y = 0; y < c; ++y)
            for (int x = 0; x < c; ++x) {
                float px = (static_cast<float>(x) + 0.5f) / c, py = (static_cast<float>(y) + 0.5f) / c;
                float best = 1;
                for (const auto& s : strokes[g]) {
                    // Rows of zeros only fill up the table. Their length is zero, so the
                    // projection below would divide zero by zero.
                    if (s[0] == s[2] && s[1] == s[3]) continue;
                    float vx = s[2] - s[0], vy = s[3] - s[1];
                    // Nearest point on the stroke: the projection onto its line, held to 0..1 so
                    // that the ends come out round.
                    float t = std::clamp(((px - s[0]) * vx + (py - s[1]) * vy) / (vx * vx + vy * vy), 0.0f, 1.0f);
                    float ex = px - (s[0] + vx * t), ey = py - (s[1] + vy * t);
                    best = std::min(best, std::sqrt(ex * ex + ey * ey));
                }
                // Solid up to 0.03 from a stroke and gone at 0.05, a soft rim of about 1.3 pixels
                // in a 64 pixel cell. End points stay within 0.15..0.85, so no stroke reaches the
                // neighbouring glyph.
                float a = std::clamp((0.05f - best) / 0.02f, 0.0f, 1.0f);
                // White strokes on black in the colour too, so that a reader
                // that goes by colour finds the strokes as well as one going by alpha.
                img.at(ox + x, oy + y) = rgba(a, a, a, a);
            }
    }
    return img;
}

Image backdrop(const std::string& path) {
    // Far hills under a soft sky. The hills come from noise on a circle of
    // the horizontal angle folded at both edges, so each side edge meets
    // its mirror image.
    const int w = 256, h = 64;
    Image img(w, h);
    Pcg32 rng = Pcg32::for_path(path);
    TileNoise n(rng, 8);
    for (int x = 0; x < w; ++x) {
        float u = (static_cast<float>(x) + 0.5f) / w;
        float folded = 1 - std::fabs(2 * u - 1);  // 0 at both edges, 1 at the middle
        // The two outlines read different rows of one noise field, 1.5 and 5.5, so they do not
        // follow each other. With noise at 0.5 the far ridge stands at 0.5 of the height and the
        // near one at 0.25.
        float ridge = 0.35f + 0.3f * n.fbm(folded * 6, 1.5f, 3);
        float near = 0.15f + 0.2f * n.fbm(folded * 10, 5.5f, 3);
        for (int y = 0; y < h; ++y) {
            float v = 1 - (static_cast<float>(y) + 0.5f) / h;  // up
            C3 c;
            // The near hills are tested first and so hide the far ones wherever the two overlap.
            if (v < near) c = {0.22f, 0.3f, 0.25f};
            else if (v < ridge) c = {0.42f, 0.5f, 0.6f};
            else {
                float t = (v - ridge) / (1 - ridge);
                c = {0.75f - 0.3f * t, 0.82f - 0.25f * t, 0.92f - 0.1f * t};
            }
            img.at(x, y) = rgba(c[0], c[1], c[2]);
        }
    }
    return img;
}

// The inner pairs start with a string, so the JSON library builds an object from them; {tile,
// tile} holds numbers only and stays an array.
nlohmann::json layer(const std::string& base, const std::string& normal, float tile) {
    return {{"base", base}, {"normal", normal}, {"tile_m", {tile, tile}}};
}

}  // namespace

Image ground(const std::string& path, int size, C3 base, C3 alt, float scale) {
    Pcg32 rng = Pcg32::for_path(path);
    TileNoise n(rng, 8);
    Image img(size, size);
    // Eight noise units across the image, equal to the period given to the noise above. The two
    // must change together or the edges stop matching.
    float k = 8.0f / static_cast<float>(size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            float v = n.fbm(static_cast<float>(x) * k, static_cast<float>(y) * k, 4);
            // Finer brightness grain. The factor 4 is whole, so the image covers exactly four
            // periods and still tiles. `scale` also moves the mean: noise of 0.5 gives 1.0 at
            // scale 1 but 0.925 at scale 0.5.
            float g = 0.85f + 0.3f * n.fbm(static_cast<float>(x) * k * 4 + 3, static_cast<float>(y) * k * 4 + 3, 2) * scale;
            C3 c;
            for (std::size_t i = 0; i < 3; ++i) c[i] = (base[i] + (alt[i] - base[i]) * v) * g;
            img.at(x, y) = rgba(c[0], c[1], c[2]);
        }
    return img;
}

// For each texel, finds the nearest and second nearest stone centre on a jittered grid that wraps
// at the edges. `cells` must be at least 1, as it is used as a divisor and a modulus.
Image stone_map(const std::string& path, int size, int cells) {
    Pcg32 rng = Pcg32::for_path(path);
    std::vector<std::array<float, 3>> seeds(static_cast<std::size_t>(cells * cells));
    // Three draws per stone, taken left to right as a braced list guarantees; reordering them
    // changes every stone.
    for (auto& s : seeds) s = {rng.unit(), rng.unit(), rng.unit()};  // jitter in cell, variation
    Image img(size, size);
    float cell = static_cast<float>(size) / static_cast<float>(cells);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            float px = (static_cast<float>(x) + 0.5f) / cell, py = (static_cast<float>(y) + 0.5f) / cell;
            int cx = static_cast<int>(px), cy = static_cast<int>(py);
            float best = 1e9f, second = 1e9f, ox = 0, oy = 0, var = 0;
            for (int j = -1; j <= 1; ++j)
                for (int i = -1; i <= 1; ++i) {
                    int gx = cx + i, gy = cy + j;
                    // Adding `cells` before the modulus keeps the index from going negative. The
                    // position below uses the unwrapped gx and gy, so with 8 cells column -1
                    // borrows the seed of column 7 but still lies left of the edge.
                    const auto& s = seeds[static_cast<std::size_t>(((gy + cells) % cells) * cells + (gx + cells) % cells)];
                    float sx = static_cast<float>(gx) + 0.2f + 0.6f * s[0], sy = static_cast<float>(gy) + 0.2f + 0.6f * s[1];
                    float d = std::hypot(sx - px, sy - py);
                    if (d < best) {
                        // The old nearest becomes the runner-up; without this step the joint test
                        // after the loops would use a wrong second distance.
                        second = best;
                        best = d;
                        ox = sx - px;
                        oy = sy - py;
                        var = s[2];
                    } else if (d < second) second = d;
                }
            // Offset in texels, scaled so a cell's reach fits in 0..1 around 0.5.
            float scale = 0.5f / 1.5f;
            // The two distances are equal on the border between stones, so a small difference
            // marks the joint. Alpha is 0 there and 1 inside the stone.
            bool whole = second - best > 0.12f;
            // Offsets are in cell widths: a centre 0.3 of a cell to the right is stored as 0.6,
            // and (red - 0.5) * 3 gives it back.
            img.at(x, y) = rgba(0.5f + ox * scale, 0.5f + oy * scale, var, whole ? 1.0f : 0.0f);
        }
    return img;
}

void add_textures(Pack& pack, bool terrain, const std::vector<std::string>& playable) {
    const int size = 128;
    struct Ground {
        const char* name;
        const char* normal;
        C3 base, alt;
        int period;
    };
    const Ground grounds[] = {
        {"Ground_01", "Ground_01_n", {0.32f, 0.42f, 0.2f}, {0.4f, 0.5f, 0.24f}, 8},
        {"Ground_04", "Ground_04_n", {0.45f, 0.37f, 0.25f}, {0.52f, 0.44f, 0.3f}, 8},
        {"Ground_05", "Ground_05_nmp", {0.5f, 0.48f, 0.44f}, {0.58f, 0.55f, 0.5f}, 8},
        {"Ground_06", "Ground_06_nmp", {0.42f, 0.4f, 0.38f}, {0.5f, 0.46f, 0.42f}, 8},
        {"Stone_elements", "Stone_elements_n", {0.6f, 0.58f, 0.54f}, {0.7f, 0.68f, 0.63f}, 4},
        {"Rocks", "Rocks_n", {0.46f, 0.44f, 0.42f}, {0.6f, 0.58f, 0.55f}, 8},
    };
    for (const Ground& g : grounds) {
        std::string base = std::string("moba/textures/") + g.name + ".dds";
        std::string normal = std::string("moba/textures/") + g.normal + ".dds";
        // Colour and normal map each seed from their own path, so their patterns are unrelated.
        pack.put(base, encode_dds(ground(base, size, g.base, g.alt, 1.0f)));
        pack.put(normal, encode_dds(normal_from_height(height_noise(normal, size, g.period, 4), 4.0f)));
    }

    // The path appears twice, as the key in the pack and as the seed of the noise. Renaming one
    // alone breaks the tie between name and picture.
    pack.put("moba/fx/Fire1_particle.png", encode_png(flames("moba/fx/Fire1_particle.png")));
    pack.put("moba/fx/Glow1.png", encode_png(radial(64, {1.0f, 0.85f, 0.55f}, 2.0f)));
    pack.put("moba/fx/Glow2.png", encode_png(radial(64, {0.6f, 0.8f, 1.0f}, 1.2f)));
    pack.put("moba/fx/spark.png", encode_png(radial(16, {1.0f, 0.9f, 0.6f}, 3.0f)));
    {
        Image shafts(64, 256);
        for (int y = 0; y < 256; ++y)
            for (int x = 0; x < 64; ++x) {
                float u = (static_cast<float>(x) + 0.5f) / 64 * 2 - 1, v = (static_cast<float>(y) + 0.5f) / 256;
                // Fades to nothing at all four sides; the cosine adds upright streaks that vary
                // the strength between 0.4 and 1.
                float a = std::max(0.0f, 1 - std::fabs(u)) * std::sin(pi * v) * (0.7f + 0.3f * std::cos(u * 9));
                shafts.at(x, y) = rgba(1, 0.95f, 0.8f, a * 0.8f);
            }
        pack.put("moba/fx/Lightshafts.png", encode_png(shafts));
    }
    pack.put("moba/fx/Water_n.png", encode_png(normal_from_height(height_noise("moba/fx/Water_n.png", 128, 4, 3), 2.0f)));

    pack.put("sky/sky.png", encode_png(sky("sky/sky.png", {0.72f, 0.74f, 0.72f}, {0.3f, 0.42f, 0.62f}, {0.3f, 0.3f, 0.28f}, 0.6f)));
    pack.put("sky/olympus.png", encode_png(sky("sky/olympus.png", {0.92f, 0.9f, 0.85f}, {0.45f, 0.65f, 0.95f}, {0.75f, 0.78f, 0.85f}, 0.9f)));
    pack.put("sky/backdrop.dds", encode_dds(backdrop("sky/backdrop.dds")));
    pack.put("textures/grass.png", encode_png(ground("textures/grass.png", size, {0.3f, 0.45f, 0.18f}, {0.38f, 0.52f, 0.22f}, 1)));
    pack.put("textures/stone.png", encode_png(ground("textures/stone.png", size, {0.55f, 0.54f, 0.5f}, {0.65f, 0.63f, 0.58f}, 1)));
    pack.put("textures/dirt.png", encode_png(ground("textures/dirt.png", size, {0.42f, 0.32f, 0.2f}, {0.5f, 0.4f, 0.26f}, 1)));
    pack.put("textures/floor.png", encode_png(ground("textures/floor.png", size, {0.62f, 0.58f, 0.5f}, {0.7f, 0.66f, 0.58f}, 0.5f)));
    pack.put("textures/runes.png", encode_png(runes()));

    // Everything above is written in either case; what follows belongs to the terrain folder.
    if (!terrain) return;
    const std::string t = "moba/textures/";
    nlohmann::json layers = nlohmann::json::array({
        layer(t + "Ground_01.dds", t + "Ground_01_n.dds", 6), layer(t + "Ground_04.dds", t + "Ground_04_n.dds", 6),
        layer(t + "Ground_05.dds", t + "Ground_05_nmp.dds", 4), layer(t + "Ground_06.dds", t + "Ground_06_nmp.dds", 4)});
    // A copy with more entries appended, so indices 0 to 3 mean the same ground in both lists. The
    // stone maps and the faction swaps below rely on that order.
    nlohmann::json land = layers;
    land.push_back(layer(t + "Rocks.dds", t + "Rocks_n.dds", 5));
    land.push_back(layer(t + "Stone_elements.dds", t + "Stone_elements_n.dds", 3));
    land.push_back(layer(t + "Ground_01.dds", t + "Ground_01_n.dds", 10));
    land.push_back(layer(t + "Ground_04.dds", t + "Ground_04_n.dds", 10));
    // 129 samples a side make 128 steps of about 1.72 m over the 220 m extent. The count written
    // to terrain.json must match the samples in heights.bin.
    const int grid = 129;
    const float extent = 220.0f;
    pack.put("moba/terrain/terrain.json",
             nlohmann::json{{"size_m", {extent, 30.0, extent}}, {"heightmap", {grid, grid}}, {"layers", layers}}.dump(2) + "\n");
    pack.put("moba/terrain/land.json", nlohmann::json{{"layers", land}}.dump(2) + "\n");

    // Gentle hills that stay low in the middle, where the bases and lanes are.
    Pcg32 rng = Pcg32::for_path("moba/terrain/heights.bin");
    TileNoise n(rng, 4);
    std::string heights;
    heights.reserve(static_cast<std::size_t>(grid * grid * 4));
    for (int r = 0; r < grid; ++r)
        for (int c = 0; c < grid; ++c) {
            // Divides by grid - 1, so the first and last samples lie exactly on the borders.
            float u = static_cast<float>(c) / (grid - 1), v = static_cast<float>(r) / (grid - 1);
            float edge = std::max(std::fabs(u * 2 - 1), std::fabs(v * 2 - 1));
            // Low noise plus a rim that starts at edge 0.8: 0.9 adds 1 and the border itself adds
            // 4. Without the max the square would turn the negative middle into a high hill.
            float hgt = (n.fbm(u * 4, v * 4, 3) - 0.5f) * 0.8f + std::pow(std::max(edge - 0.8f, 0.0f) * 5, 2) * 4.0f;
            char b[4];
            std::memcpy(b, &hgt, 4);  // little-endian on every machine this runs on
            // The length is given because the raw bytes may include zeros and have no terminator.
            heights.append(b, 4);
        }
    pack.put("moba/terrain/heights.bin", heights);

    Image splat(256, 256);
    TileNoise sn(rng, 4);
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x) {
            float u = static_cast<float>(x) / 256, v = static_cast<float>(y) / 256;
            float a = sn.fbm(u * 4, v * 4, 3), b = sn.fbm(u * 4 + 9, v * 4 + 9, 3);
            // The first noise trades the first two weights against each other, and their sum never
            // drops below 0.7. The second brings in the third weight when high and the fourth when
            // low.
            float wa = std::clamp(1.2f - a * 1.5f, 0.0f, 1.0f), wb = std::clamp(a * 1.5f - 0.5f, 0.0f, 1.0f);
            float wc = std::clamp(b * 2 - 1.1f, 0.0f, 1.0f), wd = std::clamp(0.3f - b, 0.0f, 1.0f);
            float sum = std::max(wa + wb + wc + wd, 1e-3f);
            // Weights are scaled to add up to 1: a = 0.5 and b = 0.2 give 0.45, 0.25, 0 and 0.1,
            // stored as 0.5625, 0.3125, 0 and 0.125.
            splat.at(x, y) = rgba(wa / sum, wb / sum, wc / sum, wd / sum);
        }
    pack.put("moba/terrain/splat.png", encode_png(splat));
    for (int i : {2, 3}) {
        std::string base = land[static_cast<std::size_t>(i)]["base"].get<std::string>();
        std::string path = base;
        // Turns Ground_05.dds into Ground_05_stones.png. The new text holds no ".dds", so
        // searching again from the same position comes to an end.
        for (std::size_t at = path.find(".dds"); at != std::string::npos; at = path.find(".dds", at))
            path.replace(at, 4, "_stones.png");
        pack.put(path, encode_png(stone_map(path, 128, 8)));
    }

    // Starts as an explicit object, so an empty faction list is written as {} and not as null.
    nlohmann::json factions = nlohmann::json::object();
    for (std::size_t i = 0; i < playable.size(); ++i) {
        // A value from 0.00 to 0.99 taken from the faction's name alone, so the tint does not
        // depend on its place in the list. At 0.5 the first swap's tint is neutral; lower values
        // lean to blue and higher ones to red.
        float hue = static_cast<float>(data::fingerprint::fnv1a(playable[i]) % 100) / 100.0f;
        nlohmann::json swaps = nlohmann::json::array();
        swaps.push_back({{"layer", 0}, {"base", t + "Ground_01.dds"}, {"normal", t + "Ground_01_n.dds"}, {"tile_m", 6.0},
                         {"tint", {0.9 + 0.2 * hue, 1.0, 1.1 - 0.2 * hue}}});
        swaps.push_back({{"layer", 2}, {"base", t + "Ground_05.dds"}, {"normal", t + "Ground_05_nmp.dds"}, {"tile_m", 4.0},
                         {"tint", {1.0, 0.95 + 0.1 * hue, 0.95}}});
        factions[playable[i]] = swaps;
    }
    pack.put("moba/terrain/island.json", nlohmann::json{{"factions", factions}}.dump(2) + "\n");
}

}  // namespace art
