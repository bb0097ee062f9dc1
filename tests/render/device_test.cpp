// Which devices filter anisotropically: a software rasteriser walks every
// texel under a slanted pixel, so it gets none; hardware gets what is asked.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "render/device.h"

namespace {

// Matching has to ignore case, as LLVMPIPE shows, and has to look for more than a single shared
// word. The Intel row holds "Mesa" and the AMD row holds "LLVM", yet both are hardware. An empty
// name counts as hardware too.
TEST(DeviceLimits, SoftwareRasterisersAreToldFromHardwareByTheRendererName) {
    struct Case {
        const char* renderer;
        bool software;
    };
    const Case cases[] = {
        {"llvmpipe (LLVM 15.0.6, 256 bits)", true},
        {"LLVMPIPE", true},
        {"softpipe", true},
        {"SwiftShader Device (Subzero) (0x0000C0DE)", true},
        {"Mesa Software Rasterizer", true},
        {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
        {"NVIDIA GeForce RTX 3060/PCIe/SSE2", false},
        {"AMD Radeon RX 6600 (navi23, LLVM 15.0.6, DRM 3.49, 6.1.0)", false},
        {"", false},
    };
    for (const Case& c : cases) EXPECT_EQ(render::is_software_renderer(c.renderer), c.software) << c.renderer;
}

TEST(DeviceLimits, OnlyASoftwareRendererLosesAnisotropy) {
    const render::DeviceLimits soft = render::limits_for(std::string("llvmpipe (LLVM 15.0.6, 256 bits)"));
    EXPECT_TRUE(soft.software);
    EXPECT_EQ(soft.renderer, "llvmpipe (LLVM 15.0.6, 256 bits)");
    const render::DeviceLimits hard = render::limits_for(std::string("NVIDIA GeForce RTX 3060/PCIe/SSE2"));
    // No name at all stands for a probe that gave no answer. It must act like hardware, so a
    // failed probe does not cost anyone their filtering.
    const render::DeviceLimits unknown = render::limits_for(std::nullopt);
    EXPECT_FALSE(unknown.software);
    EXPECT_TRUE(unknown.renderer.empty());

    struct Case {
        std::uint8_t asked, soft, hard;
    };
    // Each row is the level asked, then the level granted to software and to hardware. Asking 0 is
    // raised to 1, 8 passes unchanged on hardware, and 255 is cut to 16; software gets 1 whatever
    // is asked.
    const Case cases[] = {{0, 1, 1}, {1, 1, 1}, {8, 1, 8}, {16, 1, 16}, {255, 1, 16}};
    for (const Case& c : cases) {
        EXPECT_EQ(render::granted_anisotropy(c.asked, soft), c.soft) << int(c.asked);
        EXPECT_EQ(render::granted_anisotropy(c.asked, hard), c.hard) << int(c.asked);
        EXPECT_EQ(render::granted_anisotropy(c.asked, unknown), c.hard) << int(c.asked);
    }
}

}  // namespace
