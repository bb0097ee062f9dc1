// The tone curves of the colour grade: a master curve applied first and one
// curve per colour channel applied to its result, each a short cubic Hermite
// spline through at most four points with explicit slopes. The grade pass
// samples them baked into a 256 x 1 lookup image indexed by the encoded
// value of a channel.
//
//   auto spec = client::post::curves::read_spec(R"({"master": [[0, 0.02, 0.95, 0.95], [1, 0.97, 0.65, 0.65]]})");
//   client::post::curves::Curves c = spec->curves();
//   if (!c.is_identity()) images.add(c.image());
#pragma once

#include <array>
#include <cstddef>
#include <string_view>
#include <vector>

#include "data/json/read.h"
#include "render/image.h"

namespace client::post::curves {

// [x, y, in slope, out slope]: the input, the output, the slope arriving
// from the left and the slope leaving to the right.
using Point = std::array<float, 4>;

inline constexpr std::size_t max_points = 4;

struct Curve {
    // Slots beyond `count` are all zero.
    std::array<Point, max_points> points{};
    std::size_t count = 0;

    // The two-point identity: [0, 0, 1, 1] and [1, 1, 1, 1].
    static Curve identity();
    // The first four points in their order (never sorted); an empty list is
    // the identity.
    static Curve from(const std::vector<Point>& list);

    // y at x; not clamped. With no points it is x itself.
    float evaluate(float x) const;
    // Exactly the identity, slot for slot (a NaN anywhere is not).
    bool is_identity() const;

    friend bool operator==(const Curve&, const Curve&) = default;
};

struct Curves {
    Curve master = Curve::identity();
    Curve red = Curve::identity();
    Curve green = Curve::identity();
    Curve blue = Curve::identity();

    bool is_identity() const;
    // 256 x 1 texels of linear RGBA8: texel i holds the channel curves of
    // the master curve of i / 255, each clamped to 0 ... 1; alpha 255.
    ::render::Image image() const;

    friend bool operator==(const Curves&, const Curves&) = default;
};

// The curves as written in JSON: four optional point lists (master, red,
// green, blue), a missing one empty.
struct CurvesSpec {
    std::vector<Point> master, red, green, blue;

    Curves curves() const;
    friend bool operator==(const CurvesSpec&, const CurvesSpec&) = default;
};

// An object with the optional keys "master", "red", "green", "blue" (other
// keys skipped, a repeated one refused) or an array of the four lists;
// every point exactly four numbers.
data::json::Read<CurvesSpec> read_spec(const data::json::Value& v);
// The same from text.
data::json::Read<CurvesSpec> read_spec(std::string_view text);

}  // namespace client::post::curves
