/*
 * Provides the pixel work behind the textures: colour arithmetic, tiling noise, halving, PNG and
 * DDS encoding, and normal maps from heights. Colours are computed as floats and go back to bytes
 * by clamping and rounding. encode_dds relies on mip_levels and half shrinking an image by the
 * same rule, since the level count is written before the levels themselves.
 */
#include "image.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <stb_image_write.h>

namespace art {

namespace {
// Clamping comes before the conversion so that values out of range saturate instead of wrapping;
// 0.5 becomes 128.
std::uint8_t byte_of(float v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }
}  // namespace

Rgba rgba(float r, float g, float b, float a) { return {byte_of(r), byte_of(g), byte_of(b), byte_of(a)}; }

Rgba mix(Rgba a, Rgba b, float t) {
    auto m = [t](std::uint8_t x, std::uint8_t y) {
        return static_cast<std::uint8_t>(std::lround(static_cast<float>(x) + (static_cast<float>(y) - static_cast<float>(x)) * std::clamp(t, 0.0f, 1.0f)));
    };
    return {m(a.r, b.r), m(a.g, b.g), m(a.b, b.b), m(a.a, b.a)};
}

// A factor above 1 brightens until a channel saturates: 200 at 1.5 gives 255. Alpha is left as it
// was.
Rgba shade(Rgba c, float f) {
    return {byte_of(c.r / 255.0f * f), byte_of(c.g / 255.0f * f), byte_of(c.b / 255.0f * f), c.a};
}

TileNoise::TileNoise(Pcg32& rng, int period) : period_(std::max(period, 1)) {
    // Enough lattice for every octave: an octave doubles the period.
    int n = period_ * 16;
    lattice_.resize(static_cast<std::size_t>(n * n));
    // Takes n * n numbers from the caller's generator, so the period also decides where later
    // draws from it begin. A period of 8 uses 128 * 128 values.
    for (float& v : lattice_) v = rng.unit();
}

float TileNoise::cell(int x, int y) const {
    int n = period_ * 16;
    // The remainder of a negative number is negative in C++, so n is added before the second one:
    // with n = 128, -1 becomes 127.
    x = ((x % n) + n) % n;
    y = ((y % n) + n) % n;
    return lattice_[static_cast<std::size_t>(y * n + x)];
}

float TileNoise::at(float x, float y) const { return fbm(x, y, 1); }

// Sums octaves of smoothed lattice noise, each at twice the frequency and half the weight of the
// one before. The result repeats every period_ units in x and y: such a step moves fx by exactly p
// in each octave. The loop stops once p exceeds the lattice, so at most five octaves count.
float TileNoise::fbm(float x, float y, int octaves) const {
    float sum = 0, weight = 0, amp = 1;
    int p = period_;
    float fx = x, fy = y;
    for (int o = 0; o < octaves && p <= period_ * 16; ++o) {
        float gx = std::floor(fx), gy = std::floor(fy);
        float tx = fx - gx, ty = fy - gy;
        // Smoothstep flattens the slope at lattice points, which hides the grid that plain linear
        // blending would show.
        tx = tx * tx * (3 - 2 * tx);
        ty = ty * ty * (3 - 2 * ty);
        int ix = static_cast<int>(gx), iy = static_cast<int>(gy);
        // Wrap to this octave's period so that the sum tiles.
        auto c = [&](int a, int b) { return cell(((a % p) + p) % p + o * 7 * period_, ((b % p) + p) % p + o * 3 * period_); };
        float v0 = c(ix, iy) + (c(ix + 1, iy) - c(ix, iy)) * tx;
        float v1 = c(ix, iy + 1) + (c(ix + 1, iy + 1) - c(ix, iy + 1)) * tx;
        sum += amp * (v0 + (v1 - v0) * ty);
        weight += amp;
        amp *= 0.5f;
        fx *= 2;
        fy *= 2;
        p *= 2;
    }
    // Dividing by the total weight keeps the range of the lattice values whatever the number of
    // octaves; zero octaves give 0.
    return weight > 0 ? sum / weight : 0.0f;
}

Image half(const Image& img) {
    int w = std::max(img.width / 2, 1), h = std::max(img.height / 2, 1);
    Image out(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // The clamp matters for a side of length 1, where the same pixel is taken twice. An
            // odd side above 1 loses its last row or column: width 5 gives 2, read from columns 0
            // to 3.
            int x0 = std::min(x * 2, img.width - 1), x1 = std::min(x * 2 + 1, img.width - 1);
            int y0 = std::min(y * 2, img.height - 1), y1 = std::min(y * 2 + 1, img.height - 1);
            const Rgba* q[4] = {&img.at(x0, y0), &img.at(x1, y0), &img.at(x0, y1), &img.at(x1, y1)};
            auto avg = [&](auto field) {
                int s = 0;
                for (auto* p : q) s += p->*field;
                // Adding 2 rounds to nearest instead of down.
                return static_cast<std::uint8_t>((s + 2) / 4);
            };
            out.at(x, y) = {avg(&Rgba::r), avg(&Rgba::g), avg(&Rgba::b), avg(&Rgba::a)};
        }
    return out;
}

std::string encode_png(const Image& img) {
    std::string out;
    // The writer hands over its output through this callback, which appends so that the data may
    // come in several pieces.
    auto sink = [](void* ctx, void* data, int size) {
        static_cast<std::string*>(ctx)->append(static_cast<const char*>(data), static_cast<std::size_t>(size));
    };
    // An image without transparency is written without its alpha channel:
    // a quarter fewer bytes to compress, and readers fill alpha in as opaque.
    bool opaque = std::all_of(img.pixels.begin(), img.pixels.end(), [](const Rgba& p) { return p.a == 255; });
    if (!opaque) {
        stbi_write_png_to_func(sink, &out, img.width, img.height, 4, img.pixels.data(), img.width * 4);
        return out;
    }
    std::vector<std::uint8_t> rgb;
    rgb.reserve(img.pixels.size() * 3);
    for (const Rgba& p : img.pixels) rgb.insert(rgb.end(), {p.r, p.g, p.b});
    stbi_write_png_to_func(sink, &out, img.width, img.height, 3, rgb.data(), img.width * 3);
    return out;
}

// Counts the full-size image and each halving down to 1 x 1: 8 x 2, 4 x 1, 2 x 1 and 1 x 1 make 4
// levels.
int mip_levels(int w, int h) {
    int n = 1;
    while (w > 1 || h > 1) {
        w = std::max(w / 2, 1);
        h = std::max(h / 2, 1);
        ++n;
    }
    return n;
}

namespace {
// Writes the lowest byte first, as DDS requires, whatever the byte order of the machine.
void put32(std::string& s, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xffu));
}
}  // namespace

std::string encode_dds(const Image& img) {
    // The classic 128-byte header: magic, then the 124-byte surface
    // description with an uncompressed RGBA pixel format.
    constexpr std::uint32_t caps = 0x1, height = 0x2, width = 0x4, pitch = 0x8, pixelformat = 0x1000,
                            mipcount = 0x20000;
    constexpr std::uint32_t alphapixels = 0x1, rgb = 0x40;
    constexpr std::uint32_t complex = 0x8, texture = 0x1000, mipmap = 0x400000;
    int levels = mip_levels(img.width, img.height);
    std::string s = "DDS ";
    put32(s, 124);
    put32(s, caps | height | width | pitch | pixelformat | mipcount);
    put32(s, static_cast<std::uint32_t>(img.height));
    put32(s, static_cast<std::uint32_t>(img.width));
    // Bytes in one row of the largest level, at four per pixel.
    put32(s, static_cast<std::uint32_t>(img.width * 4));
    put32(s, 0);  // depth
    put32(s, static_cast<std::uint32_t>(levels));
    // Reserved words; they must stay for the later fields to keep their offsets.
    for (int i = 0; i < 11; ++i) put32(s, 0);
    put32(s, 32);  // pixel format size
    put32(s, alphapixels | rgb);
    put32(s, 0);  // no four-character code
    put32(s, 32);
    put32(s, 0x000000ffu);  // red mask: bytes in memory are r, g, b, a
    put32(s, 0x0000ff00u);
    put32(s, 0x00ff0000u);
    put32(s, 0xff000000u);
    put32(s, complex | texture | mipmap);
    for (int i = 0; i < 4; ++i) put32(s, 0);
    Image level = img;
    for (int l = 0; l < levels; ++l) {
        // Levels follow one another from largest to smallest with no padding, so a reader finds
        // each one from the sizes alone.
        s.append(reinterpret_cast<const char*>(level.pixels.data()), level.pixels.size() * 4);
        if (l + 1 < levels) level = half(level);
    }
    return s;
}

Image normal_from_height(const Image& h, float strength) {
    Image out(h.width, h.height);
    auto at = [&](int x, int y) {
        // Neighbours wrap round the edges, so a height map that tiles gives a normal map that
        // tiles.
        x = (x + h.width) % h.width;
        y = (y + h.height) % h.height;
        return static_cast<float>(h.at(x, y).r) / 255.0f;
    };
    for (int y = 0; y < h.height; ++y)
        for (int x = 0; x < h.width; ++x) {
            float dx = (at(x + 1, y) - at(x - 1, y)) * strength;
            float dy = (at(x, y + 1) - at(x, y - 1)) * strength;
            float l = std::sqrt(dx * dx + dy * dy + 1.0f);
            // The normal leans away from rising height. Rows run downward, so dy enters with the
            // opposite sign to dx and green points up the image. Flat ground gives (128, 128,
            // 255).
            out.at(x, y) = rgba(0.5f - 0.5f * dx / l, 0.5f + 0.5f * dy / l, 0.5f + 0.5f / l, 1.0f);
        }
    return out;
}

}  // namespace art
