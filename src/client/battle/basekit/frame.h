// Placing the asset-pack pieces of a base: one piece is a model set on the
// ground at a match point and turned toward a second point. The frame holds
// what turns match points into the view.
//
//     const basekit::Frame frame{rotation};
//     const basekit::Piece post = frame.piece("Wall_wood_el1", a, b, 1.35f);
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "client/kit/effects/effects.h"
#include "client/view/rotation.h"
#include "engine/transform.h"
#include "render/color.h"
#include "sim/vec2.h"

namespace client::battle::basekit {

// A point light carried by a piece; the offset is in the piece's frame.
struct PieceLight {
    ::render::Color colour;
    float intensity = 0;  // as stored; the scenery build scales it
    float range = 0;      // metres
    engine::Vec3 offset;
    bool operator==(const PieceLight&) const = default;
};

struct Piece {
    // Dyed in this base's team colour (its index in the map's bases).
    std::optional<std::size_t> team;
    // A kit effect spawned with the model, offset in the piece's frame.
    std::optional<std::pair<kit::effects::KitEffect, engine::Vec3>> effect;
    std::string model;
    engine::Transform transform;  // view coordinates; y above the ground
    std::optional<PieceLight> light;
    std::optional<::render::Color> tint;
    bool operator==(const Piece&) const = default;
};

// The variation every base-kit choice draws from: a value in [0, 1) per
// index and salt. Consecutive indices are 3.71 lattice cells apart, so
// successive values behave as unrelated draws.
float hash(std::size_t index, std::uint32_t salt);

// The warm tint of the pale stone models.
::render::Color stone_tint();
// Whether a model takes that tint: the names beginning "Stone_wall",
// "Stair_el", "Column", "Block", "Floor" or "Brickwall".
bool tinted(std::string_view model);

struct Frame {
    view::ViewRotation rotation;

    // The model's origin at `from` on the ground (height 0), its local +x
    // toward `to` (unturned when the points coincide), at uniform `scale`.
    // Pure.
    Piece piece(std::string_view model, sim::Vec2 from, sim::Vec2 to, float scale) const;
};

// A jar brazier with its torch flame and warm light, tall or low.
Piece brazier(const Frame& frame, sim::Vec2 from, sim::Vec2 toward, bool tall);

// The plant of a flower bed at match point (x, y) for a value t in [0, 1):
// small plants first for low t, flowers from 0.22 to 0.3, above that the
// land noise picks (bushier where it is high).
std::string_view bed_plant(float x, float y, float t);

}  // namespace client::battle::basekit
