/*
 * Applies sampling settings to an image, names them as a short key, and builds mip chains on the
 * CPU. The encoding has to be set before generate_mipmaps runs, because it decides how colours are
 * averaged; apply keeps that order. sRGB colours go through a lookup table into linear light, are
 * averaged there and then encoded again, while alpha is averaged as stored.
 */
#include "render/color.h"
#include "render/image.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace render {

namespace {

char wrap_letter(Wrap w) {
    switch (w) {
        case Wrap::clamp: return 'c';
        case Wrap::repeat: return 'r';
        case Wrap::mirror: return 'm';
    }
    return '?';
}

char filter_letter(Filter f) { return f == Filter::nearest ? 'n' : 'l'; }

const std::array<float, 256>& srgb_table() {
    // Filled once, on first use, so that averaging looks a byte up instead of evaluating the curve
    // for each texel read.
    static const std::array<float, 256> table = [] {
        std::array<float, 256> t{};
        for (int i = 0; i < 256; ++i) t[std::size_t(i)] = srgb_to_linear(float(i) / 255.0f);
        return t;
    }();
    return table;
}

std::uint8_t to_byte(float v) {
    // Adding 0.5 makes the truncating cast round to nearest: 0.5 gives 127.5 + 0.5 = 128. For 1.0
    // the sum is 255.5, which min holds at 255.
    const float c = std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f;
    return static_cast<std::uint8_t>(std::min(c, 255.0f));
}

}  // namespace

std::string ImageSettings::key() const {
    // Fields sit at fixed positions, with the number last because its length varies. Default
    // settings give "srrrllm1".
    std::string k;
    k += encoding == Encoding::srgb ? 's' : 'l';
    k += wrap_letter(sampler.wrap_u);
    k += wrap_letter(sampler.wrap_v);
    k += wrap_letter(sampler.wrap_w);
    k += filter_letter(sampler.mag);
    k += filter_letter(sampler.min);
    k += sampler.mipmaps ? 'm' : '-';
    k += std::to_string(sampler.anisotropy);
    return k;
}

void apply(const ImageSettings& settings, Image& image) {
    image.encoding = settings.encoding;
    image.sampler = settings.sampler;
    // An image that brought its own chain has more than one level and keeps it.
    if (settings.sampler.mipmaps && image.levels.size() == 1 && !image.render_target) generate_mipmaps(image);
}

void generate_mipmaps(Image& image) {
    if (image.levels.empty() || !image.valid()) return;
    if (image.layers > 1) {
        // Each layer its own chain, the layers side by side in every level.
        const std::size_t face = std::size_t(image.width) * image.height * image.texel_bytes();
        // Each copy has a single layer, so the recursive call takes the path further down and goes
        // no deeper.
        std::vector<Image> faces(image.layers);
        for (std::uint32_t f = 0; f < image.layers; ++f) {
            Image& one = faces[f];
            one.width = image.width;
            one.height = image.height;
            one.encoding = image.encoding;
            const auto first = image.levels[0].begin() + static_cast<std::ptrdiff_t>(f * face);
            one.levels = {std::vector<std::uint8_t>(first, first + static_cast<std::ptrdiff_t>(face))};
            generate_mipmaps(one);
        }
        // The faces share one size and so have equally long chains, which lets faces[0] give the
        // count. Six 8-bit faces of 4 x 4 make levels of 384, 96 and 24 bytes.
        image.levels.assign(faces[0].levels.size(), {});
        for (std::size_t l = 0; l < image.levels.size(); ++l)
            for (const Image& one : faces) image.levels[l].insert(image.levels[l].end(), one.levels[l].begin(), one.levels[l].end());
        return;
    }
    // Drops older small levels, so a repeated call rebuilds the chain instead of extending it.
    image.levels.resize(1);
    const bool srgb = image.encoding == Encoding::srgb;
    const auto& lin = srgb_table();
    std::uint32_t w = image.width, h = image.height;
    while (w > 1 || h > 1) {
        const std::uint32_t nw = std::max(w / 2, 1u), nh = std::max(h / 2, 1u);
        const std::vector<std::uint8_t>& src = image.levels.back();
        std::vector<std::uint8_t> dst(std::size_t(nw) * nh * 4);
        for (std::uint32_t y = 0; y < nh; ++y) {
            for (std::uint32_t x = 0; x < nw; ++x) {
                // The 2 x 2 block under this texel; a side of 1 repeats its row or column.
                const std::uint32_t xs[2] = {std::min(2 * x, w - 1), std::min(2 * x + 1, w - 1)};
                const std::uint32_t ys[2] = {std::min(2 * y, h - 1), std::min(2 * y + 1, h - 1)};
                float sum[4] = {0, 0, 0, 0};
                for (std::uint32_t yy : ys)
                    for (std::uint32_t xx : xs) {
                        const std::uint8_t* p = &src[(std::size_t(yy) * w + xx) * 4];
                        // Two black and two white sRGB texels average to 0.5 in linear light,
                        // about 188 once encoded. Averaging the stored bytes would give 128 and
                        // darken the smaller levels.
                        for (int c = 0; c < 3; ++c) sum[c] += srgb ? lin[p[c]] : float(p[c]) / 255.0f;
                        sum[3] += float(p[3]) / 255.0f;
                    }
                std::uint8_t* q = &dst[(std::size_t(y) * nw + x) * 4];
                for (int c = 0; c < 3; ++c) q[c] = to_byte(srgb ? linear_to_srgb(sum[c] / 4) : sum[c] / 4);
                q[3] = to_byte(sum[3] / 4);
            }
        }
        // src refers into levels, and push_back may reallocate them, so this has to come after the
        // last read of src.
        image.levels.push_back(std::move(dst));
        w = nw;
        h = nh;
    }
}

}  // namespace render
