/*
 * Reads tone curves from JSON and bakes them into a lookup row. read_spec fills a CurvesSpec of
 * plain lists, curves() turns those into fixed-size splines through Curve::from, and image() runs
 * the master's result through the three channel curves. Read errors are handed back as values and
 * stop the reading at the first one.
 */
#include "client/post/curves.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "core/num.h"

namespace client::post::curves {

namespace {

namespace json = data::json;

// Below this step two points count as one x, and the curve jumps.
constexpr float same_x = 1.1920929e-7f;

float clamp01(float v) { return core::num::fmin(core::num::fmax(v, 0.0f), 1.0f); }

json::Read<Point> point(const json::Value& v) {
    if (v.kind != json::Value::Kind::array) return core::unexpected(json::invalid_type(v, "a point of 4 numbers"));
    // Checked before the loop, which indexes four items without looking at the length again.
    if (v.items.size() != 4)
        return core::unexpected(json::ReadError{
            "invalid length " + std::to_string(v.items.size()) + ", expected a point of 4 numbers", v.pos});
    Point p{};
    for (std::size_t i = 0; i < 4; ++i) {
        auto f = json::as_f32(v.items[i]);
        if (!f) return core::unexpected(std::move(f.error()));
        p[i] = *f;
    }
    return p;
}

json::Read<std::vector<Point>> points(const json::Value& v) { return json::as_list(v, point); }

}  // namespace

Curve Curve::identity() {
    Curve c;
    c.points[0] = {0, 0, 1, 1};
    c.points[1] = {1, 1, 1, 1};
    c.count = 2;
    return c;
}

Curve Curve::from(const std::vector<Point>& list) {
    if (list.empty()) return identity();
    Curve c;
    // Points past the fourth are dropped, and unused slots keep their zeros, which is_identity
    // compares as well.
    c.count = std::min(list.size(), max_points);
    std::copy_n(list.begin(), c.count, c.points.begin());
    return c;
}

float Curve::evaluate(float x) const {
    if (count == 0) return x;
    const Point& first = points[0];
    const Point& last = points[count - 1];
    // Outside its end points the curve is flat and the slopes are ignored: a first point at x 0.2
    // with y 0.1 gives 0.1 for x 0.
    if (x <= first[0]) return first[1];
    if (x >= last[0]) return last[1];
    // Finds the segment that holds x, stopping at the last one. With points at 0, 0.25, 0.5 and 1,
    // x 0.3 passes 0.25 and stops at k 1; an x exactly on an inner point belongs to the segment on
    // its left.
    std::size_t k = 0;
    while (k + 2 < count && !(x <= points[k + 1][0])) ++k;
    const Point& p = points[k];
    const Point& q = points[k + 1];
    const float h = q[0] - p[0];
    // Points are not sorted, so h can be zero or negative; taking the right point's y avoids
    // dividing by it.
    if (h <= same_x) return q[1];
    const float t = (x - p[0]) / h;
    const float t2 = t * t, t3 = t2 * t;
    // The Hermite weights. Slopes are per unit of x while t runs from 0 to 1 over the segment,
    // hence the factor h on both slope terms; p gives its out slope and q its in slope.
    const float h00 = 2 * t3 - 3 * t2 + 1;
    const float h10 = t3 - 2 * t2 + t;
    const float h01 = -2 * t3 + 3 * t2;
    const float h11 = t3 - t2;
    return h00 * p[1] + h10 * h * p[3] + h01 * q[1] + h11 * h * q[2];
}

bool Curve::is_identity() const {
    // Exact comparisons: == is false for a NaN, so a NaN anywhere fails.
    const Curve id = identity();
    if (count != id.count) return false;
    for (std::size_t i = 0; i < max_points; ++i)
        for (std::size_t j = 0; j < 4; ++j)
            if (!(points[i][j] == id.points[i][j])) return false;
    return true;
}

bool Curves::is_identity() const {
    return master.is_identity() && red.is_identity() && green.is_identity() && blue.is_identity();
}

::render::Image Curves::image() const {
    ::render::Image img;
    img.width = 256;
    img.height = 1;
    img.encoding = ::render::Encoding::linear;
    // Looked up by value: no repeat across the ends, no mips to blur the ramp.
    img.sampler.wrap_u = img.sampler.wrap_v = img.sampler.wrap_w = ::render::Wrap::clamp;
    img.sampler.mipmaps = false;
    std::vector<std::uint8_t> px(256 * 4);
    auto byte = [](float v) {
        return core::num::sat_cast<std::uint8_t>(core::num::round_half_away(clamp01(v) * 255.0f));
    };
    for (int i = 0; i < 256; ++i) {
        // Clamped before it becomes the channel curves' input, so a master that overshoots reads
        // them at 0 or 1.
        const float m = clamp01(master.evaluate(static_cast<float>(i) / 255.0f));
        // A value of 0.5 becomes 127.5 and is stored as 128.
        px[i * 4 + 0] = byte(red.evaluate(m));
        px[i * 4 + 1] = byte(green.evaluate(m));
        px[i * 4 + 2] = byte(blue.evaluate(m));
        px[i * 4 + 3] = 255;
    }
    img.levels.push_back(std::move(px));
    return img;
}

Curves CurvesSpec::curves() const {
    return {Curve::from(master), Curve::from(red), Curve::from(green), Curve::from(blue)};
}

json::Read<CurvesSpec> read_spec(const json::Value& v) {
    static constexpr std::array<json::Key, 4> keys{{{"master", false}, {"red", false}, {"green", false}, {"blue", false}}};
    CurvesSpec spec;
    // The index f follows the order of keys, so lists must name its members in that same order.
    auto e = json::read_record(v, keys, "struct CurvesSpec", true, [&](std::size_t f, const json::Value& x) {
        std::vector<Point>* lists[] = {&spec.master, &spec.red, &spec.green, &spec.blue};
        return json::assign(*lists[f], points(x));
    });
    if (e) return core::unexpected(std::move(*e));
    return spec;
}

json::Read<CurvesSpec> read_spec(std::string_view text) {
    auto v = json::parse(json::without_bom(text));
    if (!v) return core::unexpected(std::move(v.error()));
    return read_spec(*v);
}

}  // namespace client::post::curves
