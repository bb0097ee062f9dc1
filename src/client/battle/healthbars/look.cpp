#include "client/battle/healthbars/look.h"

#include <materials/healthbar.h>

#include <algorithm>

#include "client/view/seats.h"

namespace client::battle::healthbars {

namespace {

render::Color srgb(view::SeatColour c) { return render::Color::srgb(c.r, c.g, c.b, 1.0f); }

std::array<float, 4> rgba(const render::Color& c, float alpha) { return {c.r, c.g, c.b, alpha}; }

}  // namespace

render::MaterialSource BarLook::source() const { return {embedded::healthbar()}; }

void BarLook::write(render::MaterialWriter& w) const {
    w.set("frame", colours.frame);
    w.set("trail", colours.trail);
    w.set("mana", colours.mana);
    w.set_vec4("rows", colours.rows);
}

render::Color fill_of(bool neutral, std::uint8_t owner, std::uint8_t local_seat) {
    if (neutral) return render::Color::srgb(0.6f, 0.6f, 0.6f, 1.0f);
    if (owner == local_seat) return render::Color::srgb(0.3f, 0.92f, 0.38f, 1.0f);
    return srgb(view::other_seat_colour(owner));
}

BarLook look() {
    BarLook look;
    look.colours.frame = render::Color::srgb(0.03f, 0.04f, 0.06f, 1.0f);
    look.colours.trail = render::Color::srgb(0.98f, 0.9f, 0.62f, 1.0f);
    look.colours.mana = render::Color::srgb(0.28f, 0.56f, 1.0f, 1.0f);
    look.colours.rows = {mana_rows, 0, 0, 0};
    return look;
}

void put_quad(render::Mesh& mesh, const Quad& q) {
    const float w = q.width + 2 * frame_m;
    const float h = q.mana_row ? mana_bar_height_m : bar_height_m;
    const engine::Vec3 x = q.right * (w / 2), y = q.up * (h / 2);
    const auto first = static_cast<std::uint32_t>(mesh.positions.size());
    mesh.positions.push_back(q.centre - x + y);
    mesh.positions.push_back(q.centre + x + y);
    mesh.positions.push_back(q.centre + x - y);
    mesh.positions.push_back(q.centre - x - y);
    // The frame's share of the inside, each way: the inside runs from 0 to 1.
    const float across = frame_m / std::max(q.width, 0.01f), down = frame_m / (h - 2 * frame_m);
    const float left = -across, right = 1 + across, top = -down, bottom = 1 + down;
    mesh.uvs.push_back({left, top});
    mesh.uvs.push_back({right, top});
    mesh.uvs.push_back({right, bottom});
    mesh.uvs.push_back({left, bottom});
    const std::array<float, 2> shares{q.shown, q.trail};
    const std::array<float, 4> colour = rgba(q.fill, q.mana_row ? q.mana : no_mana_row);
    for (int i = 0; i < 4; ++i) {
        mesh.uvs2.push_back(shares);
        mesh.colors.push_back(colour);
    }
    for (const std::uint32_t i : {0u, 3u, 2u, 0u, 2u, 1u}) mesh.indices.push_back(first + i);
}

void put_blanks(render::Mesh& mesh, engine::Vec3 at, std::size_t count) {
    for (std::size_t k = 0; k < count; ++k) {
        const auto first = static_cast<std::uint32_t>(mesh.positions.size());
        for (int i = 0; i < 4; ++i) {
            mesh.positions.push_back(at);
            mesh.uvs.push_back({0, 0});
            mesh.uvs2.push_back({0, 0});
            mesh.colors.push_back({0, 0, 0, no_mana_row});
        }
        for (const std::uint32_t i : {0u, 3u, 2u, 0u, 2u, 1u}) mesh.indices.push_back(first + i);
    }
}

}  // namespace client::battle::healthbars
