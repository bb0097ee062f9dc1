#include "client/battle/fog/fog.h"

#include <algorithm>
#include <cmath>

#include "core/num.h"
#include "sim/rules/structures.h"

namespace client::battle::fog {

namespace {

// The sight test's rectangle is widened by this much on every side; the
// test itself uses the true radius.
constexpr float margin_m = 4.0f;

float distance_sq(sim::Vec2 a, sim::Vec2 b) {
    const float dx = a.x - b.x, dy = a.y - b.y;
    return dx * dx + dy * dy;
}

// The texel index range on one axis for a source at world coordinate `p`
// with widened radius `r`, clamped to 0..n − 1; none when empty.
std::optional<std::pair<std::uint32_t, std::uint32_t>> span(float p, float r, float half, std::uint32_t n) {
    const float lo_f = std::floor((p - r + half) / texel_m - 0.5f);
    const float hi_f = std::ceil((p + r + half) / texel_m - 0.5f);
    const auto top = static_cast<std::int64_t>(n) - 1;
    const std::int64_t lo = std::clamp<std::int64_t>(core::num::sat_cast<std::int64_t>(lo_f), 0, top);
    const std::int64_t hi = std::clamp<std::int64_t>(core::num::sat_cast<std::int64_t>(hi_f), 0, top);
    if (lo > hi || lo_f != lo_f || hi_f != hi_f) return std::nullopt;
    return std::pair{static_cast<std::uint32_t>(lo), static_cast<std::uint32_t>(hi)};
}

// The match point under every texel centre, without turning each one back:
// a quarter turn sends each view axis to one match axis, so the match x of
// a texel follows its column alone or its row alone (by the turn's parity),
// and the match y the other. The points are to_sim's own, bit for bit.
struct Plane {
    const std::vector<sim::Vec2>& cols;  // to_sim of column i on row 0
    const std::vector<sim::Vec2>& rows;  // to_sim of row j on column 0
    bool swapped = false;                // an odd number of quarter turns
    sim::Vec2 at(std::uint32_t i, std::uint32_t j) const {
        return swapped ? sim::Vec2{rows[j].x, cols[i].y} : sim::Vec2{cols[i].x, rows[j].y};
    }
};

// Marks the texels within the source's radius in `seen`.
void mark(std::vector<std::uint8_t>& seen, std::uint32_t n, float size, const Source& s,
          const view::ViewRotation& rotation, const Plane& plane) {
    // A radius that is negative or not a number sees nothing (its square
    // would otherwise pass the test).
    if (!(s.radius_m >= 0.0f)) return;
    const float half = size / 2.0f;
    const engine::Vec3 p = rotation.to_world(s.at);
    const float wide = s.radius_m + margin_m;
    const auto cols = span(p.x, wide, half, n);
    const auto rows = span(p.z, wide, half, n);
    if (!cols || !rows) return;
    const float r2 = s.radius_m * s.radius_m;
    for (std::uint32_t j = rows->first; j <= rows->second; ++j) {
        std::uint8_t* row = seen.data() + static_cast<std::size_t>(j) * n;
        for (std::uint32_t i = cols->first; i <= cols->second; ++i) {
            if (row[i]) continue;
            if (distance_sq(plane.at(i, j), s.at) <= r2) row[i] = 1;
        }
    }
}

// The zone's strength at play head `head`: 1 while it is held clear, down
// to 0 at the end of the fade, 0 when no own unit was ever in it.
double zone_strength(const std::optional<double>& seen, double head, double tick_rate) {
    if (!seen) return 0.0;
    const double since_s = (head - *seen) / tick_rate;
    return std::clamp((centre_hold_s + centre_fade_s - since_s) / centre_fade_s, 0.0, 1.0);
}

// Each texel becomes the mean of the 3 × 3 around it, rounded down; beyond
// the edge the border texel repeats. Done as a row pass then a column pass.
void smooth(const std::vector<std::uint8_t>& in, std::vector<std::uint16_t>& rows, std::vector<std::uint8_t>& out,
            std::uint32_t n) {
    const std::size_t nn = static_cast<std::size_t>(n) * n;
    // Row sums fit in 16 bits (3 × 255).
    rows.resize(nn);
    for (std::uint32_t j = 0; j < n; ++j) {
        const std::uint8_t* r = in.data() + static_cast<std::size_t>(j) * n;
        std::uint16_t* o = rows.data() + static_cast<std::size_t>(j) * n;
        for (std::uint32_t i = 0; i < n; ++i) {
            const std::uint32_t a = i == 0 ? 0 : i - 1, b = i + 1 == n ? i : i + 1;
            o[i] = static_cast<std::uint16_t>(r[a] + r[i] + r[b]);
        }
    }
    out.resize(nn);
    for (std::uint32_t j = 0; j < n; ++j) {
        const std::uint32_t a = j == 0 ? 0 : j - 1, b = j + 1 == n ? j : j + 1;
        const std::uint16_t* ra = rows.data() + static_cast<std::size_t>(a) * n;
        const std::uint16_t* rj = rows.data() + static_cast<std::size_t>(j) * n;
        const std::uint16_t* rb = rows.data() + static_cast<std::size_t>(b) * n;
        std::uint8_t* o = out.data() + static_cast<std::size_t>(j) * n;
        for (std::uint32_t i = 0; i < n; ++i) o[i] = static_cast<std::uint8_t>((ra[i] + rj[i] + rb[i]) / 9);
    }
}

}  // namespace

std::uint32_t side_for(float size_m) {
    const auto n = core::num::sat_cast<std::uint32_t>(core::num::round_half_away(size_m * 0.5f));
    return std::max<std::uint32_t>(n, 1);
}

render::Mesh veil_mesh(float half) {
    render::Mesh m;
    m.positions = {{-half, 0, -half}, {half, 0, -half}, {half, 0, half}, {-half, 0, half}};
    m.normals.assign(4, {0, 1, 0});
    m.uvs = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
    // Counter-clockwise seen from above.
    m.indices = {0, 2, 1, 0, 3, 2};
    return m;
}

render::Image image(std::uint32_t n) {
    render::Image img;
    img.width = img.height = n;
    img.encoding = render::Encoding::srgb;
    // The picture is rewritten while the match runs: one level, no mips to
    // keep in step; clamped so that the edge texels do not wrap round.
    img.sampler = {render::Filter::linear, render::Filter::linear, false, render::Wrap::clamp, render::Wrap::clamp};
    std::vector<std::uint8_t> px(static_cast<std::size_t>(n) * n * 4);
    for (std::size_t k = 0; k < px.size(); k += 4) {
        px[k] = veil_r;
        px[k + 1] = veil_g;
        px[k + 2] = veil_b;
        px[k + 3] = never_seen;
    }
    img.levels.push_back(std::move(px));
    return img;
}

Fog create(const config::Game& game, engine::Assets<render::Image>& images) {
    Fog fog;
    fog.side = side_for(game.world ? game.world->map().size_m : 0.0f);
    fog.explored.assign(static_cast<std::size_t>(fog.side) * fog.side, 0);
    fog.image = images.add(image(fog.side));
    return fog;
}

engine::Vec3 texel_centre(std::uint32_t i, std::uint32_t j, float size_m) {
    const float half = size_m / 2.0f;
    return {(static_cast<float>(i) + 0.5f) * texel_m - half, 0.0f, (static_cast<float>(j) + 0.5f) * texel_m - half};
}

void sources(const View& view, std::vector<Source>& out) {
    out.clear();
    if (!view.game.world) return;
    const auto& world = *view.game.world;
    for (const auto& u : view.scene.units) {
        if (u.view.owner.seat != view.seat) continue;
        const auto name = view.game.kinds.name(u.view.kind);
        if (!name) continue;
        const auto* def = world.facts(*name).def;
        if (!def) continue;
        out.push_back({u.pos, def->stats.los_m});
    }
    for (const auto& [id, s] : view.scene.structures) {
        if (s.owner != view.seat || !s.standing) continue;
        out.push_back({scene::metres(s.pos), sim::rules::structure_def(world.data(), s.kind).stats.los_m});
    }
}

bool repaint(Fog& fog, const View& view, engine::Assets<render::Image>& images) {
    if (!view.game.world || fog.side == 0) return false;
    const auto& world = *view.game.world;
    const auto& map = world.map();
    const std::uint32_t n = fog.side;
    const std::size_t nn = static_cast<std::size_t>(n) * n;
    if (fog.explored.size() != nn) fog.explored.assign(nn, 0);
    auto& w = fog.work;

    // Sight.
    w.col_sim.resize(n);
    w.row_sim.resize(n);
    for (std::uint32_t k = 0; k < n; ++k) {
        w.col_sim[k] = view.rotation.to_sim(texel_centre(k, 0, map.size_m));
        w.row_sim[k] = view.rotation.to_sim(texel_centre(0, k, map.size_m));
    }
    const Plane plane{w.col_sim, w.row_sim, (view.rotation.turns & 1u) != 0};
    sources(view, w.sources);
    w.seen.assign(nn, 0);
    for (const Source& s : w.sources) mark(w.seen, n, map.size_m, s, view.rotation, plane);

    // The centre zone: held clear from the last refresh that found an own
    // unit in it (one exactly on the radius counts).
    const float zone_r2 = map.centre_zone_radius_m * map.centre_zone_radius_m;
    for (const auto& u : view.scene.units)
        if (u.view.owner.seat == view.seat && distance_sq(u.pos, map.centre) <= zone_r2) {
            fog.centre_seen = view.scene.time;
            break;
        }
    const double strength = zone_strength(fog.centre_seen, view.scene.time, static_cast<double>(world.tick_rate()));
    const auto zone_dark = static_cast<std::uint8_t>(
        std::clamp(core::num::round_half_away((1.0 - strength) * explored_before), 0.0, 255.0));

    // Darkness per texel.
    w.dark.resize(nn);
    for (std::uint32_t j = 0; j < n; ++j)
        for (std::uint32_t i = 0; i < n; ++i) {
            const std::size_t k = static_cast<std::size_t>(j) * n + i;
            if (w.seen[k]) {
                fog.explored[k] = 1;
                w.dark[k] = seen_now;
                continue;
            }
            if (strength > 0.0 && distance_sq(plane.at(i, j), map.centre) <= zone_r2) {
                fog.explored[k] = 1;
                w.dark[k] = zone_dark;
                continue;
            }
            w.dark[k] = fog.explored[k] ? explored_before : never_seen;
        }

    smooth(w.dark, w.rows, w.smooth, n);
    if (w.smooth == fog.shown) return false;
    fog.shown.assign(w.smooth.begin(), w.smooth.end());
    render::Image* img = images.get_mut(fog.image);
    if (!img) return false;
    if (img->width != n || img->height != n || img->levels.size() != 1 || img->levels[0].size() != nn * 4) {
        *img = image(n);
    }
    auto& px = img->levels[0];
    for (std::size_t k = 0; k < nn; ++k) {
        px[k * 4] = veil_r;
        px[k * 4 + 1] = veil_g;
        px[k * 4 + 2] = veil_b;
        px[k * 4 + 3] = fog.shown[k];
    }
    return true;
}

void refresh(engine::OptResMut<Fog> fog, engine::Res<scene::Scene> scene, engine::Res<config::Game> game,
             engine::Res<net::MatchInfo> info, engine::Res<view::ViewRotation> rotation, engine::Res<engine::Time> time,
             engine::ResMut<engine::Assets<render::Image>> images) {
    if (!fog) return;
    Fog& f = fog.get();
    f.timer += static_cast<float>(time->delta_secs());
    if (f.timer < period_s) return;
    f.timer = 0.0f;
    repaint(f, View{*scene, *game, info->seat, *rotation}, images.get());
}

}  // namespace client::battle::fog
