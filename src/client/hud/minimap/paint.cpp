// The minimap's picture: the base copy, the pixel rules and one repaint.
#include <algorithm>
#include <cmath>

#include "client/hud/minimap/minimap.h"
#include "core/num.h"

namespace client::hud::minimap {

namespace {

// Stands in both when there is no game data and when the given side is unusable.
constexpr float default_side_m = 220.0f;

// Turns a colour part into a byte. Values outside the range stop at its ends, so 1.2 gives 255 and
// -0.1 gives 0.
std::uint8_t channel(float c) {
    // Clamped, then truncated: 0.5 gives 127.
    return core::num::sat_cast<std::uint8_t>(std::clamp(c * 255.0f, 0.0f, 255.0f));
}

}  // namespace

// A side of 300.5 m gives 301 pixels at one metre each, while 1024 m gives 512 pixels at 2 m each.
// side_m keeps the exact value, since place() centres the map with it.
Span Span::of_side(float side_m) {
    // Written as a negated comparison so that NaN, which fails every comparison, is caught too;
    // infinity needs the second test.
    if (!(side_m > 0.0f) || !std::isfinite(side_m)) side_m = default_side_m;
    Span s;
    s.side_m = side_m;
    const auto whole_metres = core::num::sat_cast<std::uint32_t>(std::ceil(side_m));
    if (whole_metres <= fine_limit_px) {
        s.pixels = std::max<std::uint32_t>(whole_metres, 1);
        s.metres_per_pixel = 1.0f;
    } else {
        s.pixels = fine_limit_px;
        s.metres_per_pixel = side_m / static_cast<float>(fine_limit_px);
    }
    return s;
}

Span Span::of(const config::Game& game) {
    return of_side(game.world ? game.world->map().size_m : default_side_m);
}

void Minimap::mark(engine::Vec3 at, float time) {
    marks.push_back({at, time});
    // repaint_s is at least as long as either interval, so the next refresh passes its time test
    // whichever pace is in force.
    since = repaint_s;
}

void Minimap::ping(engine::Vec3 at, float time, Colour colour) {
    pings.push_back({at, time, colour});
    since = repaint_s;
}

std::vector<std::uint8_t> base_picture(const std::optional<render::Image>& terrain, const Span& span) {
    const std::size_t n = span.bytes();
    // The byte count is checked as well as the sides, because dot and the final comparison rely on
    // exactly four bytes for each pixel.
    if (terrain && terrain->width == span.pixels && terrain->height == span.pixels && terrain->layers == 1 &&
        terrain->encoding != render::Encoding::float32 && !terrain->levels.empty() && terrain->levels[0].size() == n)
        return terrain->levels[0];
    std::vector<std::uint8_t> out(n);
    const std::uint8_t r = channel(ground_colour.r), g = channel(ground_colour.g), b = channel(ground_colour.b);
    for (std::size_t k = 0; k < n; k += 4) {
        out[k] = r;
        out[k + 1] = g;
        out[k + 2] = b;
        // Alpha has to be set here, as dot never writes it.
        out[k + 3] = 255;
    }
    return out;
}

// Going through 32 bits caps huge places, so adding a radius in 64 bits cannot overflow.
// Truncation also means that -0.5 becomes 0, so a point just outside the left or top edge still
// lands in the first pixel.
std::int64_t whole(float place) { return core::num::sat_cast<std::int32_t>(place); }

void dot(std::vector<std::uint8_t>& pixels, const Span& span, std::int64_t column, std::int64_t row, Colour colour) {
    const auto n = static_cast<std::int64_t>(span.pixels);
    // Tested while still signed: a negative column cast to an unsigned type would turn into a huge
    // index.
    if (column < 0 || row < 0 || column >= n || row >= n) return;
    // Rows follow one another: column 3 of row 2 in a 220 pixel picture starts at byte (2 * 220 +
    // 3) * 4 = 1772.
    const std::size_t k = (static_cast<std::size_t>(row) * span.pixels + static_cast<std::size_t>(column)) * 4;
    if (k + 3 >= pixels.size()) return;
    pixels[k] = channel(colour.r);
    pixels[k + 1] = channel(colour.g);
    pixels[k + 2] = channel(colour.b);
}

// The centre is truncated once and the square is then counted in whole pixels, so radius 2 is
// always 5 by 5. Parts over the edge are cut off by dot.
void paint(std::vector<std::uint8_t>& pixels, const Span& span, float x, float z, int radius, Colour colour) {
    const std::int64_t c = whole(span.place(x)), r = whole(span.place(z));
    for (std::int64_t j = r - radius; j <= r + radius; ++j)
        for (std::int64_t i = c - radius; i <= c + radius; ++i) dot(pixels, span, i, j, colour);
}

Ring ring_at(float age) {
    Ring ring;
    // The ring grows from 3 towards 11 pixels and starts again every second: an age of 1.5 s gives
    // 0.5 * 8 + 3 = 7.
    ring.radius = std::fmod(age, 1.0f) * 8.0f + 3.0f;
    if (!std::isfinite(ring.radius)) ring.radius = 3.0f;
    // Six dots for each pixel of radius is close to the circumference, which keeps the ring nearly
    // closed; radius 7 gets 42.
    ring.dots = core::num::floor_i32(6.0f * ring.radius);
    return ring;
}

// Expects px to hold a fresh copy of the base picture. Nothing is blended, so whatever is painted
// later covers what came before.
void draw(std::vector<std::uint8_t>& px, const Minimap& m, const Picture& in) {
    const Span& span = m.span;
    // Buildings under the units.
    for (const auto& [id, s] : in.scene.structures) {
        const engine::Vec3 at = in.rotation.to_world(battle::scene::metres(s.pos));
        // A structure out of sight is grey whoever owns it.
        const Colour c = s.visible ? view::seat_colour(s.owner, in.seat) : remembered_colour;
        paint(px, span, at.x, at.z, 2, c);
    }
    for (const auto& u : in.scene.units) {
        const engine::Vec3 at = in.rotation.to_world(u.pos);
        const auto& owner = u.view.owner.seat;
        const Colour c = owner ? view::seat_colour(*owner, in.seat) : neutral_colour;
        paint(px, span, at.x, at.z, 1, c);
    }
    if (in.camera && !in.camera->on_island) {
        const auto [w, h] = in.camera->ground_half_extent();
        const float x = in.camera->focus.x, z = in.camera->focus.z;
        // Each side of the frame is 21 separate dots, not a line: with a half width of 40 m they
        // stand 4 m apart.
        for (int k = -10; k <= 10; ++k) {
            const float s = static_cast<float>(k) / 10.0f;
            auto at = [&](float vx, float vz) { dot(px, span, whole(span.place(vx)), whole(span.place(vz)), white); };
            at(x + w * s, z - h);
            at(x + w * s, z + h);
            at(x - w, z + h * s);
            at(x + w, z + h * s);
        }
    }
    for (const Mark& mark : m.marks) {
        // The offsets below are added after the change to pixels, so a mark keeps its size on a
        // large map, unlike the camera frame, whose extent is in metres.
        const float x = span.place(mark.at.x), z = span.place(mark.at.z);
        auto at = [&](float dx, float dz, Colour c) { dot(px, span, whole(x + dx), whole(z + dz), c); };
        for (int i = -2; i <= 2; ++i) {
            at(static_cast<float>(i), static_cast<float>(i), white);
            at(static_cast<float>(i), static_cast<float>(-i), white);
        }
        for (int j = 1; j <= 7; ++j) at(3, static_cast<float>(-j), pole_colour);
        for (int j = 5; j <= 7; ++j)
            for (int i = 4; i <= 7; ++i) at(static_cast<float>(i), static_cast<float>(-j), view::own_seat_colour);
    }
    constexpr float two_pi = 6.2831853f;
    for (const Ping& p : m.pings) {
        const Ring ring = ring_at(in.now - p.time);
        const float x = span.place(p.at.x), z = span.place(p.at.z);
        for (int k = 0; k < ring.dots; ++k) {
            const float a = two_pi * static_cast<float>(k) / static_cast<float>(ring.dots);
            dot(px, span, whole(x + ring.radius * std::cos(a)), whole(z + ring.radius * std::sin(a)), p.colour);
        }
        paint(px, span, p.at.x, p.at.z, 1, p.colour);
    }
}

bool repaint(Minimap& m, engine::Assets<render::Image>& images, const Picture& in) {
    const float now = in.now;
    // The negated test drops a mark at exactly 2.5 s, and also one whose age is NaN, which would
    // otherwise stay for good.
    std::erase_if(m.marks, [&](const Mark& k) { return !(now - k.time < mark_life_s); });
    std::erase_if(m.pings, [&](const Ping& p) { return !(now - p.time < ping_life_s); });
    m.work.assign(m.ground.begin(), m.ground.end());
    // Paints into a member of the same minimap it reads, which works because draw reads only the
    // span, marks and pings from it.
    draw(m.work, m, in);
    if (m.work == m.painted) return false;
    // Swapping keeps both buffers allocated; the old picture left in work is overwritten by the
    // next assign.
    m.painted.swap(m.work);
    render::Image* img = images.get_mut(m.image);
    if (!img) return false;
    if (img->levels.size() != 1) img->levels.resize(1);
    // Copied, not moved, because painted is what the next repaint compares against.
    img->levels[0] = m.painted;
    return true;
}

}  // namespace client::hud::minimap
