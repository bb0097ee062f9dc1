#include "client/battle/healthbars/look.h"

#include <materials/healthbar.h>

#include "client/view/seats.h"

namespace client::battle::healthbars {

namespace {

render::Color srgb(view::SeatColour c) { return render::Color::srgb(c.r, c.g, c.b, 1.0f); }

}  // namespace

render::MaterialSource BarLook::source() const { return {embedded::healthbar()}; }

void BarLook::write(render::MaterialWriter& w) const {
    w.set("fill", colours.fill);
    w.set("frame", colours.frame);
    w.set("trail", colours.trail);
    w.set("mana", colours.mana);
    w.set_vec4("rows", colours.rows);
    w.set_uint("tag", tag);
}

render::Color fill_of(bool neutral, std::uint8_t owner, std::uint8_t local_seat) {
    if (neutral) return render::Color::srgb(0.6f, 0.6f, 0.6f, 1.0f);
    if (owner == local_seat) return render::Color::srgb(0.3f, 0.92f, 0.38f, 1.0f);
    return srgb(view::other_seat_colour(owner));
}

BarLook look_of(bool neutral, std::uint8_t owner, std::uint8_t local_seat, bool mana_row) {
    BarLook look;
    look.colours.fill = fill_of(neutral, owner, local_seat);
    look.colours.frame = render::Color::srgb(0.03f, 0.04f, 0.06f, 1.0f);
    look.colours.trail = render::Color::srgb(0.98f, 0.9f, 0.62f, 1.0f);
    look.colours.mana = render::Color::srgb(0.28f, 0.56f, 1.0f, 1.0f);
    look.colours.rows = {mana_row ? mana_rows : 0.0f, 0, 0, 0};
    return look;
}

render::Mesh quad(float width_m, bool mana_row) {
    const float w = width_m + 2 * frame_m;
    const float h = mana_row ? mana_bar_height_m : bar_height_m;
    render::Mesh m;
    m.positions = {{-w / 2, h / 2, 0}, {w / 2, h / 2, 0}, {w / 2, -h / 2, 0}, {-w / 2, -h / 2, 0}};
    m.normals.assign(4, {0, 0, 1});
    m.uvs = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    m.uvs2.assign(4, {frame_m / w, frame_m / h});
    m.indices = {0, 3, 2, 0, 2, 1};
    return m;
}

}  // namespace client::battle::healthbars
