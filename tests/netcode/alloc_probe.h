// Records the allocations made while a probe is alive, so that a decoder of
// outside bytes can be shown to allocate in proportion to its input only.
#pragma once

#include <cstddef>

namespace netcode_test {

class AllocProbe {
public:
    AllocProbe();
    ~AllocProbe();
    AllocProbe(const AllocProbe&) = delete;
    AllocProbe& operator=(const AllocProbe&) = delete;

    // The largest single allocation and the sum of all of them since the
    // probe started.
    std::size_t largest() const;
    std::size_t total() const;
};

}  // namespace netcode_test
