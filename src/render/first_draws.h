// How many materials the renderer drew for the first time in the last
// synced frame. Filament 1.9 compiles a material's programs when a frame
// first draws with it and cannot say how many are waiting, so this count is
// the renderer's sign that a frame compiled something new: a frame that
// counts 0 compiled nothing. The count sits behind shared ownership so that
// readers may keep it (the loading screen's warm-up does); one thread
// renders, so it is only ever stored and loaded.
#pragma once

#include <atomic>
#include <cstddef>
#include <memory>

namespace render {

struct FirstDraws {
    std::shared_ptr<std::atomic<std::size_t>> count = std::make_shared<std::atomic<std::size_t>>(0);
};

}  // namespace render
