/*
 * Stacks pictures into one layered image. The first usable picture fixes size, encoding and
 * sampler, and each entry is then copied, scaled or replaced by the fallback colour to fit. No
 * entry's pixels are read unless usable accepts it, which lets null entries stand for missing
 * pictures. The mip chain comes last, made by generate_mipmaps over the finished stack.
 */
#include "render/image_array.h"

#include <algorithm>
#include <cmath>

namespace render {

std::array<std::uint8_t, 4> fallback_texel(DefaultTexture fallback) {
    switch (fallback) {
        case DefaultTexture::white: return {255, 255, 255, 255};
        case DefaultTexture::black: return {0, 0, 0, 255};
        case DefaultTexture::flat_normal: return {128, 128, 255, 255};
        case DefaultTexture::clear: return {0, 0, 0, 0};
    }
    return {255, 255, 255, 255};
}

namespace {

bool usable(const Image* img) {
    return img && !img->render_target && !img->cube && img->layers == 1 && img->valid() && !img->levels.empty();
}

// Level 0 of `src` scaled to w x h, sampling texel centres bilinearly with
// clamped edges (8-bit RGBA).
std::vector<std::uint8_t> scaled(const Image& src, std::uint32_t w, std::uint32_t h) {
    std::vector<std::uint8_t> out(std::size_t(w) * h * 4);
    const auto& px = src.levels[0];
    const float sx = float(src.width) / float(w), sy = float(src.height) / float(h);
    for (std::uint32_t y = 0; y < h; ++y) {
        const float fy = std::clamp((float(y) + 0.5f) * sy - 0.5f, 0.0f, float(src.height - 1));
        const auto y0 = static_cast<std::uint32_t>(fy);
        // On the last row y0 + 1 would lie outside the picture. There ty is 0, so the repeated row
        // adds nothing.
        const std::uint32_t y1 = std::min(y0 + 1, src.height - 1);
        const float ty = fy - float(y0);
        for (std::uint32_t x = 0; x < w; ++x) {
            // The half offsets line up texel centres; without them the picture would shift.
            // Scaling 2 texels to 4, sx is 0.5 and the positions are -0.25, 0.25, 0.75 and 1.25,
            // clamped to 0 … 1.
            const float fx = std::clamp((float(x) + 0.5f) * sx - 0.5f, 0.0f, float(src.width - 1));
            const auto x0 = static_cast<std::uint32_t>(fx);
            const std::uint32_t x1 = std::min(x0 + 1, src.width - 1);
            const float tx = fx - float(x0);
            auto at = [&](std::uint32_t xx, std::uint32_t yy, int c) {
                return float(px[(std::size_t(yy) * src.width + xx) * 4 + std::size_t(c)]);
            };
            for (int c = 0; c < 4; ++c) {
                const float top = at(x0, y0, c) * (1 - tx) + at(x1, y0, c) * tx;
                const float bottom = at(x0, y1, c) * (1 - tx) + at(x1, y1, c) * tx;
                const float v = top * (1 - ty) + bottom * ty;
                out[(std::size_t(y) * w + x) * 4 + std::size_t(c)] = static_cast<std::uint8_t>(std::clamp(v + 0.5f, 0.0f, 255.0f));
            }
        }
    }
    return out;
}

}  // namespace

Stacked stack_layers(std::span<const Image* const> layers, DefaultTexture fallback) {
    Stacked out;
    Image& img = out.image;
    // An empty list still gives one layer, because valid refuses an image with none.
    img.layers = static_cast<std::uint32_t>(std::max<std::size_t>(layers.size(), 1));
    const Image* first = nullptr;
    for (const Image* l : layers)
        if (usable(l)) {
            first = l;
            break;
        }
    const auto fill = fallback_texel(fallback);
    if (!first) {
        img.width = img.height = 1;
        img.encoding = Encoding::linear;
        img.sampler.mipmaps = false;
        std::vector<std::uint8_t> level;
        for (std::uint32_t i = 0; i < img.layers; ++i) level.insert(level.end(), fill.begin(), fill.end());
        img.levels = {std::move(level)};
        return out;
    }
    img.width = first->width;
    img.height = first->height;
    img.encoding = first->encoding;
    img.sampler = first->sampler;
    const std::size_t texel = img.texel_bytes();
    const std::size_t layer_bytes = std::size_t(img.width) * img.height * texel;
    std::vector<std::uint8_t> level;
    level.reserve(layer_bytes * img.layers);
    // For {null, 4 x 4, 2 x 2} entry 1 sets the size: layer 0 is filled, layer 1 copied, layer 2
    // scaled, and resampled ends as {2}.
    for (std::size_t i = 0; i < layers.size(); ++i) {
        const Image* l = layers[i];
        // Only the texel size is compared, not the encoding: sRGB and linear 8-bit pictures count
        // as one kind, and their bytes are taken over under the first picture's encoding.
        const bool same_kind = usable(l) && l->texel_bytes() == texel;
        if (same_kind && l->width == img.width && l->height == img.height) {
            level.insert(level.end(), l->levels[0].begin(), l->levels[0].end());
        } else if (same_kind && texel == 4) {
            auto s = scaled(*l, img.width, img.height);
            level.insert(level.end(), s.begin(), s.end());
            // Only scaled layers are listed. A float picture of another size takes the fallback
            // branch and is not reported here.
            out.resampled.push_back(i);
        } else {
            // A fallback texel of a float picture is its bytes read as 0 … 1.
            for (std::size_t t = 0; t < std::size_t(img.width) * img.height; ++t) {
                if (texel == 4) {
                    level.insert(level.end(), fill.begin(), fill.end());
                } else {
                    for (std::uint8_t c : fill) {
                        const float f = float(c) / 255.0f;
                        // Levels store floats as their native bytes, so the value is appended byte
                        // by byte; a fill byte of 255 becomes 1.0.
                        const auto* b = reinterpret_cast<const std::uint8_t*>(&f);
                        level.insert(level.end(), b, b + sizeof f);
                    }
                }
            }
        }
    }
    if (layers.empty()) level.assign(layer_bytes, 0);
    img.levels = {std::move(level)};
    // Must follow the assignment of levels, since generate_mipmaps returns at once when they are
    // empty or do not match the size. Float stacks keep level 0 alone.
    if (img.sampler.mipmaps && texel == 4) generate_mipmaps(img);
    return out;
}

}  // namespace render
