// RGBA images made in code, tileable noise, and their two file forms: PNG
// (through stb_image_write) and uncompressed 32-bit DDS with the whole mip
// chain, which the renderer reads as is.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "rng.h"

namespace art {

struct Rgba {
    std::uint8_t r = 0, g = 0, b = 0, a = 255;
};
Rgba rgba(float r, float g, float b, float a = 1.0f);  // channels in 0..1, clamped
Rgba mix(Rgba a, Rgba b, float t);
Rgba shade(Rgba c, float f);  // rgb times f

struct Image {
    int width = 0;
    int height = 0;
    std::vector<Rgba> pixels;  // row after row, top row first

    Image() = default;
    Image(int w, int h, Rgba fill = {}) : width(w), height(h), pixels(static_cast<std::size_t>(w * h), fill) {}
    Rgba& at(int x, int y) { return pixels[static_cast<std::size_t>(y * width + x)]; }
    const Rgba& at(int x, int y) const { return pixels[static_cast<std::size_t>(y * width + x)]; }
};

// Value noise that wraps with `period` cells across the image, so the
// texture it paints tiles without a seam. A lattice of random values per
// generator; `at` takes coordinates in cells.
class TileNoise {
public:
    TileNoise(Pcg32& rng, int period);
    float at(float x, float y) const;                    // 0..1
    float fbm(float x, float y, int octaves) const;      // 0..1, octaves share the period's multiples

private:
    int period_;
    std::vector<float> lattice_;
    float cell(int x, int y) const;
};

// Box-filtered half-size image (odd sizes keep their last row or column).
Image half(const Image& img);

std::string encode_png(const Image& img);
// DDS, 32-bit RGBA, every level down to 1 x 1.
std::string encode_dds(const Image& img);
// The level count of a full chain for a w x h image.
int mip_levels(int w, int h);

// Tangent-space normal map from a height image's red channel (wrapping at
// the edges, so it tiles as its source does).
Image normal_from_height(const Image& height, float strength);

}  // namespace art
