// A probe on the test binary's allocations, for decoders of outside bytes:
// the largest single allocation while a probe is armed shows whether a
// decoder reserved memory from a count it was handed instead of from the
// bytes that are really there.
//
//   test_support::AllocProbe probe;
//   auto v = decode(bytes);
//   EXPECT_LE(probe.largest(), 64 * bytes.size() + 4096);
#pragma once

#include <cstddef>

namespace test_support {

class AllocProbe {
public:
    AllocProbe();   // arms the probe and forgets what came before
    ~AllocProbe();  // disarms it
    AllocProbe(const AllocProbe&) = delete;
    AllocProbe& operator=(const AllocProbe&) = delete;

    // The largest single allocation since the probe was armed, in bytes.
    std::size_t largest() const;
};

}  // namespace test_support
