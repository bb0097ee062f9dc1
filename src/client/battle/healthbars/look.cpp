/*
 * Gives the bars' shared material its colours and writes each bar's geometry. look() fills a table
 * of six fill colours, and BarLook::write() hands them to the shader by name. A bar carries only
 * an index into that table, which fill_index() picks and put_quad() stores in the vertices, so all
 * bars can share one material. The order of fill_colour(), fill_names and fill_index() must
 * therefore stay the same.
 */
#include "client/battle/healthbars/look.h"

#include <materials/healthbar.h>

#include <algorithm>

#include "client/view/seats.h"

namespace client::battle::healthbars {

namespace {

render::Color srgb(view::SeatColour c) { return render::Color::srgb(c.r, c.g, c.b, 1.0f); }

// Index 0 is grey and 1 is green. From 2 on, the index is a seat colour's number plus 2, so index
// 4 asks for seat colour 2.
render::Color fill_colour(std::uint32_t index) {
    if (index == 0) return render::Color::srgb(0.6f, 0.6f, 0.6f, 1.0f);
    if (index == 1) return render::Color::srgb(0.3f, 0.92f, 0.38f, 1.0f);
    return srgb(view::other_seat_colour(static_cast<std::uint8_t>(index - 2)));
}

// The shader's names of the fills, by index.
constexpr const char* fill_names[fill_count] = {"camp", "own", "seat0", "seat1", "seat2", "seat3"};

}  // namespace

render::MaterialSource BarLook::source() const { return {embedded::healthbar()}; }

void BarLook::write(render::MaterialWriter& w) const {
    for (std::size_t i = 0; i < fill_count; ++i) w.set(fill_names[i], colours.fills[i]);
    w.set("frame", colours.frame);
    w.set("trail", colours.trail);
    w.set("mana", colours.mana);
    w.set_vec4("rows", colours.rows);
}

// Neutral wins over ownership, so a neutral bar's owner is never looked at. Seats wrap at four:
// owner 6 gives 2 + 6 % 4 = 4, the same fill as owner 2.
std::uint32_t fill_index(bool neutral, std::uint8_t owner, std::uint8_t local_seat) {
    if (neutral) return 0;
    if (owner == local_seat) return 1;
    return 2 + owner % 4u;
}

render::Color fill_of(bool neutral, std::uint8_t owner, std::uint8_t local_seat) {
    return fill_colour(fill_index(neutral, owner, local_seat));
}

BarLook look() {
    BarLook look;
    for (std::uint32_t i = 0; i < fill_count; ++i) look.colours.fills[i] = fill_colour(i);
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
    // Taken before the corners are added, so that the indices below point at this quad's own four
    // vertices.
    const auto first = static_cast<std::uint32_t>(mesh.positions.size());
    mesh.positions.push_back(q.centre - x + y);
    mesh.positions.push_back(q.centre + x + y);
    mesh.positions.push_back(q.centre + x - y);
    mesh.positions.push_back(q.centre - x - y);
    // The frame's share of the inside, each way: the inside runs from 0 to 1.
    const float across = frame_m / std::max(q.width, 0.01f), down = frame_m / (h - 2 * frame_m);
    // A bar 1 m wide without a mana row is 0.15 m high inside, so across runs from -0.05 to 1.05
    // and down from about -0.33 to 1.33.
    const float left = -across, right = 1 + across, top = -down, bottom = 1 + down;
    mesh.uvs2.push_back({left, top});
    mesh.uvs2.push_back({right, top});
    mesh.uvs2.push_back({right, bottom});
    mesh.uvs2.push_back({left, bottom});
    const std::array<float, 4> values{q.shown, q.trail, q.mana_row ? q.mana : no_mana_row, float(q.fill)};
    for (int i = 0; i < 4; ++i) mesh.colors.push_back(values);
    // Both triangles run counter-clockwise as seen by the camera: top left, bottom left, bottom
    // right, then top left, bottom right, top right.
    for (const std::uint32_t i : {0u, 3u, 2u, 0u, 2u, 1u}) mesh.indices.push_back(first + i);
}

void put_blanks(render::Mesh& mesh, engine::Vec3 at, std::size_t count) {
    for (std::size_t k = 0; k < count; ++k) {
        const auto first = static_cast<std::uint32_t>(mesh.positions.size());
        // All four corners share one point, which leaves both triangles without area while the
        // vertex and index counts grow as for a real quad.
        for (int i = 0; i < 4; ++i) {
            mesh.positions.push_back(at);
            mesh.uvs2.push_back({0, 0});
            mesh.colors.push_back({0, 0, no_mana_row, 0});
        }
        for (const std::uint32_t i : {0u, 3u, 2u, 0u, 2u, 1u}) mesh.indices.push_back(first + i);
    }
}

}  // namespace client::battle::healthbars
