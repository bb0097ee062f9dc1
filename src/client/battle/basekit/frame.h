// Placing the asset-pack pieces of a base: one piece is a model set on the
// ground at a match point and turned toward a second point. The frame holds
// what turns match points into the view.
//
//     const basekit::Frame frame{rotation};
//     const basekit::Piece post = frame.piece("Wall_wood_el1", a, b, 1.35f);
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "client/view/rotation.h"
#include "engine/transform.h"
#include "render/color.h"
#include "sim/vec2.h"

namespace client::battle::basekit {

struct Piece {
    std::string model;
    engine::Transform transform;  // view coordinates
    std::optional<render::Color> tint;
    bool operator==(const Piece&) const = default;
};

// The warm tint of the pale stone models.
render::Color stone_tint();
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

}  // namespace client::battle::basekit
