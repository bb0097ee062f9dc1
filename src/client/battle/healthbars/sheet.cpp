/*
 * Sorts a frame's bars for blending and rewrites their shared mesh in place, padded to a stepped
 * size.
 */
#include "client/battle/healthbars/sheet.h"

#include <algorithm>
#include <bit>

namespace client::battle::healthbars {

namespace {

constexpr std::size_t fewest_quads = 16;

void clear(render::Mesh& m) {
    m.positions.clear();
    m.normals.clear();
    m.uvs.clear();
    m.uvs2.clear();
    m.colors.clear();
    m.indices.clear();
}

}  // namespace

// 16 bars need 16 quads, 17 need 32.
std::size_t room_for(std::size_t quads) { return std::max(fewest_quads, std::bit_ceil(quads)); }

void build(Sheet& sheet) {
    auto& entries = sheet.entries;
    std::sort(entries.begin(), entries.end(), [](const Sheet::Entry& a, const Sheet::Entry& b) {
        if (a.depth != b.depth) return a.depth > b.depth;
        return a.bar < b.bar;
    });
    render::Mesh& m = sheet.mesh;
    clear(m);
    for (const auto& e : entries) put_quad(m, e.quad);
    // An empty sheet leaves the mesh empty, without blanks, since there is no first corner to put
    // them on.
    if (entries.empty()) return;
    put_blanks(m, m.positions.front(), room_for(entries.size()) - entries.size());
}

}  // namespace client::battle::healthbars
