// Runs independent jobs on a few threads. Every output file has its own
// generator and its result goes to its own slot, so the bytes do not depend
// on the thread count or the order the jobs finish in.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <functional>
#include <thread>
#include <vector>

namespace art {

// At most four threads: the pack is built beside compilers and tests.
inline void parallel_for(std::size_t count, const std::function<void(std::size_t)>& job) {
    std::size_t threads = std::min<std::size_t>({4, std::max(1u, std::thread::hardware_concurrency()), count});
    std::atomic<std::size_t> next{0};
    auto worker = [&] {
        for (std::size_t i = next++; i < count; i = next++) job(i);
    };
    std::vector<std::thread> pool;
    for (std::size_t t = 1; t < threads; ++t) pool.emplace_back(worker);
    worker();
    for (std::thread& t : pool) t.join();
}

}  // namespace art
