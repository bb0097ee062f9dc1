// The one mesh that draws every shown health bar. A frame's shown bars are
// gathered with their depth in front of the camera and written as quads,
// farthest first: the bars are blended and write no depth, so a nearer bar
// must come later to cover a farther one, as it did when each bar was a
// renderable of its own that the renderer sorted. The quads are padded with
// blank ones to a power-of-two count, so that the renderer refills the
// buffers it has while the number of bars changes and makes new ones only
// when it doubles.
//
//     sheet.entries.push_back({depth, bar_index, quad});
//     build(sheet);  // sheet.mesh holds the quads, entries now in drawing order
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "client/battle/healthbars/look.h"
#include "render/mesh.h"

namespace client::battle::healthbars {

struct Sheet {
    struct Entry {
        float depth = 0;        // along the camera's view, metres
        std::uint32_t bar = 0;  // the bar's index in its owner's list
        Quad quad;
    };
    // This frame's shown bars; after `build`, in drawing order.
    std::vector<Entry> entries;
    // The quads `build` wrote; kept between frames for its room.
    render::Mesh mesh;
};

// The quads a mesh of `quads` bars holds: the next power of two, at least 16.
std::size_t room_for(std::size_t quads);

// Orders the entries farthest first (ties: the lower bar index first) and
// writes their quads, then blanks up to `room_for`, into `sheet.mesh`. The
// blanks sit on the first quad's corner, so that they add nothing to the
// mesh's bounds.
void build(Sheet& sheet);

}  // namespace client::battle::healthbars
