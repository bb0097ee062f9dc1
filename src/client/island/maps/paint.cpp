/*
 * Computes the ground's control, shade and flow maps texel by texel, and the meshes they are laid
 * on. painted_area gives the rectangle around all discs, grid samples it row by row on several
 * threads, and area_mapping gives the scale and offset that lead from a world point back into the
 * same maps. The texel functions run concurrently, so they may only read shared data; the paths
 * they need are therefore computed up front in Ground.
 */
#include "client/island/maps/paint.h"

#include <algorithm>
#include <cmath>
#include <thread>

#include "client/island/ground/noise.h"
#include "client/island/shape.h"
#include "core/num.h"

namespace client::island::maps {

namespace {

// Rounds up so that a part of a texel still gets a whole one: 10.1 m at 4 texels a metre is 40.4,
// hence 41. The negated test also turns NaN into 0.
std::uint32_t side(float metres, float density) {
    const float n = std::ceil(metres * density);
    if (!(n > 0)) return 0;
    return std::min(core::num::sat_cast<std::uint32_t>(n), max_side);
}

using Near = std::vector<const ground::Disc*>;

// The disc under each texel's point, with its paths computed once.
struct Ground {
    // Held by reference, so the list must outlive this object and must not be changed meanwhile.
    const std::vector<ground::Disc>& discs;
    std::vector<std::vector<ground::Segment>> paths;

    explicit Ground(const std::vector<ground::Disc>& d) : discs(d) {
        paths.reserve(d.size());
        for (const auto& disc : d) paths.push_back(disc.paths());
    }
    // The index comes from the pointer's distance to the start of the list, so d must point into
    // that very vector, not at a copy of a disc. grid keeps to this by collecting addresses from
    // the list it is given.
    const std::vector<ground::Segment>& of(const ground::Disc* d) const {
        return paths[static_cast<std::size_t>(d - discs.data())];
    }
};

// `channels` bytes per texel (4, or 8 for the pair of control maps).
// Runs rows(first, last) over 0 .. n − 1 split among up to `threads`
// threads; every row is the same whichever thread paints it.
template <class Rows>
void share_rows(std::uint32_t n, unsigned threads, Rows rows) {
    const std::uint32_t t = std::clamp<std::uint32_t>(threads, 1, 8);
    if (t == 1 || n < t) {
        rows(0u, n);
        return;
    }
    std::vector<std::thread> pool;
    // Rounded up so that no row is left over: 10 rows on 4 threads make shares of 3, 3, 3 and 1.
    // With 9 rows on 8 threads the shares are 2 and the later ones start past the end, which the
    // min turns into empty ranges.
    const std::uint32_t per = (n + t - 1) / t;
    for (std::uint32_t i = 1; i < t; ++i) {
        const std::uint32_t a = std::min(n, i * per), b = std::min(n, (i + 1) * per);
        pool.emplace_back([=] { rows(a, b); });
    }
    // The calling thread paints the first share itself. It must join the others before returning,
    // because rows refers to locals of grid.
    rows(0u, std::min(n, per));
    for (auto& th : pool) th.join();
}

// `texel(x, z, near, out)` for every texel, with `near` the discs that can
// hold a point of its row (in list order), `channels` bytes per texel (4,
// or 8 for the pair of control maps).
template <class Texel>
Map grid(const std::vector<ground::Disc>& discs, const Area& area, float density, unsigned threads, Texel texel,
         std::size_t channels = 4) {
    Map m;
    m.width = side(area.size[0], density);
    m.height = side(area.size[1], density);
    // Sized before the threads start and not resized after. Each thread writes only its own rows,
    // so no lock is needed.
    m.rgba.resize(std::size_t(m.width) * m.height * channels);
    share_rows(m.height, threads, [&](std::uint32_t first, std::uint32_t last) {
        std::vector<const ground::Disc*> near;
        for (std::uint32_t j = first; j < last; ++j) {
            // Samples at the middle of the texel: with 20 rows over 10 m from z = 0, row 0 is
            // taken at z = 0.25.
            const float z = area.min[1] + (static_cast<float>(j) + 0.5f) / static_cast<float>(m.height) * area.size[1];
            near.clear();
            // Narrows the search for a whole row at once: a disc of radius 8 is considered only in
            // rows less than 10 m from its centre. The factor 1.25 is the one painted_area allows
            // for a disc's outline.
            for (const auto& d : discs)
                if (std::fabs(z - d.centre[2]) < 1.25f * d.radius) near.push_back(&d);
            for (std::uint32_t i = 0; i < m.width; ++i) {
                const float x =
                    area.min[0] + (static_cast<float>(i) + 0.5f) / static_cast<float>(m.width) * area.size[0];
                texel(x, z, near, &m.rgba[(std::size_t(j) * m.width + i) * channels]);
            }
        }
    });
    return m;
}

}  // namespace

std::uint8_t byte(float v) {
    // Written as a negation so that NaN ends up as 0 too. A half is rounded away from zero, so 0.5
    // becomes 128.
    if (!(v > 0)) return 0;
    if (v >= 1) return 255;
    return static_cast<std::uint8_t>(std::lround(v * 255.0f));
}

std::array<std::uint8_t, 4> flow_texel(ground::Vec2 dir, float strength) {
    // The doubled angle keeps only the strokes' orientation. Its cosine and
    // sine from the direction's squares and product: the same bits for a
    // direction and its opposite, where the angle's own rounding could tip
    // a channel sitting on a half over to the next byte. No direction
    // counts as angle 0.
    const float x = dir[0], z = dir[1];
    const float n = x * x + z * z;
    float c = 1, s = 0;
    // Dividing by n means the direction need not have unit length. (1, 0) and (-1, 0) both give
    // 255 and 128, while (1, 1) gives 128 and 255. Squares that overflow to infinity fall back to
    // angle 0.
    if (n > 0 && std::isfinite(n)) c = (x * x - z * z) / n, s = 2.0f * x * z / n;
    return {byte(0.5f + 0.5f * c), byte(0.5f + 0.5f * s), byte(strength), 255};
}

Area painted_area(const std::vector<ground::Disc>& discs) {
    if (discs.empty()) return {};
    float x0 = discs[0].centre[0], z0 = discs[0].centre[2], x1 = x0, z1 = z0;
    bool first = true;
    for (const auto& d : discs) {
        // A disc of radius 8 reaches 11.5 m each way, so alone it gives an area 23 m square. The
        // extra 1.5 m lies outside the range grid searches along z, so the outer rows hold the
        // values for no disc.
        const float m = 1.25f * d.radius + 1.5f;
        // The bounds start from the first disc rather than from zero, which would pull the world's
        // origin into the area.
        if (first) {
            x0 = d.centre[0] - m, x1 = d.centre[0] + m, z0 = d.centre[2] - m, z1 = d.centre[2] + m;
            first = false;
            continue;
        }
        x0 = std::min(x0, d.centre[0] - m), x1 = std::max(x1, d.centre[0] + m);
        z0 = std::min(z0, d.centre[2] - m), z1 = std::max(z1, d.centre[2] + m);
    }
    return {{x0, z0}, {x1 - x0, z1 - z0}};
}

// Scale first, then offset: with min x = -11.5 and a width of 23, x = 0 maps to 0 / 23 + 0.5 =
// 0.5, and the area's edges map to 0 and 1. Both sizes are divisors and must not be zero.
std::array<float, 4> area_mapping(const Area& a) {
    return {1.0f / a.size[0], 1.0f / a.size[1], -a.min[0] / a.size[0], -a.min[1] / a.size[1]};
}

// One density serves both axes, so texels stay about square: if the longer side needs twice
// max_side, the density is halved for both. Rounding can still leave a product just over the
// limit, which side() cuts off.
float fitted_density(const Area& area, float wanted) {
    const float longest = std::max(area.size[0], area.size[1]);
    if (!(longest * wanted > static_cast<float>(max_side))) return wanted;
    return static_cast<float>(max_side) / longest;
}

Painted paint(const std::vector<ground::Disc>& discs, const Area& area, unsigned threads) {
    const Ground g(discs);
    Painted out;
    out.control_density = fitted_density(area, control_texels_per_m);
    out.detail_density = fitted_density(area, detail_texels_per_m);
    // Both control maps from one evaluation of the weights per texel: the
    // pair is painted as one map of eight channels, then split.
    const Map both = grid(discs, area, out.control_density, threads, [&](float x, float z, const Near& near, std::uint8_t* px) {
        ground::Weights w{};
        if (const auto* d = ground::holder(near, x, z)) w = ground::weights(*d, g.of(d), x, z);
        float sum = 0;
        for (float v : w) sum += v;
        // Weights of 3 and 1 become 0.75 and 0.25, stored as 191 and 64. The lower limit keeps a
        // texel without any disc from dividing zero by zero; its eight channels stay 0.
        sum = std::max(sum, 0.0001f);
        for (int k = 0; k < 8; ++k) px[k] = byte(w[k] / sum);
    }, 8);
    out.control = Map{both.width, both.height, {}};
    out.control_b = Map{both.width, both.height, {}};
    out.control.rgba.resize(both.rgba.size() / 2);
    out.control_b.rgba.resize(both.rgba.size() / 2);
    // Texel t starts at byte 8t in the joint map and at 4t in each half: weights 0 to 3 go to
    // control, 4 to 7 to control_b.
    for (std::size_t t = 0; t < both.rgba.size() / 8; ++t) {
        std::copy_n(&both.rgba[t * 8], 4, &out.control.rgba[t * 4]);
        std::copy_n(&both.rgba[t * 8 + 4], 4, &out.control_b.rgba[t * 4]);
    }
    out.shade = grid(discs, area, out.detail_density, threads, [&](float x, float z, const Near& near, std::uint8_t* px) {
        const auto* d = ground::holder(near, x, z);
        if (!d) {
            // Values for ground that no disc holds, in the same channel order as below: full pad
            // ring, middle mottle, no edge.
            px[0] = 255, px[1] = 128, px[2] = 0, px[3] = 255;
            return;
        }
        const auto s = ground::shade(*d, g.of(d), x, z);
        px[0] = byte(s.pad_ring), px[1] = byte(s.mottle), px[2] = byte(s.edge), px[3] = 255;
    });
    out.flow = grid(discs, area, out.detail_density, threads, [&](float x, float z, const Near& near, std::uint8_t* px) {
        ground::Vec2 dir{1, 0};
        float strength = 0;
        if (const auto* d = ground::holder(near, x, z)) {
            const auto f = ground::flow(*d, g.of(d), x, z);
            dir = f.dir, strength = f.strength;
        }
        const auto t = flow_texel(dir, strength);
        std::copy(t.begin(), t.end(), px);
    });
    return out;
}

// Takes four bytes per texel, which is why paint splits the joint control map. The bytes are
// measures and not colours, hence the linear encoding; clamping repeats the border texels beyond
// the area.
render::Image image(Map map) {
    render::Image img;
    img.width = map.width;
    img.height = map.height;
    img.encoding = render::Encoding::linear;
    img.sampler = render::Sampler{render::Filter::linear, render::Filter::linear, true,
                                  render::Wrap::clamp,  render::Wrap::clamp,  render::Wrap::clamp, 1};
    img.levels.push_back(std::move(map.rgba));
    return img;
}

render::Mesh top_mesh(const ground::Disc& disc) {
    // The circle has 112 steps but 113 columns: the last repeats the first at a full turn, so the
    // index loop needs no wrap at the seam.
    constexpr int rings = 30, around = 113;
    const auto paths = disc.paths();
    // Per direction once: its angle, the reach and the lip's jag.
    std::array<float, around> cosines{}, sines{}, reach{}, jag{};
    for (int k = 0; k < around; ++k) {
        const float theta = static_cast<float>(k) * ground::two_pi / 112.0f;
        cosines[k] = std::cos(theta), sines[k] = std::sin(theta);
        reach[k] = disc.reach(theta);
        jag[k] = shape::drape(theta, disc.seed);
    }
    render::Mesh m;
    m.positions.reserve(rings * around);
    for (int r = 0; r < rings; ++r)
        for (int k = 0; k < around; ++k) {
            float s = 0, g = 0;
            // Ring 0 collapses to the centre and ring 26 lies on the rim. The power of 0.8 draws
            // the rings closer together outwards; ring 13 is already at 0.57 of the reach.
            if (r <= 26) s = std::pow(static_cast<float>(r) / 26.0f, 0.8f);
            if (r == 27) s = 1.03f, g = 0.07f;
            // The last three rings form the lip, with g the drop below the relief. At a jag of
            // 0.5, ring 28 stands at 1.056 of the reach and 0.29 down, and ring 29 at 1.0275 and
            // 0.4625 down, so the lip curls back under.
            if (r == 28) s = 1.05f + 0.012f * jag[k], g = 0.19f + 0.2f * jag[k];
            if (r == 29) s = 1.04f - 0.025f * jag[k], g = 0.3f + 0.65f * jag[k] * jag[k];
            const float dist = s * reach[k];
            const float c = cosines[k], sn = sines[k];
            // The relief is asked for at the world point, while the vertex stored below stays
            // relative to the centre.
            const float y =
                ground::relief(disc, paths, disc.centre[0] + c * dist, disc.centre[2] + sn * dist) - g;
            m.positions.push_back({c * dist, y, sn * dist});
        }
    m.indices.reserve(29 * 112 * 6);
    for (std::uint32_t b = 0; b < 29; ++b)
        for (std::uint32_t k = 0; k < 112; ++k) {
            // Vertex of ring b and column k, with i + 113 the same column one ring further out: b
            // = 1 and k = 2 give 115 and 228. This order of corners makes the triangles face up.
            // In the innermost band one triangle of each pair has no area, as ring 0 is a single
            // point.
            const std::uint32_t i = 113 * b + k;
            m.indices.insert(m.indices.end(), {i, i + 1, i + 113, i + 1, i + 114, i + 113});
        }
    // Needs positions and indices complete, since the normals follow from the triangles.
    m.compute_smooth_normals();
    return m;
}

}  // namespace client::island::maps
