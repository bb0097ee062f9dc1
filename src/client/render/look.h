// The render look the client starts with: which look preset, at which
// graphics quality, and the switch the look's owner flips at run time.
#pragma once

#include <cstddef>

#include "client/render/quality.h"

namespace client::render {

struct RenderLook {
    std::size_t preset = 1;
    Quality quality = Quality::medium;
    bool switch_on = false;

    friend bool operator==(const RenderLook&, const RenderLook&) = default;
};

}  // namespace client::render
