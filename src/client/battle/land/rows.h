// Sharing the rows of a grid among a few threads: the one-off bakes of the
// battlefield (height field, control maps, shade and flow images) compute
// every row the same way whichever thread takes it, so the result is that
// of one thread.
#pragma once

#include <algorithm>
#include <cstddef>
#include <thread>
#include <vector>

namespace client::battle::land {

// Runs fn(first, last) over the rows 0 .. n - 1 split among up to `threads`
// threads (at most four).
template <class Fn>
void share_rows(std::size_t n, unsigned threads, Fn fn) {
    const std::size_t t = std::clamp<std::size_t>(threads, 1, 4);
    if (t == 1 || n < t) {
        fn(std::size_t{0}, n);
        return;
    }
    std::vector<std::thread> pool;
    const std::size_t per = (n + t - 1) / t;
    for (std::size_t i = 1; i < t; ++i) {
        const std::size_t a = std::min(n, i * per), b = std::min(n, (i + 1) * per);
        pool.emplace_back([=] { fn(a, b); });
    }
    fn(std::size_t{0}, std::min(n, per));
    for (auto& th : pool) th.join();
}

}  // namespace client::battle::land
