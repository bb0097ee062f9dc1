// The render look the client starts with: which look preset, at which
// graphics quality, and whether the floating island view is shown (which
// gives post-processed looks the island look). preset.h resolves it into
// the look record.
#pragma once

#include <cstdint>

#include "client/render/quality.h"

namespace client::render {

struct RenderLook {
    // 0 to 6 pick a row of the preset table; larger values act as 6.
    std::uint64_t preset = 1;
    Quality quality = Quality::medium;
    bool island = false;

    friend bool operator==(const RenderLook&, const RenderLook&) = default;
};

}  // namespace client::render
