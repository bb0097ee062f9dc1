#include "client/battle/basekit/frame.h"

#include <array>
#include <cmath>

namespace client::battle::basekit {

render::Color stone_tint() { return render::Color::srgb(1.25f, 1.18f, 1.0f, 1); }

bool tinted(std::string_view model) {
    static constexpr std::array<std::string_view, 6> prefixes{"Stone_wall", "Stair_el", "Column",
                                                              "Block",      "Floor",    "Brickwall"};
    for (auto p : prefixes)
        if (model.starts_with(p)) return true;
    return false;
}

Piece Frame::piece(std::string_view model, sim::Vec2 from, sim::Vec2 to, float scale) const {
    const engine::Vec3 a = rotation.to_world(from), b = rotation.to_world(to);
    const float dx = b.x - a.x, dz = b.z - a.z;
    const float length = std::hypot(dx, dz);
    // Turning +x by theta about +y gives (cos theta, 0, -sin theta): the
    // direction (dx, dz) once normalised.
    const float theta = length > 0 ? std::atan2(-dz / length, dx / length) : 0.0f;
    Piece p;
    p.model = std::string(model);
    p.transform.translation = {a.x, 0, a.z};
    p.transform.rotation = engine::Quat::from_axis_angle({0, 1, 0}, theta);
    p.transform.scale = {scale, scale, scale};
    if (tinted(model)) p.tint = stone_tint();
    return p;
}

}  // namespace client::battle::basekit
