#pragma once

namespace client::audio::march {

// The smoothed loudness of the marching loop, 0 to 1.
struct Tramp {
    float level = 0;
};

}  // namespace client::audio::march
